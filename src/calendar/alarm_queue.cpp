/*
 * Keeps a fixed array of alarms sorted by alarm time, free entries last. Due looks at the first
 * entry alone and DueEntries stops at the first one not due, so both rest on that order. Rebuild
 * fills the array from the day file through the index; Repeat and Take find an entry again by its
 * appointment, not by its position. A repetition is held in this array alone and outlives a
 * rebuild only with Mode::kKeepWaiting.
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
  // The time takes the last four digits, 23:59 giving 2359, so the date outweighs it.
  return static_cast<int64_t>(DateOrderKey(e.alarmDate)) * 10000 + t.hours * 100 + t.minutes;
}

}  // namespace

// The alarm's own slot is returned even when it is confirmed, which Rebuild checks afterwards; the
// search for a moved appointment passes over confirmed ones.
int AlarmSlot(const std::array<Appointment, kSlotsPerDay>& appointments, const AlarmEntry& alarm) {
  if (alarm.slot < appointments.size() && appointments[alarm.slot].Filled() &&
      appointments[alarm.slot].startTime == alarm.startTime)
    return alarm.slot;
  for (size_t k = 0; k < appointments.size(); ++k)
    if (appointments[k].Filled() && appointments[k].alarmDone == 0 &&
        appointments[k].startTime == alarm.startTime)
      return static_cast<int>(k);
  return -1;
}

void AlarmQueue::SetLeadTimes(const std::array<uint32_t, 4>& minutes) {
  for (size_t i = 0; i < leadTimes_.size(); ++i) leadTimes_[i] = std::min(minutes[i], kMaxLeadTime);
}

size_t AlarmQueue::size() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                           [](const AlarmEntry& e) { return !e.Free(); }));
}

void AlarmQueue::Rebuild(Mode mode, CalendarFiles& files, const RecordView* days) {
  size_t waiting = 0;
  {
    std::array<AlarmEntry, kEntries> kept;
    if (mode == Mode::kKeepWaiting)
      for (const AlarmEntry& e : entries_)
        if (!e.Free() && e.waiting) kept[waiting++] = e;
    // Set before the file is read: if that fails, the waiting entries are all that is left. They
    // stand at the front, from 0 to waiting - 1, and the rest are free.
    entries_ = kept;
  }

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
  std::array<bool, kEntries> stands{};  // the waiting entry's appointment is still there
  auto alarmAt = [this](const Appointment& a, const DateText& date, TimeText& time,
                        DateText& day) {
    day = date;
    time = a.startTime;
    // With the default lead times, 09:00 at level 1 gives 05:00 on the same day and at level 2
    // gives 09:00 the day before; a level above 3 gets no lead.
    const uint32_t lead = a.level < leadTimes_.size() ? leadTimes_[a.level] : 0;
    AddMinutes(time, day, -static_cast<int>(lead));
  };
  for (const IndexEntry& e : files.index().entries()) {
    // Numbers in the index count from 1, while record() counts from 0; 0 and numbers past the end
    // of the file lead to no record.
    if (e.recordNumber == 0 || e.recordNumber > count) continue;
    const uint8_t* raw = days->record(e.recordNumber - 1u);
    // The record must carry the index entry's own date, else its appointments would be queued
    // under a wrong day.
    if (e.date.empty() || DayRecord::DecodeDate(raw) != e.date) continue;
    // Most days of a long-kept calendar are past and confirmed: such a day with no waiting
    // alarm has nothing to queue, and is not decoded.
    bool open = false;
    for (uint32_t k = 0; k < kSlotsPerDay && !open; ++k) {
      const uint8_t* slot = DayRecord::Slot(raw, k);
      if (!Appointment::SlotFilled(slot)) break;
      open = !Appointment::SlotAlarmDone(slot);
    }
    for (size_t i = 0; i < waiting && !open; ++i) open = entries_[i].date == e.date;
    if (!open) continue;
    std::array<Appointment, kSlotsPerDay> day;
    for (uint32_t k = 0; k < kSlotsPerDay; ++k) {
      day[k] = Appointment::DecodeWithoutText(DayRecord::Slot(raw, k));
      if (!day[k].Filled()) break;
    }
    // Each waiting entry stands for one appointment of its day, which it follows when the day's
    // appointments moved; another one at the same time is queued on its own.
    std::array<bool, kSlotsPerDay> repeats{};
    for (size_t i = 0; i < waiting; ++i) {
      AlarmEntry& w = entries_[i];
      if (w.date != e.date) continue;
      const int k = AlarmSlot(day, w);
      // An appointment is claimed once: a second waiting entry that leads to the same slot stays
      // unmarked and is dropped below.
      if (k < 0 || repeats[static_cast<size_t>(k)] || day[static_cast<size_t>(k)].alarmDone != 0)
        continue;
      repeats[static_cast<size_t>(k)] = true;
      w.slot = static_cast<uint8_t>(k);
      stands[i] = true;
    }
    for (uint32_t k = 0; k < kSlotsPerDay; ++k) {
      const Appointment& a = day[k];
      if (!a.Filled()) break;
      if (a.alarmDone != 0 || repeats[k]) continue;
      AlarmEntry n;
      alarmAt(a, e.date, n.alarmTime, n.alarmDate);
      candidates.push_back(
          {AlarmKey(n), static_cast<uint32_t>(candidates.size()), e.recordNumber - 1u, k});
    }
  }
  // A waiting alarm whose appointment was removed, moved to another time or confirmed goes.
  size_t standing = 0;
  for (size_t i = 0; i < waiting; ++i)
    if (stands[i]) entries_[standing++] = entries_[i];
  // Entries that moved up leave copies behind, which would come up twice.
  for (size_t i = standing; i < waiting; ++i) entries_[i] = AlarmEntry();
  waiting = standing;
  // Waiting entries keep their place even against earlier alarms: with 3 of them, 13 of 20
  // candidates are taken.
  const size_t room = kEntries - waiting;
  const size_t kept = std::min(room, candidates.size());
  // partial_sort does not keep equal elements in order, hence the tie-break.
  auto earlier = [](const Candidate& a, const Candidate& b) {
    return a.key != b.key ? a.key < b.key : a.order < b.order;
  };
  std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(kept),
                    candidates.end(), earlier);
  for (size_t i = 0; i < kept; ++i) {
    const uint8_t* raw = days->record(candidates[i].record);
    const Appointment a = Appointment::Decode(DayRecord::Slot(raw, candidates[i].slot));
    AlarmEntry& n = entries_[waiting + i];
    n.date = DayRecord::DecodeDate(raw);
    n.slot = static_cast<uint8_t>(candidates[i].slot);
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
    // Two free entries count as equal, and AlarmKey is not asked for an empty date.
    if (a.Free() || b.Free()) return !a.Free() && b.Free();
    return AlarmKey(a) < AlarmKey(b);
  });
}

namespace {

bool EntryDue(const AlarmEntry& e, const Clock& clock) {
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

}  // namespace

bool AlarmQueue::Due(const Clock& clock) const { return EntryDue(entries_[0], clock); }

std::vector<AlarmEntry> AlarmQueue::DueEntries(const Clock& clock) const {
  std::vector<AlarmEntry> due;
  // Sorted by alarm time: the first one not due ends the due ones.
  for (const AlarmEntry& e : entries_) {
    if (!EntryDue(e, clock)) break;
    due.push_back(e);
  }
  return due;
}

// A repetition of 10 minutes asked for at 10:00 stands at 10:10; when the clock is put back to
// 09:00, the latest time allowed is 09:10 and the entry moves there.
void AlarmQueue::FollowClock(const Clock& clock) {
  bool moved = false;
  const DateText today = TodayText(clock);
  const TimeText now = NowText(clock);
  for (AlarmEntry& e : entries_) {
    if (e.Free() || !e.waiting) continue;
    AlarmEntry latest;
    latest.alarmDate = today;
    latest.alarmTime = now;
    AddMinutes(latest.alarmTime, latest.alarmDate, e.repeatMinutes);
    if (AlarmKey(e) <= AlarmKey(latest)) continue;
    e.alarmDate = latest.alarmDate;
    e.alarmTime = latest.alarmTime;
    moved = true;
  }
  if (moved) Sort();
}

// The pointer goes into entries_ and holds only until the next Sort or Rebuild. An exact slot wins
// even when an entry with the same text came before it.
AlarmEntry* AlarmQueue::Find(const AlarmEntry& alarm) {
  AlarmEntry* sameTime = nullptr;
  for (AlarmEntry& e : entries_) {
    if (e.Free() || e.date != alarm.date || e.startTime != alarm.startTime) continue;
    if (e.slot == alarm.slot) return &e;
    if (!sameTime && e.text == alarm.text) sameTime = &e;
  }
  return sameTime;
}

// Changes the entry in place without sorting; the order that Due relies on comes back with the
// next Sort, such as the one that ends a completed Rebuild.
bool AlarmQueue::Repeat(const AlarmEntry& alarm, int minutes, const Clock& clock) {
  AlarmEntry* e = Find(alarm);
  if (!e) return false;
  e->waiting = true;
  e->repeatMinutes = minutes;
  e->alarmDate = TodayText(clock);
  e->alarmTime = NowText(clock);
  AddMinutes(e->alarmTime, e->alarmDate, minutes);
  return true;
}

AlarmEntry AlarmQueue::Take(const AlarmEntry& alarm) {
  AlarmEntry* e = Find(alarm);
  if (!e) return alarm;
  // Copied before the entry is cleared, as Sort can then move another one into its place.
  AlarmEntry taken = *e;
  *e = AlarmEntry();
  Sort();
  return taken;
}

}  // namespace quend
