#include "calendar/calendar_window.h"

#include "calendar/calendar_notes.h"
#include "calendar/calendar_paint.h"
#include "calendar/day_check.h"
#include "calendar/day_failure.h"
#include "shared/date_time.h"
#include "shared/file_messages.h"

namespace quend {

class CalendarWindow::CalendarPage : public Dialog {
 public:
  CalendarPage(CalendarWindow& window, int page, Platform& platform, Dialog* parent)
      : Dialog(platform, CalendarPageTemplate(page), parent), window_(window), page_(page) {}

  bool CanClose() override { return window_.PageCanClose(page_); }

 protected:
  void SetupWindow() override {
    // Centred on the screen, all three pages at the same place.
    Size screen = platform().ScreenSize();
    Move(screen.width / 2 - kWindowWidth / 2, screen.height / 2 - kWindowHeight / 2);
    if (page_ == kPageTermine) Focus(kFirstAppointmentField);
    if (page_ == kPageMehr) Focus(kFirstLineField);
  }
  void WindowDestroyed() override { window_.PageDestroyed(page_); }

 private:
  CalendarWindow& window_;
  int page_;
};

CalendarWindow::CalendarWindow(Platform& platform, CalendarFiles& files, HolidayBinding& holidays)
    : platform_(platform), files_(files), holidays_(holidays) {}

CalendarWindow::~CalendarWindow() {
  if (files_.OpenDay() == &day_) files_.SetOpenDay(nullptr);
}

Dialog& CalendarWindow::Page(int page) {
  return *pages_[static_cast<size_t>(page)];
}

bool CalendarWindow::IsOpen() const {
  for (PageState s : states_)
    if (s != kPageClosed) return true;
  return false;
}

int CalendarWindow::ShownPage() const {
  for (int p = 0; p < kCalendarPages; ++p)
    if (states_[static_cast<size_t>(p)] == kPageShown) return p;
  return -1;
}

const MonthGrid& CalendarWindow::Grid() {
  if (!gridValid_) {
    grid_ = BuildMonthGrid(
        day_.shownMonth, day_.shownYear, TodayText(platform_.clock()).view(),
        [this](std::string_view date) {
          IndexEntry entry;
          return files_.index().Find(date, entry) == 0;
        },
        [this](std::string_view date) { return holidays_.IsHoliday(date); });
    gridValid_ = true;
  }
  return grid_;
}

void CalendarWindow::SetUpPage(int page) {
  CalendarPage& d = *pages_[static_cast<size_t>(page)];
  for (const ControlTemplate& c : d.Template().controls) {
    if (c.kind == ControlKind::kEdit)
      d.OnNotify(c.id, Notify::kChanged, [this, page] {
        typed_[static_cast<size_t>(page)] = true;
        closeRefused_ = false;
      });
  }
  for (int id : {kNextMonth, kPreviousMonth, kNextYear, kPreviousYear, kToday})
    d.OnCommand(id, [this, page, id] { PageCommand(page, id); });
  d.OnPaint([this, page](Canvas& canvas, const Rect&) { Paint(page, canvas); });
  d.OnMouse(MouseAction::kDown, [this, page](const MouseEvent& e) { MouseDown(page, e); });
  d.OnMouse(MouseAction::kUp, [this, page](const MouseEvent& e) { MouseUp(page, e); });
}

void CalendarWindow::OpenAtDate(std::string_view date) {
  if (IsOpen()) {
    if (closing_) return;
    if (!CloseRequest()) return;
  }
  for (int p = 0; p < kCalendarPages; ++p) {
    if (pages_[static_cast<size_t>(p)]) continue;
    pages_[static_cast<size_t>(p)] = std::make_unique<CalendarPage>(*this, p, platform_, owner_);
    SetUpPage(p);
  }
  gridValid_ = false;
  day_ = DayBuffer();
  day_.SetDate(date);
  day_.shownMonth = day_.month;
  day_.shownYear = day_.year;
  LoadDay(date);
  files_.SetOpenDay(&day_);
  RefreshFields();
  typed_ = {};
  unsaved_ = false;
  pages_[kPageTermine]->SetTransfer(appointmentFields_);
  pages_[kPageMehr]->SetTransfer(lineFields_);

  states_ = {kPageShown, kPageHidden, kPageHidden};
  for (int p = 0; p < kCalendarPages; ++p) {
    if (!pages_[static_cast<size_t>(p)]->Create()) {
      // Without all three pages there is no calendar: what was made goes again.
      for (auto& page : pages_) page->Destroy();
      states_ = {};
      files_.SetOpenDay(nullptr);
      return;
    }
  }
}

void CalendarWindow::LoadDay(std::string_view date) {
  DayBuffer next;
  next.SetDate(date);
  next.shownMonth = day_.shownMonth;
  next.shownYear = day_.shownYear;
  if (DayResult read = files_.ReadDay(next); !read.ok()) {
    ShowFileFailure(platform_, FileTask::kShowDay, read.file);
    DayBuffer empty;
    empty.SetDate(date);
    empty.shownMonth = next.shownMonth;
    empty.shownYear = next.shownYear;
    next = empty;
  }
  day_ = next;
}

void CalendarWindow::RefreshFields() {
  appointmentFields_.assign(3 * kSlotsPerDay, TransferValue{});
  lineFields_.assign(kLinesPerDay, TransferValue{});
  for (int k = 0; k < kSlotsPerDay; ++k) {
    const Appointment& a = day_.slot(k);
    appointmentFields_[static_cast<size_t>(3 * k)].text = a.startTime.str();
    appointmentFields_[static_cast<size_t>(3 * k + 1)].text = a.text.str();
    appointmentFields_[static_cast<size_t>(3 * k + 2)].text = a.endTime.str();
    loadedLevels_[static_cast<size_t>(k)] = a.level;
    loadedNotes_[static_cast<size_t>(k)] = a.noteNumber;
  }
  for (int k = 0; k < kLinesPerDay; ++k)
    lineFields_[static_cast<size_t>(k)].text = day_.lines[static_cast<size_t>(k)].str();
}

void CalendarWindow::TakeFields(int page) {
  if (page == kPageUebersicht || State(page) == kPageClosed) return;
  TransferBuffer fields = Page(page).ReadTransfer();
  if (page == kPageTermine) {
    fields.resize(3 * kSlotsPerDay);
    appointmentFields_ = fields;
    for (int k = 0; k < kSlotsPerDay; ++k) {
      Appointment& a = day_.slot(k);
      a.startTime = fields[static_cast<size_t>(3 * k)].text;
      a.text = fields[static_cast<size_t>(3 * k + 1)].text;
      a.endTime = fields[static_cast<size_t>(3 * k + 2)].text;
    }
  } else {
    fields.resize(kLinesPerDay);
    lineFields_ = fields;
    for (int k = 0; k < kLinesPerDay; ++k)
      day_.lines[static_cast<size_t>(k)] = fields[static_cast<size_t>(k)].text;
  }
}

void CalendarWindow::TransferFields(int page) {
  if (State(page) == kPageClosed) return;
  if (page == kPageTermine) Page(page).WriteTransfer(appointmentFields_);
  if (page == kPageMehr) Page(page).WriteTransfer(lineFields_);
}

bool CalendarWindow::DayChanged() const {
  if (typed_[kPageTermine] || typed_[kPageMehr] || unsaved_) return true;
  for (int k = 0; k < kSlotsPerDay; ++k) {
    const Appointment& a = day_.record.appointments[static_cast<size_t>(k)];
    if (a.level != loadedLevels_[static_cast<size_t>(k)] ||
        a.noteNumber != loadedNotes_[static_cast<size_t>(k)])
      return true;
  }
  return false;
}

int CalendarWindow::SaveDay() {
  TakeFields(kPageTermine);
  TakeFields(kPageMehr);
  int shown = ShownPage();
  Dialog* owner = shown >= 0 ? &Page(shown) : nullptr;
  // A cancelled correction shows the appointments as the check left them (sorted, corrected),
  // so that the fields and the levels and notes of the buffer stay row by row together; the
  // day still counts as changed.
  auto showCorrections = [this] {
    std::array<uint16_t, kSlotsPerDay> levels = loadedLevels_, notes = loadedNotes_;
    RefreshFields();
    loadedLevels_ = levels;
    loadedNotes_ = notes;
    TransferFields(kPageTermine);
    TransferFields(kPageMehr);
  };
  if (CheckDay(platform_, owner, day_, &files_.notes(), showCorrections) == 1) {
    showCorrections();
    return -1;
  }
  RefreshFields();
  TransferFields(kPageTermine);
  TransferFields(kPageMehr);
  typed_ = {};
  // A day that could not be written stays on the screen as typed, and counts as changed until
  // a later save succeeds.
  if (DayResult written = files_.WriteDay(day_); !written.ok()) {
    ShowDayFailure(platform_, written);
    unsaved_ = true;
    return -1;
  }
  unsaved_ = false;
  return 0;
}

void CalendarWindow::ShowPage(int page) {
  int old = ShownPage();
  if (old == page) return;
  if (old >= 0) {
    Rect at = Page(old).NormalPlacement();
    if (!at.Empty()) Page(page).Move(at.left, at.top);
  }
  for (int p = 0; p < kCalendarPages; ++p)
    if (p != page && State(p) != kPageClosed) states_[static_cast<size_t>(p)] = kPageHidden;
  states_[static_cast<size_t>(page)] = kPageShown;
  Page(page).Show(true);
  if (old >= 0) Page(old).Show(false);
}

bool CalendarWindow::CloseRequest() {
  if (!IsOpen()) return true;
  if (closing_) return false;
  ShowPage(kPageTermine);
  Page(kPageTermine).Activate();
  // The desk's close test has just asked the shown page, and the user kept the calendar open:
  // the same answer, without a second correction dialog.
  if (closeRefused_) return false;
  Page(kPageTermine).DispatchCloseRequest();
  return !IsOpen();
}

bool CalendarWindow::PageCanClose(int page) {
  if (closing_) return true;  // a page closed by the chain
  // The shown page answers for the calendar; a hidden page is asked only by the desk's test.
  if (State(page) != kPageShown) return true;
  closeRefused_ = false;
  if (!DayChanged()) return true;
  if (SaveDay() == 0) return true;
  // Everything stays, with page "Termine" in front where the asking page was.
  closeRefused_ = true;
  Rect at = Page(page).NormalPlacement();
  for (int p = 0; p < kCalendarPages; ++p)
    if (State(p) != kPageClosed) states_[static_cast<size_t>(p)] = kPageHidden;
  states_[kPageTermine] = kPageShown;
  if (page != kPageTermine && !at.Empty()) Page(kPageTermine).Move(at.left, at.top);
  Page(kPageTermine).Show(true);
  for (int p = 1; p < kCalendarPages; ++p) Page(p).Show(false);
  return false;
}

void CalendarWindow::PageDestroyed(int page) {
  states_[static_cast<size_t>(page)] = kPageClosed;
  typed_[static_cast<size_t>(page)] = false;
  if (!closing_) {
    // One page gone closes the others without asking again: the day was saved once.
    closing_ = true;
    for (int p : {kPageMehr, kPageUebersicht, kPageTermine}) {
      if (State(p) == kPageClosed) continue;
      states_[static_cast<size_t>(p)] = kPageClosing;
      Page(p).Destroy();
    }
    closing_ = false;
  }
  if (!IsOpen()) {
    closeRefused_ = false;
    if (files_.OpenDay() == &day_) files_.SetOpenDay(nullptr);
  }
}

void CalendarWindow::PageCommand(int page, int id) {
  closeRefused_ = false;
  if (id == kToday) {
    OpenAtDate(TodayText(platform_.clock()).view());
    return;
  }
  TakeFields(page);
  switch (id) {
    case kNextMonth:
      if (day_.shownMonth < 12) ++day_.shownMonth;
      break;
    case kPreviousMonth:
      if (day_.shownMonth > 1) --day_.shownMonth;
      break;
    case kNextYear:
      if (day_.shownYear < kLastYear) ++day_.shownYear;
      holidays_.MarkStale();
      break;
    case kPreviousYear:
      if (day_.shownYear > kFirstYear) --day_.shownYear;
      holidays_.MarkStale();
      break;
    default:
      return;
  }
  gridValid_ = false;
  Page(page).InvalidateRect(kNavigationArea);
}

void CalendarWindow::MouseDown(int page, const MouseEvent& e) {
  closeRefused_ = false;
  if (e.button != MouseButton::kLeft) return;
  if (e.x > 472) {
    if (DayChanged() && SaveDay() == -1) return;
    int tab = TabAt(e.x, e.y);
    if (tab >= 1) ShowPage(tab - 1);
    return;
  }
  if (page != kPageTermine) return;
  if (int k = MarkerRowAt(e.x, e.y); k > 0) {
    Appointment& a = day_.slot(k - 1);
    a.level = static_cast<uint16_t>((a.level + 1) % 4);
    Page(page).InvalidateRect(kMarkerArea);
    return;
  }
  if (int k = NoteRowAt(e.x, e.y); k > 0) {
    NoteCommand(files_, platform_, kNoteEdit, &Page(page), day_.slot(k - 1).noteNumber);
    Page(page).InvalidateRect(kNoteIconArea);
  }
}

void CalendarWindow::MouseUp(int, const MouseEvent& e) {
  closeRefused_ = false;
  if (e.button != MouseButton::kLeft || e.y <= 306) return;
  if (e.x < 327) {
    int column = 0, row = 0;
    if (!GridCellAt(e.x, e.y, column, row)) return;
    int day = Grid().At(column, row).day;
    if (day == 0) return;
    if (DayChanged() && SaveDay() == -1) return;
    OpenGridDay(day);
  } else {
    int month = MonthListAt(e.x, e.y);
    if (month == 0) return;
    day_.shownMonth = month;
    gridValid_ = false;
    holidays_.MarkStale();
  }
  AfterRelease();
}

void CalendarWindow::OpenGridDay(int day) {
  LoadDay(MakeDateText(day, day_.shownMonth, day_.shownYear).view());
  RefreshFields();
  TransferFields(kPageTermine);
  TransferFields(kPageMehr);
  typed_ = {};
  unsaved_ = false;
  if (int shown = ShownPage(); shown >= 0) Page(shown).Activate();
}

void CalendarWindow::AfterRelease() {
  for (int p = 0; p < kCalendarPages; ++p) {
    if (State(p) == kPageShown)
      Page(p).Invalidate();
    else if (State(p) == kPageHidden)
      TransferFields(p);
  }
}

void CalendarWindow::Redraw() {
  if (int shown = ShownPage(); shown >= 0) Page(shown).Invalidate();
}

void CalendarWindow::Paint(int page, Canvas& canvas) {
  PaintCalendarPage(canvas, page, day_, Grid());
}

}  // namespace quend
