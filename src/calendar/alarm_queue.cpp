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

void AlarmQueue::Rebuild(Mode mode, CalendarFiles& files) {
  std::vector<AlarmEntry> waiting;
  if (mode == Mode::kKeepWaiting)
    for (const AlarmEntry& e : entries_)
      if (!e.Free() && e.waiting) waiting.push_back(e);
  entries_ = {};
  for (size_t i = 0; i < waiting.size(); ++i) entries_[i] = waiting[i];

  std::vector<uint8_t> bytes;
  uint32_t count = 0;
  if (!files.dayFile().ReadAll(bytes, count).ok()) return;

  struct Candidate {
    int64_t key;
    size_t order;  // in index order: the earlier one of equal alarms goes first
    AlarmEntry entry;
  };
  std::vector<Candidate> candidates;
  for (const IndexEntry& e : files.index().entries()) {
    if (e.recordNumber == 0 || e.recordNumber > count) continue;
    const uint8_t* raw = bytes.data() + (e.recordNumber - 1) * DayRecord::kBytes;
    if (DayRecord::DecodeDate(raw) != e.date || e.date.empty()) continue;
    DayRecord day = DayRecord::Decode(raw);
    for (const Appointment& a : day.appointments) {
      if (!a.Filled()) break;
      if (a.alarmDone != 0) continue;
      bool repeats = std::any_of(waiting.begin(), waiting.end(), [&](const AlarmEntry& w) {
        return w.startTime == a.startTime && w.date == day.date;
      });
      if (repeats) continue;
      AlarmEntry n;
      n.date = day.date;
      n.startTime = a.startTime;
      n.endTime = a.endTime;
      n.text = a.text;
      n.noteNumber = a.noteNumber;
      n.alarmDate = day.date;
      n.alarmTime = a.startTime;
      const uint32_t lead = a.level < leadTimes_.size() ? leadTimes_[a.level] : 0;
      AddMinutes(n.alarmTime, n.alarmDate, -static_cast<int>(lead));
      candidates.push_back({AlarmKey(n), candidates.size(), n});
    }
  }
  const size_t room = kEntries - waiting.size();
  const size_t kept = std::min(room, candidates.size());
  auto earlier = [](const Candidate& a, const Candidate& b) {
    return a.key != b.key ? a.key < b.key : a.order < b.order;
  };
  std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(kept),
                    candidates.end(), earlier);
  for (size_t i = 0; i < kept; ++i) entries_[waiting.size() + i] = candidates[i].entry;
  Sort();
}

void AlarmQueue::Sort() {
  std::stable_sort(entries_.begin(), entries_.end(), [](const AlarmEntry& a, const AlarmEntry& b) {
    if (a.Free() || b.Free()) return !a.Free() && b.Free();
    return AlarmKey(a) < AlarmKey(b);
  });
}

bool AlarmQueue::Due(const Clock& clock) const {
  const AlarmEntry& e = entries_[0];
  if (e.Free() || WeekdayOf(e.alarmDate) == kInvalidWeekday || !ValidTime(e.alarmTime))
    return false;
  switch (CompareDates(e.alarmDate, TodayText(clock))) {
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
