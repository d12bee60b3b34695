#pragma once
// The calendar window: one day at a time on three pages ("Termine", "mehr Termine",
// "Übersicht"), three top-level windows of equal size at the same place, exactly one shown.
// It opens a day, saves it through the day check, and moves through days, months and years.
#include <array>
#include <memory>
#include <string_view>

#include "calendar/calendar_files.h"
#include "calendar/calendar_pages.h"
#include "calendar/calendar_records.h"
#include "calendar/holiday_binding.h"
#include "calendar/month_grid.h"
#include "platform/dialog.h"
#include "platform/platform.h"

namespace quend {

enum PageState : int { kPageClosed = 0, kPageHidden = 1, kPageShown = 2, kPageClosing = 3 };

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
  // The DayBuffer into the field buffers and the loaded levels and note numbers.
  void RefreshFields();
  void MarkMonthGridStale() { gridValid_ = false; }
  // The shown page is painted again.
  void Redraw();
  // Whether the open day differs from the day as loaded or last saved.
  bool DayChanged() const;

  bool IsOpen() const;
  int ShownPage() const;
  PageState State(int page) const { return states_[static_cast<size_t>(page)]; }
  Dialog& Page(int page);
  const DayBuffer& Day() const { return day_; }
  // The month grid as painted next, computed when stale.
  const MonthGrid& Grid();

 private:
  class CalendarPage;
  friend class CalendarPage;

  void SetUpPage(int page);
  void LoadDay(std::string_view date);
  void TakeFields(int page);
  void TransferFields(int page);
  void ShowPage(int page);
  bool PageCanClose(int page);
  void PageDestroyed(int page);
  void PageCommand(int page, int id);
  void MouseDown(int page, const MouseEvent& e);
  void MouseUp(int page, const MouseEvent& e);
  void OpenGridDay(int day);
  void AfterRelease();
  void Paint(int page, Canvas& canvas);

  Platform& platform_;
  CalendarFiles& files_;
  HolidayBinding& holidays_;
  Dialog* owner_ = nullptr;
  std::array<std::unique_ptr<CalendarPage>, kCalendarPages> pages_;
  std::array<PageState, kCalendarPages> states_{};
  std::array<bool, kCalendarPages> typed_{};  // a field was changed by typing
  DayBuffer day_;
  std::array<uint16_t, kSlotsPerDay> loadedLevels_{};
  std::array<uint16_t, kSlotsPerDay> loadedNotes_{};
  TransferBuffer appointmentFields_, lineFields_;
  bool unsaved_ = false;  // the last write failed: the day still differs from the files
  MonthGrid grid_;
  bool gridValid_ = false;
  bool closing_ = false;       // the pages are going, one after the other
  bool closeRefused_ = false;  // the last close was refused and nothing happened since
};

}  // namespace quend
