#pragma once
// The calendar: the layer of the desk application, its command entry and its exchange handler.
#include <cstdint>
#include <string_view>

#include "calendar/calendar_files.h"
#include "calendar/holiday_binding.h"
#include "shared/application.h"

namespace quend {

class CalendarLayer {
 public:
  // Opens the book's files (with recovery from the backup copies), runs the defragmentation
  // when it is due, loads or rebuilds the index, and binds the holiday library.
  void Start(Application& app);
  // Saves the index and compacts the notes at program end.
  void End(Application& app);
  // The desk's commands; code 16 asks the book to close its windows: result 0 when none stays
  // open. The result of every other code is ignored.
  void Command(uint16_t code, int16_t& result, Application& app);
  // A request in the exchange record; records addressed to another book are left alone.
  void HandleExchange(ExchangeRecord& record, Application& app);
  // The reminder check, once a second from the desk timer.
  void ReminderCheck(Application& app);

  // Whether a date is an active holiday: the month display marks it.
  bool IsHoliday(std::string_view date) { return holidays_.IsHoliday(date); }
  // The holiday settings dialog of the desk's menu item "&Feiertage".
  void HolidayDialog(Application& app);
  HolidayBinding& holidays() { return holidays_; }

  // The calendar's files, index and notes.
  CalendarFiles& files() { return files_; }
  // [Kalender] Termindauer, the standard length of an appointment in minutes.
  uint16_t StandardDuration() const { return standardDuration_; }

 private:
  void StartFiles(Application& app);
  // Called by every write of a day; the window and the alarms fill them in.
  void MarkMonthGridStale() {}
  void RebuildAlarmQueue() {}

  HolidayBinding holidays_;
  CalendarFiles files_;
  uint16_t standardDuration_ = 30;
  bool started_ = false;
};

}  // namespace quend
