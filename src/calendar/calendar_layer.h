#pragma once
// The calendar: the layer of the desk application, its command entry and its exchange handler.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/alarm_dialog.h"
#include "calendar/alarm_queue.h"
#include "calendar/calendar_defrag.h"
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
// Our own: the calendar as an iCalendar file, and such a file into the calendar.
constexpr uint16_t kCalendarExport = 5403;
constexpr uint16_t kCalendarImport = 5404;

struct AlarmAnswer;

class CalendarLayer : public BookLayer {
 public:
  // Opens the book's files (with recovery from the backup copies), runs the defragmentation
  // when it is due, loads or rebuilds the index, and binds the holiday library.
  void Start(Application& app) override;
  // Held, the due defragmentation waits for RunDueWork with the index load and the alarms that
  // follow it, and so does the filing of a waiting birthday list.
  void HoldDueWork() override { holdDueWork_ = true; }
  void RunDueWork(Application& app) override;
  void ReportDueWork(Application& app) override;
  // Saves the index and compacts the notes at program end.
  void End(Application& app) override;
  // The desk's commands: 5400 opens the calendar window at today, 5401 the search, 5402 the
  // settings; code 16 asks the book to close its windows: result 0 when none stays open, -1
  // when the calendar stays open. The result of every other code is ignored.
  void Command(uint16_t code, int16_t& result, Application& app) override;
  // A request addressed to the calendar is filed as an extra line of its day (requests 12 to
  // 16) and taken off the record, filed or not; records addressed to another book are left
  // alone.
  void HandleExchange(ExchangeRecord& record, Application& app) override;
  // Once a second from the desk timer: at the first tick today's reminder list, then the first
  // alarm of the queue when it is due.
  void ReminderCheck(Application& app);
  // The line the reminder list adds about what is overdue in the other books; empty for none.
  // Asked once, when the list is due.
  void SetOverdueMention(std::function<std::string()> mention) {
    overdueMention_ = std::move(mention);
  }
  void SecondTick(Application& app) override { ReminderCheck(app); }

  // Whether a date is an active holiday: the month display marks it.
  bool IsHoliday(std::string_view date) { return holidays_.IsHoliday(date); }
  // The holiday settings dialog of the desk's menu item "&Feiertage".
  void HolidayDialog(Application& app);
  HolidayBinding& holidays() { return holidays_; }

  // Around a write of the server sync into the files: the alarms are queued anew once at the
  // end, not after every day, and the open day and the month grid show what was written.
  void BeginSyncWrites();
  void EndSyncWrites(bool wrote);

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
  AlarmQueue& alarms() { return alarms_; }
  // Answers an alarm as the alarm window's buttons do: a repetition after the minutes, or the
  // confirmation stored in the appointment's day. Every way of answering an alarm comes here.
  void AnswerAlarm(Application& app, const AlarmEntry& alarm, const AlarmAnswer& answer);
  // [Kalender] Alarm_Verfall_d: unconfirmed alarms of appointments more than this many days
  // back are confirmed without a window at start; 0 (the default) keeps them all.
  uint16_t OldAlarmDays() const { return oldAlarmDays_; }
  bool AlarmOpen() const { return alarmOpen_; }
  // The birthday list of the card index; the desk makes the program directory the working
  // directory, where the card index writes it.
  std::string BirthdayListPath(const Application& app) const;
  void SetBirthdayListPath(std::string path) { birthdayList_ = std::move(path); }

 private:
  // Opens, restores and defragments the files and loads the index; returns kalend.dat as the
  // index was made from it.
  RecordView StartFiles(Application& app);
  void ReadSettings(Application& app);
  // Called by every write of a day.
  void MarkMonthGridStale() {
    if (window_) window_->MarkMonthGridStale();
  }
  void RunAlarm(Application& app);
  // The confirmation stored in the appointment's day; failed when the day could not be written.
  DayResult ConfirmAlarm(const AlarmEntry& entry);
  // Confirms the alarms older than OldAlarmDays, day by day; false when nothing changed.
  bool ConfirmOldAlarms(const Clock& clock, const RecordView& days, DayResult& failure);
  // The full rebuild at start, after the old alarms are confirmed. days: kalend.dat as the
  // index was made from it.
  DayResult StartAlarms(const Clock& clock, const RecordView& days);
  // Lines for the day the window shows go onto its page "mehr Termine" (written with the
  // window's next save), all others into morekal.dat in one call of the files.
  FileResult FileLines(const std::vector<FiledLine>& lines);
  // Files a birthday list geb.tmp and removes it once it is filed; false when there is none.
  bool FileBirthdayList(Application& app);
  // The same without showing a failure; nothing when there is no list.
  std::optional<FileResult> FileBirthdays(Application& app);
  static void ReportFullCalendar(Platform& platform, size_t leftOut);
  // "Kalender importieren…": the open day saved first and read again after; the alarms are
  // queued anew once, not after every day written.
  void ImportIntoCalendar(Application& app, Dialog* owner);
  void Filed(Application& app, const FileResult& result);

  HolidayBinding holidays_;
  CalendarFiles files_;
  std::unique_ptr<CalendarWindow> window_;
  uint16_t standardDuration_ = 30;
  uint16_t reminderRepeat_ = 5;
  uint16_t oldAlarmDays_ = 0;
  std::array<uint32_t, 4> leadTimes_{30, 240, 1440, 2880};
  bool started_ = false;
  AlarmQueue alarms_;
  bool alarmOpen_ = false;
  bool reminderPending_ = false;
  std::function<std::string()> overdueMention_;
  std::string birthdayList_;  // empty: geb.tmp in the program directory
  bool holdDueWork_ = false;
  std::optional<DefragPlan> heldDefragmentation_;
  struct HeldReport {
    FileResult defragmentation;
    size_t leftOut = 0;
    std::optional<FileResult> birthdays;
    DayResult oldAlarms;
  } held_;
};

}  // namespace quend
