#pragma once
// The calendar: the layer of the desk application, its command entry and its exchange handler.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "calendar/calendar_files.h"
#include "calendar/calendar_window.h"
#include "calendar/holiday_binding.h"
#include "shared/application.h"
#include "shared/book_layer.h"

namespace quend {

// The calendar's command codes.
constexpr uint16_t kCalendarShow = 5400;
constexpr uint16_t kCalendarSearch = 5401;
constexpr uint16_t kCalendarSettings = 5402;

class CalendarLayer : public BookLayer {
 public:
  // Opens the book's files (with recovery from the backup copies), runs the defragmentation
  // when it is due, loads or rebuilds the index, and binds the holiday library.
  void Start(Application& app) override;
  // Saves the index and compacts the notes at program end.
  void End(Application& app) override;
  // The desk's commands: 5400 opens the calendar window at today; 5401 (search) and 5402
  // (settings) do nothing; code 16 asks the book to close its windows: result 0 when none stays
  // open, -1 when the calendar stays open. The result of every other code is ignored.
  void Command(uint16_t code, int16_t& result, Application& app) override;
  // A request in the exchange record addressed to the calendar is taken off the record, so that
  // the chain does not stall; records addressed to another book are left alone.
  void HandleExchange(ExchangeRecord& record, Application& app) override;
  // The reminder check, once a second from the desk timer; without alarms it finds nothing due.
  void ReminderCheck(Application& app);
  void SecondTick(Application& app) override { ReminderCheck(app); }

  // Whether a date is an active holiday: the month display marks it.
  bool IsHoliday(std::string_view date) { return holidays_.IsHoliday(date); }
  // The holiday settings dialog of the desk's menu item "&Feiertage".
  void HolidayDialog(Application& app);
  HolidayBinding& holidays() { return holidays_; }

  // The calendar's files, index and notes.
  CalendarFiles& files() { return files_; }
  // [Kalender] Termindauer, the standard length of an appointment in minutes.
  uint16_t StandardDuration() const { return standardDuration_; }
  // [Kalender] Erinnerung, the minutes proposed for repeating an alarm.
  uint16_t ReminderRepeat() const { return reminderRepeat_; }
  // The lead time of the alarms of a level 0..3 (white, green, yellow, red), in minutes.
  uint32_t LeadTime(int level) const { return leadTimes_[static_cast<size_t>(level & 3)]; }
  // The calendar window; nullptr before start-up and after the end.
  CalendarWindow* window() { return window_.get(); }

 private:
  void StartFiles(Application& app);
  void ReadSettings(Application& app);
  // Called by every write of a day.
  void MarkMonthGridStale() {
    if (window_) window_->MarkMonthGridStale();
  }
  // The calendar keeps no alarm queue and no reminder list and has no search or settings
  // dialog: these steps of the start, of every write of a day and of 5401 and 5402 do nothing.
  void RebuildAlarmQueue() {}
  void BuildAlarmQueue(Application&) {}
  void ReminderListPending() {}
  void Search(Application&) {}
  void Settings(Application&) {}

  HolidayBinding holidays_;
  CalendarFiles files_;
  std::unique_ptr<CalendarWindow> window_;
  uint16_t standardDuration_ = 30;
  uint16_t reminderRepeat_ = 5;
  std::array<uint32_t, 4> leadTimes_{30, 240, 1440, 2880};
  bool started_ = false;
};

}  // namespace quend
