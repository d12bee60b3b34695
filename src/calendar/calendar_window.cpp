/*
 * Drives one open day through three pages that share a single buffer, day_. LoadDay fills it from
 * the files, TransferFields copies it into the edit fields, TakeFields brings the fields back, and
 * SaveDay checks and writes it. Code that goes to another day has to save before LoadDay replaces
 * the buffer, and to call RefreshFields and the transfers afterwards, because changes are found by
 * typing flags and by comparing levels and notes with the remembered ones. The month grid is
 * cached: a new shown month or year must clear gridValid_.
 */
#include "calendar/calendar_window.h"

#include "calendar/calendar_note_dialog.h"
#include "calendar/calendar_paint.h"
#include "calendar/day_check.h"
#include "calendar/day_failure.h"
#include "calendar/ical_dialogs.h"
#include "platform/ansi_text.h"
#include "shared/date_time.h"
#include "shared/file_messages.h"

namespace quend {

namespace {

constexpr const char* kUnreadDayText =
    "\rDie Termine dieses Tages konnten nicht gelesen werden.\rDer Tag wird nicht "
    "gespeichert.";

}  // namespace

// The callbacks set here capture this, and the files are later given the address of day_, so the
// object has to stay at one place in memory for its whole life.
CalendarWindow::CalendarWindow(Platform& platform, CalendarFiles& files, HolidayBinding& holidays)
    : platform_(platform),
      files_(files),
      holidays_(holidays),
      pages_(platform, kCalendarPages),
      bubble_(platform) {
  overview_.SetHolidayNames([this](std::string_view date) {
    return holidays_.StateChosen(date) ? holidays_.HolidayName(date) : std::string();
  });
  pages_.OnSetUp([this](int page, Dialog& d) {
    // Centred on the screen, all three pages at the same place.
    Size screen = platform_.ScreenSize();
    d.Move(screen.width / 2 - kWindowWidth / 2, screen.height / 2 - kWindowHeight / 2);
    if (page == kPageTermine) d.Focus(kFirstAppointmentField);
    if (page == kPageMehr) d.Focus(kFirstLineField);
  });
  // Closing any page saves the day once and closes all three.
  pages_.OnConfirmClose([this](int) { return !closeBlocked_ && SaveIfChanged(); });
  // The flag goes with the page's fields, and a drag begun on a page that closes is given up, so
  // that no later release can end it.
  pages_.OnPageClosed([this](int page) {
    typed_[static_cast<size_t>(page)] = false;
    if (page == kPageUebersicht) bubble_.Close();
    drag_.Cancel();
  });
  // Only this window's own buffer is withdrawn; an open day that someone else has registered with
  // the files stays registered.
  pages_.OnClosed([this] {
    if (files_.OpenDay() == &day_) files_.SetOpenDay(nullptr);
  });
}

// The files keep a plain pointer to day_, which dies with this object, so a registration still
// standing must be taken back here.
CalendarWindow::~CalendarWindow() {
  if (files_.OpenDay() == &day_) files_.SetOpenDay(nullptr);
}

// Computes the grid on the first call after gridValid_ was cleared and returns the cached one
// otherwise. The reference points to a member, so its contents change with the next rebuild.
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

// Creates one page and connects its handlers, each of which carries the page number because all
// pages share the same methods.
void CalendarWindow::MakePage(int page) {
  Dialog& d = pages_.Make(page, CalendarPageTemplate(page), owner_);
  for (const ControlTemplate& c : d.Template().controls) {
    if (c.kind == ControlKind::kEdit) {
      d.OnNotify(c.id, Notify::kChanged, [this, page] {
        typed_[static_cast<size_t>(page)] = true;
        pages_.Touched();
      });
      // Rows count from 1 and 0 means that the field belongs to no appointment row. The row is
      // remembered because the marker and note keys act on it.
      if (int row = page == kPageTermine ? AppointmentRowOf(c.id) : 0; row > 0)
        d.OnNotify(c.id, Notify::kSetFocus, [this, row] { focusedRow_ = row; });
    }
  }
  for (int id : {kNextMonth, kPreviousMonth, kNextYear, kPreviousYear, kToday})
    d.OnCommand(id, [this, page, id] { PageCommand(page, id); });
  d.OnPaint([this, page](Canvas& canvas, const Rect&) { Paint(page, canvas); });
  d.OnMouse(MouseAction::kDown, [this, page](const MouseEvent& e) { MouseDown(page, e); });
  d.OnMouse(MouseAction::kUp, [this, page](const MouseEvent& e) { MouseUp(page, e); });
  d.OnMouse(MouseAction::kMove, [this, page](const MouseEvent& e) { MouseMove(page, e); });
  d.OnKey([this, page](int key, uint32_t mods) { return Key(page, key, mods); });
  if (page == kPageUebersicht)
    d.OnTimer(BubbleHelp::kTimer, [this] { bubble_.Timer(Page(kPageUebersicht), overview_); });
  // The hook is tested when the menu entry is chosen, not here, so it may be set after the pages
  // were made.
  for (int id : {kSysCalendarExport, kSysCalendarImport})
    d.OnSysCommand(id, [this, id] {
      if (exchange_) exchange_(id);
    });
}

// Closing comes first because it saves the old day while day_ still holds it. The shown month and
// year are set before LoadDay, which carries them over from day_ into the buffer it reads.
void CalendarWindow::OpenAtDate(std::string_view date) {
  if (IsOpen() && !CloseRequest()) return;
  for (int p = 0; p < kCalendarPages; ++p)
    if (!pages_.Made(p)) MakePage(p);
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
  TransferFields(kPageTermine);
  TransferFields(kPageMehr);
  // Without all three pages there is no calendar; the set lets go of the open day then.
  pages_.OpenAll();
  const std::vector<MenuItem> exchange = {
      MenuItem::Separator(), MenuItem::Command(kSysCalendarExport, "Kalender e&xportieren…"_ansi),
      MenuItem::Command(kSysCalendarImport, "Kalender &importieren…"_ansi)};
  for (int p = 0; p < kCalendarPages; ++p)
    if (pages_.State(p) != kPageClosed) Page(p).AppendSystemMenu(exchange);
}

// Reading the day again drops whatever was not saved, so SaveForExchange has to succeed before the
// import starts. The grid is rebuilt because an import can add entries on other days of the month.
void CalendarWindow::ReloadAfterExchange() {
  if (!IsOpen()) return;
  ReloadDay();
  gridValid_ = false;
  Redraw();
}

// Reads into a separate buffer and replaces day_ only at the end. After a failed read a fresh
// empty day of the same date is shown instead of a half-filled one, and dayRead_ = false keeps it
// from being written.
void CalendarWindow::LoadDay(std::string_view date) {
  DayBuffer next;
  next.SetDate(date);
  next.shownMonth = day_.shownMonth;
  next.shownYear = day_.shownYear;
  dayRead_ = true;
  if (DayResult read = files_.ReadDay(next); !read.ok()) {
    dayRead_ = false;
    ShowFileFailure(platform_, FileTask::kShowDay, read.file);
    DayBuffer empty;
    empty.SetDate(date);
    empty.shownMonth = next.shownMonth;
    empty.shownYear = next.shownYear;
    next = empty;
  }
  day_ = next;
}

// Levels and notes have no edit field and so set no typing flag; these copies are what DayChanged
// compares them with. They must be taken whenever the buffer's rows are loaded or sorted anew.
void CalendarWindow::RefreshFields() {
  for (int k = 0; k < kSlotsPerDay; ++k) {
    const Appointment& a = day_.slot(k);
    loadedLevels_[static_cast<size_t>(k)] = a.level;
    loadedNotes_[static_cast<size_t>(k)] = a.noteNumber;
  }
}

// Copies the page's fields into day_. A closed page is passed over, so the buffer keeps its values
// for that page.
void CalendarWindow::TakeFields(int page) {
  if (page == kPageUebersicht || State(page) == kPageClosed) return;
  CalendarPageFields(page).Take(Page(page), day_);
}

// A page not yet open gets the fields when it is created.
void CalendarWindow::TransferFields(int page) {
  if (page == kPageUebersicht) return;
  CalendarPageFields(page).Put(Page(page), day_);
}

// Typing counts even when the old text is typed back, whereas levels and notes are compared by
// value: a level of 1 advanced four times runs 2, 3, 0, 1 and is unchanged again.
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

// The order of the tests matters: for an unread day SaveDay is not reached, so its message does
// not hold up closing or going to another day.
bool CalendarWindow::SaveIfChanged() {
  // A day that could not be read is never written: the window leaves it without saving.
  return !dayRead_ || !DayChanged() || SaveDay() == 0;
}

bool CalendarWindow::FileExtraLine(std::string_view date, std::string_view line) {
  // A day the window could not read is not the window's to change: the files take the line.
  if (!IsOpen() || !dayRead_ || day_.date() != date) return false;
  // Lines typed but not yet in the buffer have to be fetched first; otherwise AddExtraLine would
  // not see them and the transfer back would overwrite them.
  TakeFields(kPageMehr);
  if (AddExtraLine(day_.lines, line)) {
    TransferFields(kPageMehr);
    typed_[kPageMehr] = true;  // not typed, but the next save must write it all the same
  }
  // True also when the line was not added, since the answer only says that the date is in this
  // window's hands.
  return true;
}

// Sets the mark in the buffer alone. DayChanged does not look at alarmDone, so a confirmation by
// itself causes no save; it is written along with the next one.
void CalendarWindow::ConfirmAlarm(const AlarmEntry& alarm) {
  if (!IsOpen() || day_.date() != alarm.date) return;
  if (const int slot = AlarmSlot(day_.record.appointments, alarm); slot >= 0)
    day_.slot(slot).alarmDone = 1;
}

// Works in a fixed order: fetch the fields, refuse an unread day, let the check sort and correct
// the buffer, show the result, then write. The callback lets the check refresh the fields while it
// is still running.
int CalendarWindow::SaveDay() {
  TakeFields(kPageTermine);
  TakeFields(kPageMehr);
  int shown = ShownPage();
  Dialog* owner = shown >= 0 ? &Page(shown) : nullptr;
  // A cancelled correction shows the appointments as the check left them (sorted, corrected),
  // so that the fields and the levels and notes of the buffer stay row by row together; the
  // day still counts as changed.
  auto showCorrections = [this] {
    TransferFields(kPageTermine);
    TransferFields(kPageMehr);
  };
  // A day whose stored record could not be read shows empty: writing it would put the empty
  // day over the stored one and free its notes.
  if (!dayRead_) {
    platform_.MessageBox(kUnreadDayText, "Terminkalender", MbIcon::kStop);
    return -1;
  }
  if (CheckDay(platform_, owner, day_, showCorrections) == 1) {
    showCorrections();
    return -1;
  }
  // From here the checked rows are the new basis for comparison and the typing flags are cleared,
  // although nothing is written yet. If the write fails, unsaved_ is therefore the one thing that
  // still marks the day as changed.
  RefreshFields();
  TransferFields(kPageTermine);
  TransferFields(kPageMehr);
  typed_ = {};
  // A day that could not be written stays on the screen as typed, and counts as changed until
  // a later save succeeds.
  DayResult written = files_.WriteDay(day_);
  ShowDayFailure(platform_, written);
  if (!written.ok()) {
    unsaved_ = true;
    return -1;
  }
  unsaved_ = false;
  return 0;
}

bool CalendarWindow::CloseRequest() {
  return pages_.CloseRequest();
}

// Moves the shown month or year without leaving the open day; "today" is the exception, as it
// opens the calendar anew and so closes and saves it first. Months stop at 1 and 12 and do not
// carry into the year: next month in December stays in December.
void CalendarWindow::PageCommand(int page, int id) {
  pages_.Touched();
  HideBubble();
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
  pages_.Touched();
  HideBubble();
  if (e.button != MouseButton::kLeft) return;
  // The start point is noted for every left press, even on a tab or marker, because only the later
  // movement decides whether it becomes a drag.
  drag_.Down(e.x, e.y);
  if (e.x > 472) {
    // A press in this strip saves even when it hits no tab, and a refused save keeps the present
    // page. Tabs count from 1 and pages from 0, so tab 2 shows page 1.
    if (!SaveIfChanged()) return;
    int tab = TabAt(e.x, e.y);
    if (tab >= 1) pages_.Show(tab - 1);
    return;
  }
  if (page != kPageTermine) return;
  if (int k = MarkerRowAt(e.x, e.y); k > 0) {
    AdvanceMarker(k);
    return;
  }
  if (int k = NoteRowAt(e.x, e.y); k > 0) EditNote(k);
}

// Steps the level through 0, 1, 2, 3 and back to 0. The row counts from 1, the slot from 0.
// Nothing is saved here; DayChanged notices the new level.
void CalendarWindow::AdvanceMarker(int row) {
  Appointment& a = day_.slot(row - 1);
  a.level = static_cast<uint16_t>((a.level + 1) % 4);
  Page(kPageTermine).InvalidateRect(kMarkerArea);
}

void CalendarWindow::EditNote(int row) {
  NoteCommand(files_, platform_, kNoteEdit, &Page(kPageTermine), day_.slot(row - 1).noteNumber);
  Page(kPageTermine).InvalidateRect(kNoteIconArea);
}

// A finished drop is dealt with first, so that letting go over the month grid does not also open
// the day under the mouse.
void CalendarWindow::MouseUp(int page, const MouseEvent& e) {
  pages_.Touched();
  if (e.button == MouseButton::kLeft && DragReleased(page, e)) return;
  if (e.button != MouseButton::kLeft || e.y <= 306) return;
  if (e.x < 327) {
    int column = 0, row = 0;
    if (!GridCellAt(e.x, e.y, column, row)) return;
    int day = Grid().At(column, row).day;
    if (day == 0) return;
    // Must come before OpenGridDay, which replaces the buffer; when the save is refused the old
    // day stays open.
    if (!SaveIfChanged()) return;
    OpenGridDay(day);
  } else {
    int month = MonthListAt(e.x, e.y);
    if (month == 0) return;
    // Only the displayed month changes; the open day and its fields stay as they are.
    day_.shownMonth = month;
    gridValid_ = false;
    holidays_.MarkStale();
  }
  AfterRelease();
}

// Opens a day of the displayed month, which need not be the month of the day open so far. LoadDay
// keeps the shown month and year, so the grid does not jump. The caller has to have saved already.
void CalendarWindow::OpenGridDay(int day) {
  LoadDay(MakeDateText(day, day_.shownMonth, day_.shownYear).view());
  RefreshFields();
  TransferFields(kPageTermine);
  TransferFields(kPageMehr);
  typed_ = {};
  unsaved_ = false;
  if (int shown = ShownPage(); shown >= 0) Page(shown).Activate();
}

// Hidden pages are not painted now, but their fields are filled from the buffer so that they are
// right when shown next.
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
  // The holidays are named once a state is chosen; without one the pages are as they were.
  const std::string date = day_.date().str();
  PaintCalendarPage(canvas, page, day_, Grid(),
                    holidays_.StateChosen(date) ? holidays_.HolidayName(date) : std::string());
  if (page == kPageUebersicht)
    overview_.Paint(canvas, day_, files_, standardDuration_ ? standardDuration_() : 30);
}

// ---------------------------------------------------------------------------------------------
// Drag and drop, the bubble help and the keys

void CalendarWindow::MouseMove(int page, const MouseEvent& e) {
  // The state before the move is kept to find the moment a drag begins or ends; the mouse is
  // captured and released only at these changes, not with every move.
  const bool wasDragging = drag_.Active();
  platform_.SetCursor(drag_.Move(e));
  // The release must come back to this page, wherever the mouse goes meanwhile.
  if (drag_.Active() && !wasDragging) Page(page).SetCapture();
  if (!drag_.Active() && wasDragging) Page(page).ReleaseCapture();
  // The bubble goes with every move and comes back after a rest.
  if (page == kPageUebersicht) bubble_.Moved(Page(page), e.x, e.y);
}

// Returns true when the release was a drop and is used up. Cursor and capture are restored before
// that is decided, so a drag that ends without a drop leaves neither behind.
bool CalendarWindow::DragReleased(int page, const MouseEvent& e) {
  const bool wasDragging = drag_.Active();
  const bool drop = drag_.Up(e.x, e.y);
  if (wasDragging) {
    platform_.SetCursor(CursorShape::kArrow);
    Page(page).ReleaseCapture();
  }
  if (!drop) return false;
  // The drop is worked out on the buffer, so typed text has to be in it first; the transfers after
  // RunDrop bring the outcome back to the fields.
  TakeFields(kPageTermine);
  TakeFields(kPageMehr);
  DropRequest request = FindDrop(page, drag_.StartX(), drag_.StartY(), drag_.EndX(), drag_.EndY(),
                                 drag_.Copies(), Grid(), day_);
  DropWindow w;
  w.openDay = &day_;
  w.owner = &Page(page);
  // An unchanged day answers 0, the same as a saved one, so the drop can go on without a needless
  // write.
  w.saveOpenDay = [this] { return DayChanged() ? SaveDay() : 0; };
  w.reloadOpenDay = [this] { ReloadDay(); };
  // Emptied fields or lines are no typing and may leave levels and notes as loaded: without
  // this the moved item would stay in the open day and the move would become a copy.
  w.markChanged = [this] { unsaved_ = true; };
  RunDrop(request, platform_, files_, w);
  TransferFields(kPageTermine);
  TransferFields(kPageMehr);
  AfterRelease();
  return true;
}

// The bubble may be hidden before the pages exist, hence the test before Page is called.
void CalendarWindow::HideBubble() {
  if (pages_.Made(kPageUebersicht)) bubble_.Hide(Page(kPageUebersicht));
}

// Throws away unsaved changes along with their flags. The date is copied first so that it does not
// depend on the buffer that LoadDay replaces.
void CalendarWindow::ReloadDay() {
  const std::string date(day_.date().view());
  LoadDay(date);
  RefreshFields();
  TransferFields(kPageTermine);
  TransferFields(kPageMehr);
  typed_ = {};
  unsaved_ = false;
}

// Goes to any date from kFirstYear to kLastYear and does nothing outside them. Unlike OpenGridDay
// it takes the shown month and year along: from 31 December to 1 January the grid turns to January
// of the next year.
void CalendarWindow::MoveToDay(std::string_view date) {
  DateParts parts = SplitDateText(date);
  if (parts.year < kFirstYear || parts.year > kLastYear) return;
  if (DayChanged() && SaveDay() == -1) return;
  // Has to be compared before shownYear is overwritten below.
  if (parts.year != day_.shownYear) holidays_.MarkStale();
  LoadDay(date);
  day_.shownMonth = day_.month;
  day_.shownYear = day_.year;
  gridValid_ = false;
  RefreshFields();
  TransferFields(kPageTermine);
  TransferFields(kPageMehr);
  // Cleared after the transfers, so that a change notice raised while the fields are filled does
  // not count as typing.
  typed_ = {};
  unsaved_ = false;
  AfterRelease();
}

// True means the key is used up, even if it had no effect; false passes it on. During a drag the
// keys are left alone, since changing the day or page would pull the buffer away from under the
// dragged item.
bool CalendarWindow::Key(int page, int key, uint32_t mods) {
  const CalendarKey action = CalendarKeyOf(key, mods);
  if (action == CalendarKey::kNone || drag_.Active()) return false;
  pages_.Touched();
  HideBubble();
  switch (action) {
    case CalendarKey::kPreviousDay:
    case CalendarKey::kNextDay: {
      DateText date = day_.date();
      AddDays(date, action == CalendarKey::kNextDay ? 1 : -1);
      MoveToDay(std::string(date.view()));
      return true;
    }
    case CalendarKey::kGridLeft:
    case CalendarKey::kGridRight:
    case CalendarKey::kGridUp:
    case CalendarKey::kGridDown:
      MoveToDay(std::string(GridStep(day_, action).view()));
      return true;
    case CalendarKey::kPreviousMonth:
    case CalendarKey::kNextMonth: {
      const int month = day_.shownMonth + (action == CalendarKey::kNextMonth ? 1 : -1);
      // There is no step into the neighbouring year: in January the previous-month key is used up
      // without effect.
      if (month < 1 || month > 12) return true;
      TakeFields(page);
      day_.shownMonth = month;
      gridValid_ = false;
      holidays_.MarkStale();
      Page(page).InvalidateRect(kNavigationArea);
      return true;
    }
    case CalendarKey::kNextPage:
    case CalendarKey::kPreviousPage: {
      if (DayChanged() && SaveDay() == -1) return true;
      // Going back is a step forward by one less than the page count, which keeps the remainder
      // from becoming negative: with three pages, page 0 gives (0 + 2) % 3 = 2, the last one.
      const int step = action == CalendarKey::kNextPage ? 1 : kCalendarPages - 1;
      pages_.Show((page + step) % kCalendarPages);
      return true;
    }
    case CalendarKey::kMarker:
      if (page != kPageTermine) return false;
      // Acts on the row whose field last had the focus, or on row 1 if none had it yet.
      AdvanceMarker(focusedRow_);
      return true;
    case CalendarKey::kNote:
      if (page != kPageTermine) return false;
      EditNote(focusedRow_);
      return true;
    case CalendarKey::kNone:
      break;
  }
  return false;
}

}  // namespace quend
