#pragma once
// The next alarms of the calendar: sixteen entries in memory, earliest alarm first, built from
// the unconfirmed appointments of kalend.dat and the lead time of each marker colour.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "calendar/calendar_files.h"
#include "calendar/calendar_records.h"
#include "platform/clock.h"

namespace quend {

struct AlarmEntry {
  TimeText alarmTime;
  DateText alarmDate;  // empty: a free entry
  DateText date;       // of the appointment
  TimeText startTime, endTime;
  ShortText text;
  uint16_t noteNumber = 0;
  // The appointment's slot in its day: two appointments may start at the same time.
  uint8_t slot = 0;
  bool waiting = false;  // the user asked for a repetition: kept by a partial rebuild
  int repeatMinutes = 0;  // of the repetition asked for

  bool Free() const { return alarmDate.empty(); }
};

// The slot of a day that holds the alarm's appointment: its own slot while that still starts at
// the alarm's time, else the first unconfirmed one that does (the day was saved meanwhile and
// its appointments moved); -1 when none does.
int AlarmSlot(const std::array<Appointment, kSlotsPerDay>& appointments, const AlarmEntry& alarm);

// Lead times are 16-bit signed minute counts; a hand-edited quend.ini may ask for more.
constexpr uint32_t kMaxLeadTime = 32767;

class AlarmQueue {
 public:
  static constexpr size_t kEntries = 16;
  enum class Mode { kFull, kKeepWaiting };

  // The lead time of each level 0..3 in minutes (at most kMaxLeadTime).
  void SetLeadTimes(const std::array<uint32_t, 4>& minutes);

  // Full: every entry anew. Keep waiting: the entries waiting for a repetition stay, each for
  // the one appointment it stands for while that is still there and unconfirmed; the others
  // are made anew. The sixteen earliest alarms are kept, so that a day added while
  // the program runs finds its place among older unconfirmed ones. A kalend.dat that cannot be
  // read leaves only the waiting entries. days: kalend.dat as just read, when the caller holds
  // it; else the file is read.
  void Rebuild(Mode mode, CalendarFiles& files, const RecordView* days = nullptr);

  // Whether the first alarm is due at the clock's date and time.
  bool Due(const Clock& clock) const;
  const AlarmEntry& First() const { return entries_[0]; }
  const std::array<AlarmEntry, kEntries>& entries() const { return entries_; }
  size_t size() const;

  // "Nochmal": the entry of the appointment waits and comes again after the minutes from now;
  // false when the queue no longer holds it.
  bool Repeat(const AlarmEntry& alarm, int minutes, const Clock& clock);
  // Alarms go by the wall clock. A clock put back (corrected, or a wrong time after a resume)
  // would hold a repetition back by the whole step: none waits longer than its minutes from now.
  // A clock put forward needs nothing: what fell due meanwhile is due at once.
  void FollowClock(const Clock& clock);
  // The alarms due now, in queue order.
  std::vector<AlarmEntry> DueEntries(const Clock& clock) const;
  // A confirmed alarm leaves the queue, waiting or not, so that a rebuild keeping the waiting
  // ones does not bring it back. Returns the entry as the queue held it last (its slot may have
  // moved since it was shown), or the alarm itself when the queue no longer holds it.
  AlarmEntry Take(const AlarmEntry& alarm);

 private:
  void Sort();
  // The entry of the alarm's appointment: the same day, time and slot, else the same day, time
  // and text (its day was saved meanwhile and its slot moved).
  AlarmEntry* Find(const AlarmEntry& alarm);

  std::array<AlarmEntry, kEntries> entries_;
  std::array<uint32_t, 4> leadTimes_{30, 240, 1440, 2880};
};

}  // namespace quend
