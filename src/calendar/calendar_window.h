#pragma once
// The calendar window: one day at a time on three pages ("Termine", "mehr Termine",
// "Übersicht"), three top-level windows of equal size at the same place, exactly one shown.
// It opens a day, saves it through the day check, and moves through days, months and years.
#include <array>
#include <functional>
#include <string_view>

#include "calendar/alarm_queue.h"
#include "calendar/bubble_help.h"
#include "calendar/calendar_files.h"
#include "calendar/calendar_keys.h"
#include "calendar/calendar_pages.h"
#include "calendar/calendar_records.h"
#include "calendar/day_drag.h"
#include "calendar/holiday_binding.h"
#include "calendar/month_grid.h"
#include "calendar/overview_page.h"
#include "platform/dialog.h"
#include "platform/platform.h"
#include "shared/page_set.h"

namespace quend {

class CalendarWindow {
 public:
  CalendarWindow(Platform& platform, CalendarFiles& files, HolidayBinding& holidays);
  ~CalendarWindow();
  CalendarWindow(const CalendarWindow&) = delete;
  CalendarWindow& operator=(const CalendarWindow&) = delete;

  // The window the pages belong to (the desk window).
  void SetOwner(Dialog* owner) { owner_ = owner; }

  // Closes an open calendar first; when it stays open nothing happens.
  void OpenAtDate(std::string_view date);
  // True when the calendar is closed or was not open; false when it stays open.
  bool CloseRequest();
  // 0 saved; -1 the day check was cancelled or the day could not be written (all stays).
  int SaveDay();
  // The loaded levels and note numbers from the DayBuffer; the pages' fields are built from
  // it by their bindings.
  void RefreshFields();
  void MarkMonthGridStale() { gridValid_ = false; }
  // The shown page is painted again.
  void Redraw();
  // Whether the open day differs from the day as loaded or last saved.
  bool DayChanged() const;
  // A line from another book for the open day: put onto page "mehr Termine" unless it is there
  // or the page is full, and the day counts as changed. False when the window shows another day.
  bool FileExtraLine(std::string_view date, std::string_view line);
  // A confirmed alarm of the open day: its appointment keeps it, so that the window's next save
  // does not bring the alarm back.
  void ConfirmAlarm(const AlarmEntry& alarm);
  // While the reminder list of the day is shown the window refuses to close.
  void SetCloseBlocked(bool on) {
    closeBlocked_ = on;
    if (!on) pages_.Touched();  // a close refused meanwhile is asked again
  }

  // The entries "Kalender exportieren…" and "Kalender importieren…" of the pages' system menus
  // call this with their id (ical_dialogs.h).
  void SetExchangeHook(std::function<void(int)> hook) { exchange_ = std::move(hook); }
  // Before an import writes into the files: the open day saved when it was changed, as going
  // to another day saves it. False when it stays unsaved.
  bool SaveForExchange() { return !IsOpen() || SaveIfChanged(); }
  // After the import: the open day read again, the month grid anew.
  void ReloadAfterExchange();

  bool IsOpen() const { return pages_.IsOpen(); }
  int ShownPage() const { return pages_.Shown(); }
  PageState State(int page) const { return pages_.State(page); }
  Dialog& Page(int page) { return pages_.Page(page); }
  const DayBuffer& Day() const { return day_; }
  // The month grid as painted next, computed when stale.
  const MonthGrid& Grid();

  // The minutes of an appointment without end time on page "Übersicht" ([Kalender]
  // Termindauer); 30 without a source.
  void SetStandardDuration(std::function<int()> minutes) { standardDuration_ = std::move(minutes); }
  const OverviewPage& Overview() const { return overview_; }
  BubbleHelp& Bubble() { return bubble_; }

 private:
  // True when the window may go on to another day or close: saved, unchanged or never read.
  bool SaveIfChanged();
  void MakePage(int page);
  void LoadDay(std::string_view date);
  void TakeFields(int page);
  void TransferFields(int page);
  void PageCommand(int page, int id);
  void MouseDown(int page, const MouseEvent& e);
  void MouseUp(int page, const MouseEvent& e);
  void OpenGridDay(int day);
  void AfterRelease();
  void Paint(int page, Canvas& canvas);

  // Drag and drop, the bubble help and the keys of the pages.
  void MouseMove(int page, const MouseEvent& e);
  bool DragReleased(int page, const MouseEvent& e);
  void HideBubble();
  bool Key(int page, int key, uint32_t mods);
  void MoveToDay(std::string_view date);
  void ReloadDay();
  void AdvanceMarker(int row);
  void EditNote(int row);

  Platform& platform_;
  CalendarFiles& files_;
  HolidayBinding& holidays_;
  Dialog* owner_ = nullptr;
  PageSet pages_;
  std::array<bool, kCalendarPages> typed_{};  // a field was changed by typing
  DayBuffer day_;
  std::array<uint16_t, kSlotsPerDay> loadedLevels_{};
  std::array<uint16_t, kSlotsPerDay> loadedNotes_{};
  bool unsaved_ = false;  // the last write failed: the day still differs from the files
  bool dayRead_ = true;   // false: the stored day could not be read and is shown empty
  MonthGrid grid_;
  bool gridValid_ = false;
  bool closeBlocked_ = false;

  DragGesture drag_;
  OverviewPage overview_;
  BubbleHelp bubble_;
  std::function<int()> standardDuration_;
  std::function<void(int)> exchange_;
  int focusedRow_ = 1;  // the appointment row whose field has the focus
};

}  // namespace quend
