// Drag and drop between days through the scripted platform, at the pages' coordinates: the
// gesture, the three kinds of drop, their questions and messages, and the notes that go with
// the appointments.
#include <gtest/gtest.h>

#include <string>

#include "calendar/day_check.h"
#include "calendar/day_drag.h"
#include "platform/ansi_text.h"
#include "calendar_fixture.h"

namespace quend {
namespace {

using test::AppointmentIconY;
using test::CellX;
using test::CellY;
using test::Day;
using test::kAppointmentIconX;
using test::kLineIconX;
using test::LineIconY;
using test::ScriptedDialog;

// January 1996 starts on a Monday: day d sits in column (d - 1) % 7 + 1, row (d - 1) / 7 + 1.
int DayX(int d) {
  return CellX((d - 1) % 7 + 1);
}
int DayY(int d) {
  return CellY((d - 1) / 7 + 1);
}

const std::string kMoveQuestion = "Soll der Eintrag verschoben werden ?";
const std::string kCopyQuestion = "Soll der Eintrag kopiert werden ?";
const std::string kFull =
    "Das Zieldatum ist voll belegt.\rBitte löschen Sie dort einen Termin\rund versuchen Sie es "
    "erneut."_ansi;

std::string DayQuestion(const char* mode) {
  return std::string("Soll der Tag ") + mode +
         " werden ?\r\rTermine im Zieldatum werden überschreiben."_ansi;
}

class DayDragTest : public test::CalendarTest {
 protected:
  // Drags appointment row k of the open day onto day d of the shown month.
  void DragAppointment(int k, int d, uint32_t mods = 0) {
    Drag(kPageTermine, kAppointmentIconX, AppointmentIconY(k), DayX(d), DayY(d), mods);
  }
};

TEST(DragGestureTest, FiveDistancesAndTheKeysThatStartADrag) {
  struct Case {
    uint32_t mods;  // held at the first move
    int dx, dy;     // of the release from the press
    bool active, copies, drops;
  };
  const Case cases[] = {
      {kModLeftButton, 4, 4, true, false, false},
      {kModLeftButton, 5, 0, true, false, true},
      {kModLeftButton, 0, -5, true, false, true},
      {kModLeftButton | kModControl, -5, 2, true, true, true},
      {kModLeftButton | kModShift, 20, 20, false, false, false},
      {kModLeftButton | kModRightButton, 20, 20, false, false, false},
      {kModControl, 20, 20, false, false, false},
  };
  for (const Case& c : cases) {
    DragGesture g;
    g.Down(100, 100);
    CursorShape shape = g.Move(MouseEvent{MouseButton::kNone, 130, 140, c.mods});
    EXPECT_EQ(g.Active(), c.active) << c.mods;
    EXPECT_EQ(shape, !c.active  ? CursorShape::kArrow
                     : c.copies ? CursorShape::kDragCopy
                                : CursorShape::kDragMove);
    EXPECT_EQ(g.Copies(), c.copies);
    // The drag starts where the button went down, not where the mouse first moved.
    EXPECT_EQ(g.StartX(), 100);
    EXPECT_EQ(g.Up(100 + c.dx, 100 + c.dy), c.drops) << c.dx << "," << c.dy;
    EXPECT_FALSE(g.Active());
  }
}

TEST(DragGestureTest, CtrlAfterTheStartAndAMoveWithoutButtons) {
  DragGesture g;
  g.Down(10, 10);
  g.Move(MouseEvent{MouseButton::kNone, 20, 20, kModLeftButton});
  EXPECT_EQ(g.Move(MouseEvent{MouseButton::kNone, 30, 30, kModLeftButton | kModControl}),
            CursorShape::kDragMove);
  EXPECT_FALSE(g.Copies());
  // The release went to another window: the next move ends the drag.
  EXPECT_EQ(g.Move(MouseEvent{MouseButton::kNone, 40, 40, 0}), CursorShape::kArrow);
  EXPECT_FALSE(g.Active());
  EXPECT_FALSE(g.Up(40, 40));
  // Without a press on the page nothing starts.
  DragGesture fresh;
  fresh.Move(MouseEvent{MouseButton::kNone, 40, 40, kModLeftButton});
  EXPECT_FALSE(fresh.Active());
}

TEST(FindDropTest, SourcesAndTargetsAtTheirEdges) {
  MonthGrid grid = BuildMonthGrid(1, 1996, "", {}, {});
  DayBuffer open = Day("10.01.96", {{"09:00", "Zahnarzt", ""}}, {"Geburtstag"});
  open.shownMonth = 1;
  open.shownYear = 1996;
  struct Case {
    int page, x0, y0, x1, y1;
    int kind;
    const char* source;
    const char* target;
  };
  const Case cases[] = {
      {kPageTermine, 384, 57, DayX(20), DayY(20), kDropItem, "10.01.96", "20.01.96"},
      {kPageTermine, 406, 70, DayX(20), DayY(20), kDropItem, "10.01.96", "20.01.96"},
      // Row 2 is empty: nothing to move.
      {kPageTermine, 384, 57 + 27, DayX(20), DayY(20), kDropNothing, "", "20.01.96"},
      {kPageTermine, 361, 60, DayX(20), DayY(20), kDropNothing, "", "20.01.96"},
      {kPageMehr, 412, 60, DayX(20), DayY(20), kDropItem, "10.01.96", "20.01.96"},
      {kPageMehr, 412, 60 + 27, DayX(20), DayY(20), kDropNothing, "", "20.01.96"},
      {kPageTermine, 380, 10, DayX(3), DayY(3), kDropOpenDay, "10.01.96", "03.01.96"},
      {kPageMehr, 424, 29, DayX(3), DayY(3), kDropOpenDay, "10.01.96", "03.01.96"},
      {kPageUebersicht, 400, 20, DayX(3), DayY(3), kDropNothing, "", "03.01.96"},
      {kPageUebersicht, DayX(2), DayY(2), DayX(3), DayY(3), kDropGridDay, "02.01.96", "03.01.96"},
      // The grid's edges are those of a click: y 306 is above it, x 317 beside it.
      {kPageTermine, DayX(2), DayY(2), DayX(3), 306, kDropNothing, "", ""},
      {kPageTermine, DayX(2), DayY(2), DayX(3), 307, kDropGridDay, "02.01.96", "03.01.96"},
      {kPageTermine, DayX(2), DayY(2), 317, DayY(7), kDropNothing, "", ""},
      {kPageTermine, DayX(2), DayY(2), 316, DayY(7), kDropGridDay, "02.01.96", "07.01.96"},
      // A day onto itself, the open day onto its own cell, an empty cell.
      {kPageTermine, DayX(2), DayY(2) - 4, DayX(2), DayY(2) + 4, kDropNothing, "", "02.01.96"},
      {kPageTermine, 400, 20, DayX(10), DayY(10), kDropNothing, "", "10.01.96"},
      {kPageTermine, DayX(2), DayY(2), CellX(4), CellY(5), kDropNothing, "", ""},
  };
  for (const Case& c : cases) {
    DropRequest r = FindDrop(c.page, c.x0, c.y0, c.x1, c.y1, true, grid, open);
    EXPECT_EQ(r.kind, c.kind) << c.page << " " << c.x0 << "," << c.y0 << " -> " << c.x1 << ","
                              << c.y1;
    if (c.kind != kDropNothing) {
      EXPECT_EQ(r.source.view(), c.source);
    }
    EXPECT_EQ(r.target.view(), c.target);
  }
}

TEST_F(DayDragTest, ReleaseAtFourPixelsIsAClickAtFiveADrop) {
  Prepare(Day("01.01.96", {{"09:00", "Neujahrsempfang", ""}}));
  Start("10.01.96");
  // Column 1 ends at x 46: from x 44 the release lands in column 2 (day 2) either way.
  Drag(kPageTermine, 44, DayY(1), 48, DayY(1));
  EXPECT_TRUE(platform.Messages().empty());
  EXPECT_EQ(window().Day().date().view(), "02.01.96");  // the click opened the day

  Drag(kPageTermine, 44, DayY(1), 49, DayY(1));
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].text, DayQuestion("verschoben"));
  EXPECT_EQ(platform.Messages()[0].caption, "Terminkalender - Drag & Drop");
  EXPECT_EQ(platform.Messages()[0].icon, MbIcon::kQuestion);
  EXPECT_EQ(platform.Messages()[0].buttons, MbButtons::kYesNo);
  // The moved day is the open day: the window shows it as it is now.
  EXPECT_EQ(window().Day().record.appointments[0].text.view(), "Neujahrsempfang");
  EXPECT_FALSE(OnDisk("01.01.96").slot(0).Filled());
  EXPECT_EQ(OnDisk("02.01.96").slot(0).text.view(), "Neujahrsempfang");
}

TEST_F(DayDragTest, CursorsAndCaptureFollowTheDragAndCtrlCountsOnlyAtItsStart) {
  Prepare(Day("10.01.96", {{"09:00", "Zahnarzt", "10:00", 0, 2}}));
  Start("10.01.96");
  ScriptedDialog p = Page(kPageTermine);
  platform.cursors.clear();
  p.MouseDown(kAppointmentIconX, AppointmentIconY(1));
  // The first move leaves the icon: the drag still starts where the button went down.
  p.MouseMove(kAppointmentIconX, 200, kModLeftButton);
  EXPECT_TRUE(p.Captured());
  p.MouseMove(DayX(12), DayY(12), kModLeftButton | kModControl);
  p.MouseUp(DayX(12), DayY(12), kModControl);
  EXPECT_FALSE(p.Captured());
  ASSERT_GE(platform.cursors.size(), 3u);
  EXPECT_EQ(platform.cursors[0], CursorShape::kDragMove);
  EXPECT_EQ(platform.cursors[1], CursorShape::kDragMove);
  EXPECT_EQ(platform.cursors.back(), CursorShape::kArrow);
  ASSERT_EQ(MessageTexts(), std::vector<std::string>{kMoveQuestion});

  DayBuffer target = OnDisk("12.01.96");
  EXPECT_EQ(target.slot(0).startTime.view(), "09:00");
  EXPECT_EQ(target.slot(0).text.view(), "Zahnarzt");
  EXPECT_EQ(target.slot(0).endTime.view(), "10:00");
  EXPECT_EQ(target.slot(0).level, 2);
  // The row is empty on the page, and the open day counts as changed: it is saved as moved.
  EXPECT_EQ(p.Text(100), "");
  EXPECT_EQ(p.Text(101), "");
  EXPECT_TRUE(window().DayChanged());
  EXPECT_TRUE(window().CloseRequest());
  EXPECT_FALSE(OnDisk("10.01.96").slot(0).Filled());
}

TEST_F(DayDragTest, WhiteAppointmentWithoutNoteMovedIsSavedWhenTheDayChanges) {
  Prepare(Day("10.01.96", {{"09:00", "Zahnarzt", ""}, {"11:00", "Post", ""}}));
  Start("10.01.96");
  DragAppointment(2, 11);
  // Moving on to another day saves the open day first.
  Page(kPageTermine).Click(DayX(11), DayY(11));
  DayBuffer source = OnDisk("10.01.96");
  EXPECT_EQ(source.slot(0).text.view(), "Zahnarzt");
  EXPECT_FALSE(source.slot(1).Filled());
  EXPECT_EQ(OnDisk("11.01.96").slot(0).text.view(), "Post");
}

TEST_F(DayDragTest, CopyKeepsTheSourceAndDeclinedQuestionChangesNothing) {
  Prepare(Day("10.01.96", {{"09:00", "Zahnarzt", ""}}));
  Start("10.01.96");
  platform.Answer(kIdNo);
  DragAppointment(1, 12, kModControl);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{kCopyQuestion});
  EXPECT_FALSE(OnDisk("12.01.96").slot(0).Filled());
  EXPECT_FALSE(window().DayChanged());

  platform.Answer(kIdYes);
  DragAppointment(1, 12, kModControl);
  EXPECT_EQ(OnDisk("12.01.96").slot(0).text.view(), "Zahnarzt");
  EXPECT_EQ(Page(kPageTermine).Text(101), "Zahnarzt");
  EXPECT_FALSE(window().DayChanged());
}

TEST_F(DayDragTest, FullTargetIsRefusedAndBothDaysStay) {
  std::vector<test::Slot> eight;
  for (int h = 8; h < 16; ++h)
    eight.push_back({(h < 10 ? "0" : "") + std::to_string(h) + ":00", "T", ""});
  Prepare(Day("12.01.96", eight));
  Prepare(Day("10.01.96", {{"17:00", "Sport", ""}}, {"Zeile"}));
  Start("10.01.96");
  DragAppointment(1, 12);
  ASSERT_EQ(platform.Messages().size(), 2u);
  EXPECT_EQ(platform.Messages()[1].text, kFull);
  EXPECT_EQ(platform.Messages()[1].caption, "Terminkalender");
  EXPECT_EQ(platform.Messages()[1].icon, MbIcon::kStop);
  EXPECT_EQ(Page(kPageTermine).Text(101), "Sport");
  EXPECT_FALSE(window().DayChanged());
  EXPECT_EQ(OnDisk("12.01.96").slot(7).startTime.view(), "15:00");

  // The lines of a day are full the same way, without a question.
  Prepare(Day("13.01.96", {}, {"1", "2", "3", "4", "5", "6", "7", "8"}));
  layer.files().LoadOrRebuildIndex();
  platform.ClearMessages();
  Page(kPageTermine).MouseDown(480, 150);  // the tab "mehr Termine"
  Drag(kPageMehr, kLineIconX, LineIconY(1), DayX(13), DayY(13));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{kFull});
  EXPECT_EQ(Page(kPageMehr).Text(200), "Zeile");
}

TEST_F(DayDragTest, MovedAppointmentTakesACopyOfItsNoteAndTheSourceNoteGoesWithTheSave) {
  PrepareNote(4, "Unterlagen mitbringen");
  Prepare(Day("10.01.96", {{"09:00", "Zahnarzt", "", 4}}));
  Start("10.01.96");
  DragAppointment(1, 12);
  uint16_t copy = OnDisk("12.01.96").slot(0).noteNumber;
  EXPECT_NE(copy, 0);
  EXPECT_NE(copy, 4);
  EXPECT_EQ(layer.files().notes().Load(copy), "Unterlagen mitbringen");
  EXPECT_EQ(window().Day().record.appointments[0].noteNumber, 0);
  EXPECT_TRUE(window().CloseRequest());
  EXPECT_EQ(layer.files().notes().Load(4), "");
  EXPECT_EQ(layer.files().notes().Load(copy), "Unterlagen mitbringen");
}

TEST_F(DayDragTest, CancelledCheckOfTheTargetFreesTheNoteCopy) {
  PrepareNote(4, "Unterlagen mitbringen");
  Prepare(Day("12.01.96", {{"09:00", "Besprechung", "12:00"}}));
  Prepare(Day("10.01.96", {{"10:00", "Zahnarzt", "", 4}}));
  Start("10.01.96");
  int overlaps = 0;
  platform.OnModal("DLG_KALKORR", [&overlaps](ScriptedDialog& d) {
    ++overlaps;
    d.Press(kCheckAbbruch);
  });
  DragAppointment(1, 12);
  EXPECT_EQ(overlaps, 1);
  DayBuffer target = OnDisk("12.01.96");
  EXPECT_EQ(target.slot(0).text.view(), "Besprechung");
  EXPECT_FALSE(target.slot(1).Filled());
  EXPECT_EQ(Page(kPageTermine).Text(101), "Zahnarzt");
  EXPECT_FALSE(window().DayChanged());
  // Only the note of the source is left in the file.
  int live = 0;
  for (uint16_t n = 1; n < 10; ++n) live += !layer.files().notes().Load(n).empty();
  EXPECT_EQ(live, 1);
  EXPECT_EQ(layer.files().notes().Load(4), "Unterlagen mitbringen");
}

TEST_F(DayDragTest, MovedLineIsSavedWithTheOpenDay) {
  Prepare(Day("10.01.96", {}, {"Geburtstag Tante", "Jahrestag"}));
  Start("10.01.96");
  Page(kPageTermine).MouseDown(480, 150);
  Drag(kPageMehr, kLineIconX, LineIconY(1), DayX(12), DayY(12));
  EXPECT_TRUE(platform.Messages().empty());  // lines move without a question
  EXPECT_EQ(OnDisk("12.01.96").lines[0].view(), "Geburtstag Tante");
  EXPECT_EQ(Page(kPageMehr).Text(200), "");
  EXPECT_TRUE(window().CloseRequest());
  DayBuffer source = OnDisk("10.01.96");
  EXPECT_EQ(source.lines[0].view(), "Jahrestag");
  EXPECT_EQ(source.lines[1].view(), "");
}

TEST_F(DayDragTest, WholeDayCopiedOverADayWithAppointmentsReplacesAllItsSlots) {
  PrepareNote(4, "Karten besorgen");
  PrepareNote(5, "alte Notiz");
  Prepare(Day("12.01.96", {{"08:00", "a", ""}, {"09:00", "b", "", 5}, {"10:00", "c", ""}},
              {"alte Zeile"}));
  Prepare(Day("10.01.96", {{"19:00", "Konzert", "", 4}, {"21:00", "Essen", ""}}));
  Start("10.01.96");
  // The open day's own copy icon, with Ctrl: a copy of the whole open day.
  Drag(kPageTermine, 400, 20, DayX(12), DayY(12), kModControl);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{DayQuestion("kopiert")});
  DayBuffer target = OnDisk("12.01.96");
  EXPECT_EQ(target.slot(0).text.view(), "Konzert");
  EXPECT_EQ(target.slot(1).text.view(), "Essen");
  for (int k = 2; k < kSlotsPerDay; ++k) EXPECT_FALSE(target.slot(k).Filled()) << k;
  EXPECT_EQ(target.lines[0].view(), "");
  uint16_t copy = target.slot(0).noteNumber;
  EXPECT_NE(copy, 4);
  EXPECT_EQ(layer.files().notes().Load(copy), "Karten besorgen");
  EXPECT_EQ(layer.files().notes().Load(5), "");  // the replaced appointment's note went
  EXPECT_EQ(OnDisk("10.01.96").slot(0).noteNumber, 4);
}

TEST_F(DayDragTest, GridDayCopiedOntoTheOpenDayIsShownAndKeptByTheNextSave) {
  PrepareNote(4, "Karten besorgen");
  Prepare(Day("03.01.96", {{"19:00", "Konzert", "", 4}}, {"Theaterkasse"}));
  Prepare(Day("10.01.96", {{"08:00", "alt", ""}}));
  Start("10.01.96");
  Drag(kPageTermine, DayX(3), DayY(3), DayX(10), DayY(10), kModControl);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{DayQuestion("kopiert")});
  // The window shows the copy: a save of the old day would overwrite it.
  EXPECT_EQ(Page(kPageTermine).Text(101), "Konzert");
  EXPECT_EQ(Page(kPageMehr).Text(200), "Theaterkasse");
  Page(kPageTermine).Fill(102, "22:00");
  EXPECT_TRUE(window().CloseRequest());
  DayBuffer open = OnDisk("10.01.96");
  EXPECT_EQ(open.slot(0).text.view(), "Konzert");
  EXPECT_EQ(open.slot(0).endTime.view(), "22:00");
  EXPECT_EQ(layer.files().notes().Load(open.slot(0).noteNumber), "Karten besorgen");
  EXPECT_EQ(OnDisk("03.01.96").slot(0).noteNumber, 4);
  EXPECT_EQ(layer.files().notes().Load(4), "Karten besorgen");
}

TEST_F(DayDragTest, WholeDayMovedSavesTheOpenDayFirstAndEmptiesTheSource) {
  Prepare(Day("10.01.96", {{"08:00", "Frühstück"_ansi, ""}}, {"Zeile"}));
  Start("10.01.96");
  Page(kPageTermine).Fill(101, "Brunch");
  Drag(kPageTermine, 400, 20, DayX(14), DayY(14));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{DayQuestion("verschoben")});
  DayBuffer target = OnDisk("14.01.96");
  EXPECT_EQ(target.slot(0).text.view(), "Brunch");
  EXPECT_EQ(target.lines[0].view(), "Zeile");
  IndexEntry entry;
  EXPECT_EQ(layer.files().index().Find("10.01.96", entry), -1);
  EXPECT_EQ(Page(kPageTermine).Text(101), "");
  EXPECT_FALSE(window().DayChanged());
  // The target turns grey in the grid.
  EXPECT_EQ(window().Grid().At(7, 2).colour, kGridHolidayEntries);  // a Sunday with entries
  EXPECT_EQ(window().Grid().At(3, 2).colour, kGridPlain);
}

TEST_F(DayDragTest, NothingHappensForADayOntoItselfOrAStartOnNothing) {
  Prepare(Day("02.01.96", {{"08:00", "a", ""}}));
  Start("10.01.96");
  Drag(kPageTermine, DayX(2) - 10, DayY(2), DayX(2) + 10, DayY(2));
  Drag(kPageTermine, 400, 20, DayX(10), DayY(10));
  Drag(kPageTermine, 200, 250, DayX(2), DayY(2));
  Drag(kPageTermine, DayX(2), DayY(2), DayX(3), DayY(3), kModShift);
  EXPECT_TRUE(platform.Messages().empty());
  EXPECT_EQ(OnDisk("02.01.96").slot(0).text.view(), "a");
  EXPECT_FALSE(OnDisk("03.01.96").slot(0).Filled());
}

}  // namespace
}  // namespace quend
