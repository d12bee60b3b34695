/*
 * Collects the alarms still to come from the calendar index and the day records, and tells when
 * the earliest is due. Rebuild fills the entries and sorts them with free ones last, so Due needs
 * to look at the first alone. Repeat and SetLeadTimes do not reorder anything: a new alarm time
 * finds its place once Rebuild reaches Sort, and new lead times count from the next Rebuild.
 */
#include "calendar/alarm_queue.h"

#include <algorithm>
#include <vector>

#include "shared/date_time.h"

namespace quend {

namespace {

bool ValidTime(std::string_view time) {
  if (time.size() != 5 || time[2] != ':') return false;
  for (size_t i : {0, 1, 3, 4})
    if (time[i] < '0' || time[i] > '9') return false;
  TimeParts t = SplitTimeText(time);
  return t.hours < 24 && t.minutes < 60;
}

// The order of two alarms: by date as CompareDates has it, then by time.
int64_t AlarmKey(const AlarmEntry& e) {
  TimeParts t = SplitTimeText(e.alarmTime);
  // The time part is at most 2359, so the factor 10000 lets a later date outweigh any time: 07:30
  // adds 730, the next higher date key 10000.
  return static_cast<int64_t>(DateOrderKey(e.alarmDate)) * 10000 + t.hours * 100 + t.minutes;
}

}  // namespace

void AlarmQueue::SetLeadTimes(const std::array<uint32_t, 4>& minutes) {
  for (size_t i = 0; i < leadTimes_.size(); ++i) leadTimes_[i] = std::min(minutes[i], kMaxLeadTime);
}

size_t AlarmQueue::size() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                           [](const AlarmEntry& e) { return !e.Free(); }));
}

void AlarmQueue::Rebuild(Mode mode, CalendarFiles& files, const RecordView* days) {
  std::vector<AlarmEntry> waiting;
  if (mode == Mode::kKeepWaiting)
    for (const AlarmEntry& e : entries_)
      if (!e.Free() && e.waiting) waiting.push_back(e);
  entries_ = {};
  for (size_t i = 0; i < waiting.size(); ++i) entries_[i] = waiting[i];

  // Declared outside the if because days may point to it until the end of the method.
  RecordView read;
  if (!days) {
    if (!files.dayFile().View(read).ok()) return;
    days = &read;
  }
  const uint32_t count = days->count();

  // Every unconfirmed appointment is a candidate; only the kept ones are decoded whole.
  struct Candidate {
    int64_t key;
    uint32_t order;  // in index order: the earlier one of equal alarms goes first
    uint32_t record;
    uint32_t slot;
  };
  std::vector<Candidate> candidates;
  // Used for the sort key and again for the kept entry, so both agree. With a lead of 30 minutes,
  // a start at 00:10 gives 23:40 on the day before; a level above 3 has no lead.
  auto alarmAt = [this](const Appointment& a, const DateText& date, TimeText& time,
                        DateText& day) {
    day = date;
    time = a.startTime;
    const uint32_t lead = a.level < leadTimes_.size() ? leadTimes_[a.level] : 0;
    AddMinutes(time, day, -static_cast<int>(lead));
  };
  for (const IndexEntry& e : files.index().entries()) {
    // Record numbers count from 1; 0 marks a day without a day record. The upper bound keeps a
    // stale index from reading behind the last record.
    if (e.recordNumber == 0 || e.recordNumber > count) continue;
    const uint8_t* raw = days->record(e.recordNumber - 1u);
    if (e.date.empty() || DayRecord::DecodeDate(raw) != e.date) continue;
    for (uint32_t k = 0; k < kSlotsPerDay; ++k) {
      const Appointment a = Appointment::DecodeWithoutText(DayRecord::Slot(raw, k));
      // The first unfilled slot ends the day; slots behind it are not looked at.
      if (!a.Filled()) break;
      if (a.alarmDone != 0) continue;
      // A waiting alarm is already in the queue with its new time; without this check its
      // appointment would enter a second time.
      bool repeats = std::any_of(waiting.begin(), waiting.end(), [&](const AlarmEntry& w) {
        return w.startTime == a.startTime && w.date == e.date;
      });
      if (repeats) continue;
      AlarmEntry n;
      alarmAt(a, e.date, n.alarmTime, n.alarmDate);
      candidates.push_back(
          {AlarmKey(n), static_cast<uint32_t>(candidates.size()), e.recordNumber - 1u, k});
    }
  }
  // With 3 waiting entries and 40 candidates, room and kept are both 13.
  const size_t room = kEntries - waiting.size();
  const size_t kept = std::min(room, candidates.size());
  // partial_sort is not stable, so equal keys are decided by order.
  auto earlier = [](const Candidate& a, const Candidate& b) {
    return a.key != b.key ? a.key < b.key : a.order < b.order;
  };
  std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(kept),
                    candidates.end(), earlier);
  for (size_t i = 0; i < kept; ++i) {
    const uint8_t* raw = days->record(candidates[i].record);
    const Appointment a = Appointment::Decode(DayRecord::Slot(raw, candidates[i].slot));
    AlarmEntry& n = entries_[waiting.size() + i];
    n.date = DayRecord::DecodeDate(raw);
    n.startTime = a.startTime;
    n.endTime = a.endTime;
    n.text = a.text;
    n.noteNumber = a.noteNumber;
    alarmAt(a, n.date, n.alarmTime, n.alarmDate);
  }
  Sort();
}

void AlarmQueue::Sort() {
  std::stable_sort(entries_.begin(), entries_.end(), [](const AlarmEntry& a, const AlarmEntry& b) {
    // Free entries are handled before AlarmKey, which needs a date and time; two free ones count
    // as equal, as a sort order demands.
    if (a.Free() || b.Free()) return !a.Free() && b.Free();
    return AlarmKey(a) < AlarmKey(b);
  });
}

bool AlarmQueue::Due(const Clock& clock) const {
  const AlarmEntry& e = entries_[0];
  if (e.Free() || WeekdayOf(e.alarmDate) == kInvalidWeekday || !ValidTime(e.alarmTime))
    return false;
  switch (CompareDates(e.alarmDate, TodayText(clock))) {
    // An alarm of an earlier day is due at any hour, so one missed while the program was not
    // running still comes.
    case -1:
      return true;
    case 0: {
      int c = CompareTimes(e.alarmTime, NowText(clock));
      return c == -1 || c == 0;
    }
    default:
      return false;
  }
}

bool AlarmQueue::Repeat(const AlarmEntry& alarm, int minutes, const Clock& clock) {
  // Found by date and start time, since a rebuild may have moved the entry. Both stay unchanged
  // below, so a repeated alarm can be found again.
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const AlarmEntry& e) {
    return !e.Free() && e.date == alarm.date && e.startTime == alarm.startTime;
  });
  if (it == entries_.end()) return false;
  AlarmEntry& e = *it;
  e.waiting = true;
  e.alarmDate = TodayText(clock);
  e.alarmTime = NowText(clock);
  AddMinutes(e.alarmTime, e.alarmDate, minutes);
  return true;
}

}  // namespace quend
