// The calendar window through the scripted platform: the zones of the pages at their window
// coordinates, the month grid as painted, the arrows, the tabs and the close chain with its
// save, and the calendar layer's commands.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "calendar/calendar_layer.h"
#include "calendar/calendar_note_dialog.h"
#include "calendar/calendar_paint.h"
#include "calendar/calendar_window.h"
#include "calendar/day_check.h"
#include "calendar_fixture.h"
#include "platform/ansi_text.h"
#include "shared/application.h"
#include "support/file_faults.h"
#include "support/scripted_platform.h"

namespace quend {
namespace {

using test::CanvasOp;
using test::CellX;
using test::CellY;
using test::Day;
using test::ScriptedDialog;
using test::ScriptedPlatform;

// The middle of the marker square and of the note icon of row k.
int RowY(int k) {
  // Row 1 gives 67 and row 3 gives 61 + 54 + 6 = 121, both well inside their zones, so that one y
  // serves for clicks on either column.
  return 61 + 27 * (k - 1) + 6;
}

class CalendarWindowTest : public test::CalendarTest {
 protected:
  // Only an exact rectangle matches, and the first such fill wins, whatever is painted over it
  // later. The pointer leads into ops, so the vector must outlive it and must not change; hence
  // callers keep the Paint() result in a variable.
  const CanvasOp* FillAt(const std::vector<CanvasOp>& ops, const Rect& r) {
    for (const auto& op : ops)
      if (op.kind == CanvasOp::Kind::kFill && op.rect == r) return &op;
    return nullptr;
  }
  // The fill behind grid cell (column, row).
  static Rect CellRect(int c, int r) { return {45 * c - 41, 17 * r + 307, 45 * c, 17 * r + 322}; }
};

TEST(MonthGridTest, CellsOfAMonthStartingOnMondayAndOfOneStartingOnSunday) {
  // 1 January 1996 was a Monday, 1 September 1996 a Sunday.
  MonthGrid jan = BuildMonthGrid(1, 1996, "", {}, {});
  // At(column, row) counts both from 1 with Monday as column 1. In January the 1st needs no
  // offset, so the 31st is 30 cells on: 30 / 7 = 4 gives row 5, 30 % 7 = 2 gives column 3. Cells
  // outside the month carry day 0.
  EXPECT_EQ(jan.At(1, 1).day, 1);
  EXPECT_EQ(jan.At(7, 1).day, 7);
  EXPECT_EQ(jan.At(7, 1).colour, kGridHoliday);  // a Sunday
  EXPECT_EQ(jan.At(1, 2).day, 8);
  EXPECT_EQ(jan.At(3, 5).day, 31);
  EXPECT_EQ(jan.At(4, 5).day, 0);

  MonthGrid sep = BuildMonthGrid(9, 1996, "", {}, {});
  EXPECT_EQ(sep.At(6, 1).day, 0);
  EXPECT_EQ(sep.At(7, 1).day, 1);
  EXPECT_EQ(sep.At(1, 2).day, 2);
  // Six empty cells come before Sunday the 1st, so the 30th is at offset 6 + 29 = 35, which is
  // column 1 of row 6.
  EXPECT_EQ(sep.At(1, 6).day, 30);  // the sixth row is needed

  // February of a leap year stops at the 29th.
  MonthGrid feb = BuildMonthGrid(2, 1996, "", {}, {});
  EXPECT_EQ(feb.At(4, 5).day, 29);
  EXPECT_EQ(feb.At(5, 5).day, 0);
}

TEST(MonthGridTest, ColourCodes) {
  auto entries = [](std::string_view d) {
    return d == "10.01.96" || d == "14.01.96" || d == "01.01.96";
  };
  auto holiday = [](std::string_view d) { return d == "01.01.96" || d == "06.01.96"; };
  // The entry dates are chosen as a working day (10th), a Sunday (14th) and a holiday on a Monday
  // (1st): the last two must come out in the same combined colour.
  MonthGrid g = BuildMonthGrid(1, 1996, "15.01.96", entries, holiday);
  EXPECT_EQ(g.At(3, 2).colour, kGridEntries);         // 10th, Wednesday with entries
  EXPECT_EQ(g.At(7, 2).colour, kGridHolidayEntries);  // 14th, Sunday with entries
  EXPECT_EQ(g.At(1, 1).colour, kGridHolidayEntries);  // New Year with entries
  EXPECT_EQ(g.At(6, 1).colour, kGridHoliday);         // 6th, a holiday without entries
  EXPECT_EQ(g.At(1, 3).colour, kGridToday);           // 15th
  EXPECT_EQ(g.At(2, 3).colour, kGridPlain);
  // Today on a Sunday is painted as a Sunday.
  EXPECT_EQ(BuildMonthGrid(1, 1996, "14.01.96", {}, {}).At(7, 2).colour, kGridHoliday);
}

TEST(MonthGridTest, Zones) {
  struct Case {
    int x, y;
    bool inGrid;
    int column, row;
  } cells[] = {
      {2, 330, true, 1, 1},   {46, 330, true, 1, 1},  {47, 330, true, 2, 1},
      {310, 424, true, 7, 6}, {20, 310, true, 1, 1},  // the weekday heads count as row 1
      {0, 330, true, 1, 1},   {20, 306, false, 0, 0}, {320, 330, false, 0, 0},
      {20, 440, false, 0, 0},
  };
  // The click zones are wider than the painted cells: the fill of column 1 covers x 4 to 45, yet x
  // 0, 2 and 46 still hit it and 47 starts column 2.
  for (const Case& c : cells) {
    int column = 0, row = 0;
    bool in = GridCellAt(c.x, c.y, column, row);
    EXPECT_EQ(in, c.inGrid) << c.x << "," << c.y;
    // Column and row are compared only for a hit; after a miss nothing is asked of them. Packed as
    // column * 10 + row, one check covers both, since row stays below 10.
    if (in) {
      EXPECT_EQ(column * 10 + row, c.column * 10 + c.row) << c.x << "," << c.y;
    }
  }
  // Two columns of six months: x 330 gives 1 to 6 from top to bottom, x 400 gives 7 to 12. The
  // strip above the first line still counts as that line (y 310), while below the last line the
  // answer is 0.
  EXPECT_EQ(MonthListAt(330, 325), 1);
  EXPECT_EQ(MonthListAt(330, 310), 1);
  EXPECT_EQ(MonthListAt(400, 325), 7);
  EXPECT_EQ(MonthListAt(464, 410), 12);
  EXPECT_EQ(MonthListAt(330, 420), 0);
  EXPECT_EQ(MonthListAt(470, 330), 0);

  // Three kinds of answer: 1 to 3 for a tab, 0 inside the tab strip but in the gap between two
  // tabs, and -1 left of the strip, so a caller can tell a gap from a spot outside.
  EXPECT_EQ(TabAt(473, 2), 1);
  EXPECT_EQ(TabAt(490, 103), 0);
  EXPECT_EQ(TabAt(490, 104), 2);
  EXPECT_EQ(TabAt(490, 302), 3);
  EXPECT_EQ(TabAt(472, 50), -1);

  // The squares are 13 pixels high at a distance of 27, with both edges included: row 1 takes y 60
  // to 72, row 8 takes 60 + 7 * 27 = 249 to 261. The 14 pixels between two squares belong to no
  // row.
  EXPECT_EQ(MarkerRowAt(11, 60), 1);
  EXPECT_EQ(MarkerRowAt(23, 72), 1);
  EXPECT_EQ(MarkerRowAt(15, 73), 0);  // between the squares
  EXPECT_EQ(MarkerRowAt(15, 261), 8);
  EXPECT_EQ(MarkerRowAt(15, 262), 0);
  EXPECT_EQ(MarkerRowAt(24, 65), 0);
  EXPECT_EQ(NoteRowAt(411, 59), 1);
  EXPECT_EQ(NoteRowAt(426, 78), 1);
  EXPECT_EQ(NoteRowAt(420, 57), 0);  // above the first row's zone
  EXPECT_EQ(NoteRowAt(420, 265), 8);
}

TEST(CalendarPagesTest, FieldsTakeTheirLimitsFromTheDay) {
  for (int p = 0; p < kCalendarPages; ++p)
    EXPECT_TRUE(CalendarPageFields(p).Mismatches(CalendarPageTemplate(p)).empty()) << p;
  // Each appointment row takes three fields from 100 on, start, text and end, so row 8 begins at
  // 100 + 7 * 3 = 121. The extra lines on page kPageMehr are 200 and up, one field each.
  const DialogTemplate& termine = CalendarPageTemplate(kPageTermine);
  EXPECT_EQ(termine.Find(121)->limit, 5);   // start time of row 8
  EXPECT_EQ(termine.Find(122)->limit, 40);  // its text
  EXPECT_EQ(CalendarPageTemplate(kPageMehr).Find(207)->limit, 100);
}

TEST_F(CalendarWindowTest, OpenShowsTodayOnPageTermineWithItsFields) {
  Prepare(Day("15.01.96", {{"09:00", "Zahnarzt", "10:00"}}, {"Geburtstag Tante"}));
  Start();
  EXPECT_EQ(Command(kCalendarShow), 0);
  ASSERT_TRUE(window().IsOpen());
  EXPECT_EQ(window().State(kPageTermine), kPageShown);
  EXPECT_EQ(window().State(kPageMehr), kPageHidden);
  EXPECT_EQ(window().State(kPageUebersicht), kPageHidden);
  EXPECT_TRUE(Page(kPageTermine).Shown());
  EXPECT_FALSE(Page(kPageMehr).Shown());
  EXPECT_EQ(Page(kPageTermine).Text(100), "09:00");
  EXPECT_EQ(Page(kPageTermine).Text(101), "Zahnarzt");
  EXPECT_EQ(Page(kPageTermine).Text(102), "10:00");
  EXPECT_EQ(Page(kPageMehr).Text(200), "Geburtstag Tante");
  EXPECT_EQ(Page(kPageTermine).Focused(), 100);
  EXPECT_EQ(Page(kPageMehr).Focused(), 200);
  // Centred on the 1024 x 768 screen.
  EXPECT_EQ(window().Page(kPageTermine).NormalPlacement().left, 512 - 249);
  EXPECT_EQ(window().Page(kPageTermine).NormalPlacement().top, 384 - 224);

  auto ops = Page(kPageTermine).Paint();
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops.front().kind, CanvasOp::Kind::kPicture);
  EXPECT_EQ(ops.front().text, "TERMIN_BMP1");
  bool caption = false, month = false, year = false;
  for (const auto& op : ops) {
    if (op.kind != CanvasOp::Kind::kText) continue;
    if (op.text == "15. Januar 1996") {
      caption = true;
      // The text is centred with 13 pixels per character and a half length rounded down: 15
      // characters give 15 / 2 = 7, so x = 250 - 91 = 159.
      EXPECT_EQ(op.x, 250 - 7 * 13);
      EXPECT_EQ(op.y, 8);
      EXPECT_EQ(op.font, kCaptionFont);
    }
    // The y value picks the heading of the grid, because other texts on the page can read the
    // same. "Januar" is centred on 160 by the same rule, 6 / 2 = 3 characters to the left; the
    // year begins at a fixed x.
    if (op.text == "Januar" && op.y == 278) month = op.x == 160 - 3 * 13;
    if (op.text == "1996" && op.y == 278) year = op.x == 369;
  }
  EXPECT_TRUE(caption);
  EXPECT_TRUE(month);
  EXPECT_TRUE(year);
}

TEST_F(CalendarWindowTest, GridDayWithOnlyExtraLinesIsGreyAndTodayNavy) {
  Prepare(Day("10.01.96", {}, {"nur eine Zeile"}));
  Start();
  Open("15.01.96");
  auto ops = Page(kPageTermine).Paint();
  // The 10th is a Wednesday in the second row.
  const CanvasOp* grey = FillAt(ops, CellRect(3, 2));
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(grey->color, kLightGrey);
  const CanvasOp* today = FillAt(ops, CellRect(1, 3));
  ASSERT_NE(today, nullptr);
  EXPECT_EQ(today->color, kNavy);
  const CanvasOp* plain = FillAt(ops, CellRect(2, 2));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->color, kWhite);
  // The day number goes on the cell in two digits, in the grid font, black on grey.
  bool drawn = false;
  // The colours of a text come from the last kTextColors operation before it, so the loop
  // remembers that one while it follows the paint order.
  CanvasOp colours;
  for (const auto& op : ops) {
    if (op.kind == CanvasOp::Kind::kTextColors) colours = op;
    // The number begins 12 pixels right of and 1 below the corner of its fill: cell (3, 2) starts
    // at 94, 341, the text at 106, 342. The x test keeps out a "10" painted elsewhere.
    if (op.kind == CanvasOp::Kind::kText && op.text == "10" && op.x == 45 * 3 - 29) {
      drawn = op.y == 17 * 2 + 308 && op.font == kGridFont && colours.color == kBlack &&
              colours.opaque && colours.background == kLightGrey;
    }
  }
  EXPECT_TRUE(drawn);
}

TEST_F(CalendarWindowTest, GridClicksOpenTheDayAndSkipEmptyCells) {
  Start();
  Open("15.01.96");
  // January 1996: the 1st in column 1, row 1.
  Page(kPageTermine).Click(CellX(1), CellY(1));
  EXPECT_EQ(window().Day().date(), "01.01.96");
  // To September, which starts on a Sunday: its first cell is empty.
  Page(kPageTermine).Click(340, 322 + 15 * 2 + 5);  // "September", second column row 3
  // At y 357 the click meets the third line of the month list: month 3 in the left column, 3 + 6 =
  // 9 in the right one at x 400.
  EXPECT_EQ(window().Day().shownMonth, 3);
  Page(kPageTermine).Click(400, 322 + 15 * 2 + 5);
  ASSERT_EQ(window().Day().shownMonth, 9);
  EXPECT_EQ(window().Day().date(), "01.01.96");  // the open day stays until a day is chosen
  // Cleared so that the check below sees only what the click on the empty cell causes: the day
  // stays and nothing is repainted.
  platform.invalidated.clear();
  Page(kPageTermine).Click(CellX(1), CellY(1));
  EXPECT_EQ(window().Day().date(), "01.01.96");
  EXPECT_TRUE(platform.invalidated.empty());
  Page(kPageTermine).Click(CellX(7), CellY(1));
  EXPECT_EQ(window().Day().date(), "01.09.96");
  Page(kPageTermine).Click(CellX(1), CellY(2));
  EXPECT_EQ(window().Day().date(), "02.09.96");
  EXPECT_FALSE(platform.invalidated.empty());
  // A release above the panel does nothing.
  Page(kPageTermine).Click(CellX(3), 300);
  EXPECT_EQ(window().Day().date(), "02.09.96");
}

TEST_F(CalendarWindowTest, GridClickSavesTheChangedDayFirst) {
  Start();
  Open("15.01.96");
  Page(kPageTermine).Fill(100, "08:05");
  Page(kPageTermine).Fill(101, "Bäcker"_ansi);
  Page(kPageTermine).Click(CellX(2), CellY(3));  // the 16th
  EXPECT_EQ(window().Day().date(), "16.01.96");
  DayBuffer saved = OnDisk("15.01.96");
  EXPECT_EQ(saved.slot(0).startTime, "08:05");
  EXPECT_EQ(saved.slot(0).text, "Bäcker"_ansi);
  EXPECT_EQ(Page(kPageTermine).Text(100), "");
  // Back again: the fields show the day as saved.
  Page(kPageTermine).Click(CellX(1), CellY(3));
  EXPECT_EQ(Page(kPageTermine).Text(100), "08:05");
}

TEST_F(CalendarWindowTest, FourClicksOnAMarkerSquareBringItBackToWhite) {
  Start();
  Open("15.01.96");
  // Level 0 is white, 1 green, 2 yellow, 3 red, and after that it wraps: (3 + 1) % 4 = 0.
  const Color expected[] = {kGreen, kYellow, kRed, kWhite};
  for (int i = 0; i < 4; ++i) {
    // Emptied in each round, otherwise the area left by the previous click would satisfy the
    // check.
    platform.invalidated.clear();
    Page(kPageTermine).MouseDown(17, RowY(3));
    EXPECT_EQ(window().Day().record.appointments[2].level, (i + 1) % 4);
    ASSERT_FALSE(platform.invalidated.empty());
    EXPECT_EQ(platform.invalidated.back().second, kMarkerArea);
    const std::vector<CanvasOp> ops = Page(kPageTermine).Paint();
    const CanvasOp* square = FillAt(ops, Rect{11, 115, 23, 127});
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->color, expected[i]);
    // Black pips over the square tell the level without its colour: one per level.
    int pips = 0;
    // Comparing addresses selects the operations painted after the square. It works because op is
    // a reference into the same vector that square points into; a copy of op would break it.
    for (const CanvasOp& op : ops)
      if (&op > square && op.kind == CanvasOp::Kind::kFill && op.color == kBlack &&
          op.rect.left >= 11 && op.rect.right <= 23 && op.rect.top >= 115 && op.rect.bottom <= 127)
        ++pips;
    EXPECT_EQ(pips, (i + 1) % 4);
  }
  EXPECT_EQ(window().Day().record.appointments[1].level, 0);
  // The marker column answers only on page "Termine".
  ScriptedDialog mehr = Page(kPageMehr);
  mehr.MouseDown(17, RowY(3));
  EXPECT_EQ(window().Day().record.appointments[2].level, 0);
}

TEST_F(CalendarWindowTest, MarkerChangeAloneCountsAsChange) {
  Prepare(Day("15.01.96", {{"09:00", "Zahnarzt", "10:00"}}));
  Start();
  Open("15.01.96");
  EXPECT_FALSE(window().DayChanged());
  Page(kPageTermine).MouseDown(17, RowY(1));
  EXPECT_TRUE(window().DayChanged());
  // The tab switch is what saves here. The fields were not touched, so the level reaches the disk
  // only if the marker counts as a change.
  Page(kPageTermine).MouseDown(480, 150);  // tab "mehr Termine"
  EXPECT_EQ(OnDisk("15.01.96").slot(0).level, 1);
  EXPECT_FALSE(window().DayChanged());
}

TEST_F(CalendarWindowTest, NoteIconOpensTheNoteAndShowsItFull) {
  Prepare(Day("15.01.96", {{"09:00", "Zahnarzt", "10:00"}}));
  Start();
  Open("15.01.96");
  platform.OnModal("DLG_BEMERKUNG", [](ScriptedDialog& d) {
    d.Fill(kNoteText, "Karteikarte mitbringen");
    d.Press(kNoteSichern);
  });
  Page(kPageTermine).MouseDown(418, 57 + 10);
  ASSERT_EQ(platform.ModalsRun().size(), 1u);
  // Zero stands for no note. The appointment record keeps just the number, the text goes to the
  // notes file, so both are checked separately after closing.
  uint16_t number = window().Day().record.appointments[0].noteNumber;
  EXPECT_NE(number, 0);
  bool full = false;
  // Each matching picture overwrites the result, so full holds only if the last one is at row 1,
  // the one row with a note.
  for (const auto& op : Page(kPageTermine).Paint())
    if (op.kind == CanvasOp::Kind::kPicture && op.text == "BEMERKUNG_VOLL")
      full = op.x == 411 && op.y == 57;
  EXPECT_TRUE(full);
  EXPECT_EQ(layer.window()->CloseRequest(), true);
  EXPECT_EQ(OnDisk("15.01.96").slot(0).noteNumber, number);
  EXPECT_EQ(layer.files().notes().Load(number), "Karteikarte mitbringen");
}

TEST_F(CalendarWindowTest, ArrowsStopAtTheirLimits) {
  Start();
  Open("15.01.96");
  ScriptedDialog p = Page(kPageUebersicht);  // the arrows answer on every page
  p.Press(kPreviousMonth);
  EXPECT_EQ(window().Day().shownMonth, 1);
  for (int i = 0; i < 14; ++i) p.Press(kNextMonth);
  EXPECT_EQ(window().Day().shownMonth, 12);
  ASSERT_FALSE(platform.invalidated.empty());
  EXPECT_EQ(platform.invalidated.back().second, kNavigationArea);
  // From 1996 a hundred steps would lead to 2096 and are held at 2079; a hundred back from there
  // would lead to 1979 and are held at 1987.
  for (int i = 0; i < 100; ++i) p.Press(kNextYear);
  EXPECT_EQ(window().Day().shownYear, 2079);
  for (int i = 0; i < 100; ++i) p.Press(kPreviousYear);
  EXPECT_EQ(window().Day().shownYear, 1987);
  // December 1987 as painted: the grid follows the arrows.
  bool year = false;
  for (const auto& op : Page(kPageTermine).Paint())
    if (op.kind == CanvasOp::Kind::kText && op.y == 278 && op.x == 369) year = op.text == "1987";
  EXPECT_TRUE(year);
  // The last year that reads back as itself: 31 December 2079 was a Sunday.
  for (int i = 0; i < 100; ++i) p.Press(kNextYear);
  EXPECT_EQ(window().Grid().At(7, 5).day, 31);
  // The arrows move just shownMonth and shownYear; the open day is a separate value and stays as
  // it was.
  EXPECT_EQ(window().Day().date(), "15.01.96");
}

TEST_F(CalendarWindowTest, TabSwitchSavesUnsavedChanges) {
  Start();
  Open("15.01.96");
  Page(kPageTermine).Fill(100, "10:00");
  Page(kPageTermine).Fill(101, "Friseur");
  Page(kPageTermine).MouseDown(485, 150);
  EXPECT_EQ(window().State(kPageMehr), kPageShown);
  EXPECT_EQ(window().State(kPageTermine), kPageHidden);
  EXPECT_TRUE(Page(kPageMehr).Shown());
  EXPECT_FALSE(Page(kPageTermine).Shown());
  EXPECT_EQ(OnDisk("15.01.96").slot(0).text, "Friseur");

  // Typed into the fourth line and saved as the first: after the save the fields are filled again
  // from the packed day, so field 200 shows it.
  Page(kPageMehr).Fill(203, "Hochzeitstag");
  Page(kPageMehr).MouseDown(485, 250);  // "Übersicht"
  EXPECT_EQ(window().State(kPageUebersicht), kPageShown);
  EXPECT_EQ(window().State(kPageMehr), kPageHidden);
  // The check packs the lines.
  EXPECT_EQ(OnDisk("15.01.96").lines[0], "Hochzeitstag");
  EXPECT_EQ(Page(kPageMehr).Text(200), "Hochzeitstag");
  // The gap between the tabs does nothing.
  Page(kPageUebersicht).MouseDown(485, 103);
  EXPECT_EQ(window().State(kPageUebersicht), kPageShown);
}

TEST_F(CalendarWindowTest, CancelledCheckKeepsThePage) {
  Start();
  Open("15.01.96");
  Page(kPageTermine).Fill(100, "11:00");
  Page(kPageTermine).Fill(101, "Besprechung");
  Page(kPageTermine).Fill(102, "10:00");  // ends before it starts
  // Registered before the click, since the dialog runs inside MouseDown. Cancelling it makes the
  // save fail, and the tab switch depends on that save.
  platform.OnModal("DLG_KALDAUER", [](ScriptedDialog& d) { d.Press(kCheckAbbruch); });
  Page(kPageTermine).MouseDown(485, 150);
  EXPECT_EQ(window().State(kPageTermine), kPageShown);
  EXPECT_EQ(window().State(kPageMehr), kPageHidden);
  EXPECT_FALSE(OnDisk("15.01.96").slot(0).Filled());
  // The fields keep what was typed, with the cancelled end time cleared.
  EXPECT_EQ(Page(kPageTermine).Text(101), "Besprechung");
  EXPECT_EQ(Page(kPageTermine).Text(102), "");
  EXPECT_TRUE(window().DayChanged());
}

TEST_F(CalendarWindowTest, CancelledOverlapKeepsLevelsWithTheirRows) {
  Start();
  Open("15.01.96");
  Page(kPageTermine).Fill(100, "14:00");
  Page(kPageTermine).Fill(101, "spaeter");
  Page(kPageTermine).Fill(102, "15:00");
  Page(kPageTermine).Fill(103, "09:00");
  Page(kPageTermine).Fill(104, "frueher");
  Page(kPageTermine).Fill(105, "14:30");      // runs into the later one
  Page(kPageTermine).MouseDown(17, RowY(1));  // "spaeter" green
  platform.OnModal("DLG_KALKORR", [](ScriptedDialog& d) { d.Press(kCheckAbbruch); });
  Page(kPageTermine).MouseDown(485, 150);
  ASSERT_EQ(window().State(kPageTermine), kPageShown);
  // The check sorted the day: the fields follow, so the green marker stays with its text.
  EXPECT_EQ(Page(kPageTermine).Text(101), "frueher");
  EXPECT_EQ(Page(kPageTermine).Text(104), "spaeter");
  // Sorting by start time puts 09:00 into record 0 and 14:00 into record 1. If the fields kept the
  // typed order, the green level at index 1 would stand beside "frueher".
  EXPECT_EQ(window().Day().record.appointments[1].level, 1);
}

TEST_F(CalendarWindowTest, CloseRequestSavesOnceAndClosesAllPages) {
  Start();
  EXPECT_EQ(Command(kCloseRequest), 0);  // nothing open
  Open("15.01.96");
  Page(kPageTermine).Fill(100, "10:00");
  Page(kPageTermine).Fill(101, "Friseur");
  Page(kPageTermine).MouseDown(485, 150);
  Page(kPageMehr).Fill(200, "Namenstag");
  // Closing the shown page "mehr Termine" closes the chain.
  Page(kPageMehr).Close();
  EXPECT_FALSE(window().IsOpen());
  for (int p = 0; p < kCalendarPages; ++p) EXPECT_EQ(window().State(p), kPageClosed);
  DayBuffer saved = OnDisk("15.01.96");
  EXPECT_EQ(saved.slot(0).text, "Friseur");
  EXPECT_EQ(saved.lines[0], "Namenstag");
  EXPECT_EQ(platform.FindOpen("bordlg_monat"), nullptr);
  EXPECT_EQ(platform.FindOpen("bordlg_monat2"), nullptr);
  EXPECT_EQ(platform.FindOpen("bordlg_monat3"), nullptr);
  // And it opens again.
  EXPECT_EQ(Command(kCalendarShow), 0);
  EXPECT_EQ(Page(kPageMehr).Text(200), "Namenstag");
}

TEST_F(CalendarWindowTest, CloseRequestAnswersNonzeroWhileTheCheckIsCancelled) {
  Start();
  Open("15.01.96");
  Page(kPageTermine).MouseDown(485, 250);  // "Übersicht" shown
  Page(kPageUebersicht).MouseDown(485, 50);
  Page(kPageTermine).Fill(100, "11:00");
  Page(kPageTermine).Fill(102, "10:00");
  platform.OnModal("DLG_KALDAUER", [](ScriptedDialog& d) { d.Press(kCheckAbbruch); });
  EXPECT_EQ(Command(kCloseRequest), -1);
  EXPECT_TRUE(window().IsOpen());
  EXPECT_EQ(window().State(kPageTermine), kPageShown);
  EXPECT_EQ(window().State(kPageMehr), kPageHidden);
  EXPECT_EQ(window().State(kPageUebersicht), kPageHidden);
  EXPECT_EQ(platform.ModalsRun().size(), 1u);
  // The desk asks every window before the books: one correction dialog for the whole round.
  platform.OnModal("DLG_KALDAUER", [](ScriptedDialog& d) { d.Press(kCheckAbbruch); });
  // The cancelled check cleared the end time, so the bad value must be typed again to provoke a
  // second dialog.
  Page(kPageTermine).Fill(102, "10:00");
  // The three answers are not looked at. What counts is that these calls and the command after
  // them raise the number of dialogs only from 1 to 2.
  for (int p = 0; p < kCalendarPages; ++p) window().Page(p).CanClose();
  EXPECT_EQ(Command(kCloseRequest), -1);
  EXPECT_EQ(platform.ModalsRun().size(), 2u);
  EXPECT_TRUE(window().IsOpen());
  // Corrected, the next request closes.
  Page(kPageTermine).Fill(102, "12:00");
  EXPECT_EQ(Command(kCloseRequest), 0);
  EXPECT_FALSE(window().IsOpen());
  EXPECT_EQ(OnDisk("15.01.96").slot(0).endTime, "12:00");
}

TEST_F(CalendarWindowTest, FailedWriteKeepsTheWindowAndTheInput) {
  Start();
  Open("15.01.96");
  Page(kPageTermine).Fill(100, "10:00");
  Page(kPageTermine).Fill(101, "Friseur");
  // kalend.dat can no longer be opened.
  ASSERT_EQ(unlink(dir.File(kKalendFile).c_str()), 0);
  // A directory under the file's name makes any attempt to open it for writing fail, also for
  // root, whom missing permission bits would not stop.
  ASSERT_EQ(mkdir(dir.File(kKalendFile).c_str(), 0700), 0);
  Page(kPageTermine).MouseDown(485, 150);
  EXPECT_EQ(window().State(kPageTermine), kPageShown);
  ASSERT_FALSE(platform.Messages().empty());
  EXPECT_NE(platform.Messages().back().text.find("KALEND.DAT konnte nicht geschrieben werden"),
            std::string::npos);
  EXPECT_EQ(Page(kPageTermine).Text(101), "Friseur");
  EXPECT_TRUE(window().DayChanged());
  EXPECT_EQ(Command(kCloseRequest), -1);
  EXPECT_TRUE(window().IsOpen());
  // The disk is back: the next attempt writes the day.
  ASSERT_EQ(rmdir(dir.File(kKalendFile).c_str()), 0);
  dir.Write(kKalendFile, "");
  // The user quits again: the desk asks the shown page, then the book.
  EXPECT_TRUE(window().Page(kPageTermine).CanClose());
  EXPECT_EQ(Command(kCloseRequest), 0);
  EXPECT_EQ(OnDisk("15.01.96").slot(0).text, "Friseur");
}

TEST_F(CalendarWindowTest, TodayButtonSavesAndReopensAtToday) {
  Start();
  Open("03.02.96");
  Page(kPageTermine).Fill(100, "07:00");
  Page(kPageTermine).Fill(101, "Frühstück"_ansi);
  Page(kPageTermine).Press(kToday);
  ASSERT_TRUE(window().IsOpen());
  // Today is 15.01.96 by the fixture's clock, so the button changes both the day and the shown
  // month, after 03.02.96 has been saved.
  EXPECT_EQ(window().Day().date(), "15.01.96");
  EXPECT_EQ(window().Day().shownMonth, 1);
  EXPECT_EQ(window().State(kPageTermine), kPageShown);
  EXPECT_EQ(OnDisk("03.02.96").slot(0).text, "Frühstück"_ansi);
}

TEST_F(CalendarWindowTest, LayerReadsItsSettingsAndClearsItsRequests) {
  // Written before Start, because the layer takes its lead times when it starts. The green parts
  // add up to 1 * 1440 + 2 * 60 + 3 = 1563 minutes; the other colours keep their defaults of 30
  // minutes, 1 day and 2 days.
  ASSERT_TRUE(ini.WriteString("Kalender", "Alarm_gruen_d", "1"));
  ASSERT_TRUE(ini.WriteString("Kalender", "Alarm_gruen_h", "2"));
  ASSERT_TRUE(ini.WriteString("Kalender", "Alarm_gruen_min", "3"));
  ASSERT_TRUE(ini.WriteString("Kalender", "Erinnerung", "9"));
  ASSERT_TRUE(ini.WriteString("Kalender", "Termindauer", "45"));
  Start();
  EXPECT_EQ(layer.LeadTime(0), 30u);
  EXPECT_EQ(layer.LeadTime(1), 1440u + 120u + 3u);
  EXPECT_EQ(layer.LeadTime(2), 1440u);
  EXPECT_EQ(layer.LeadTime(3), 2880u);
  EXPECT_EQ(layer.ReminderRepeat(), 9);
  EXPECT_EQ(layer.StandardDuration(), 45);

  ExchangeRecord r;
  // A request for another addressee must stay posted; only one for the calendar is taken and reset
  // to kExchangeNobody.
  PostExchange(r, kExchangeCardIndex, kExchangeMail, 1);
  layer.HandleExchange(r, app);
  EXPECT_EQ(r.addressee, kExchangeCardIndex);
  PostExchange(r, kExchangeCalendar, kExchangeMail, 15);
  layer.HandleExchange(r, app);
  EXPECT_EQ(r.addressee, kExchangeNobody);
  EXPECT_EQ(Command(kCalendarSearch), 0);
  EXPECT_EQ(Command(kCalendarSettings), 0);
  EXPECT_EQ(platform.ModalsRun(), (std::vector<std::string>{"DLG_KALSUCH", "DLG_KALEINSTELL"}));
}

TEST_F(CalendarWindowTest, SecondStartReadsTheIndexOfTheFirst) {
  Start();
  Open("15.01.96");
  Page(kPageTermine).Fill(100, "10:00");
  Page(kPageTermine).Fill(101, "Friseur");
  ASSERT_EQ(Command(kCloseRequest), 0);
  // End leaves the index file behind for the next start. The day is saved before it, otherwise the
  // index would lack 15.01.96.
  layer.End(app);
  ASSERT_TRUE(dir.Exists(kIndexFile));

  CalendarLayer second;
  second.Start(app);
  EXPECT_FALSE(dir.Exists(kIndexFile));  // read, then removed until the next end
  IndexEntry entry;
  EXPECT_EQ(second.files().index().Find("15.01.96", entry), 0);
  EXPECT_EQ(entry.recordNumber, 1);
  second.window()->OpenAtDate("15.01.96");
  EXPECT_EQ(ScriptedDialog(second.window()->Page(kPageTermine)).Text(101), "Friseur");
  ASSERT_TRUE(second.window()->CloseRequest());
  second.End(app);
}

}  // namespace
}  // namespace quend

namespace quend {
namespace {

TEST_F(CalendarWindowTest, FailedDefragmentationAtStartIsTold) {
  Prepare(Day("15.01.96", {{"09:00", "Zahnarzt", ""}}));
  Prepare(Day("16.01.96", {}));  // nothing: no record
  {
    // The block ends the life of files before the layer starts on the same directory. Writing
    // 17.01.96 and then the same day empty leaves a free record, which gives the start something
    // to defragment.
    CalendarFiles files(dir.path());
    files.LoadOrRebuildIndex();
    ASSERT_TRUE(files.WriteDay(Day("17.01.96", {{"10:00", "weg", ""}})).ok());
    ASSERT_TRUE(files.WriteDay(Day("17.01.96", {})).ok());  // a free record
  }
  test::FileFaults full;
  full.FailAt(1, ENOSPC, true);
  layer.Start(app);
  bool told = false;
  for (const auto& m : platform.Messages()) {
    told = told || m.text.find("Der Kalender wurde nicht defragmentiert.") != std::string::npos;
  }
  EXPECT_TRUE(told);
  EXPECT_EQ(OnDisk("15.01.96").slot(0).text, "Zahnarzt");
}

}  // namespace
}  // namespace quend

namespace quend {
namespace {

TEST_F(CalendarWindowTest, ADayThatCouldNotBeReadIsNeverWritten) {
  Prepare(Day("15.01.96", {{"09:00", "Zahnarzt", "", 0}}, {"Geburtstag"}));
  Start();
  // The full content is kept to be put back later and to compare byte for byte at the end.
  const std::string stored = dir.Read(kKalendFile);
  // kalend.dat cannot be read while the day is opened.
  ASSERT_EQ(std::remove(dir.File(kKalendFile).c_str()), 0);
  ASSERT_EQ(mkdir(dir.File(kKalendFile).c_str(), 0755), 0);
  Open("15.01.96");
  ASSERT_EQ(platform.Messages().size(), 1u);
  ASSERT_EQ(rmdir(dir.File(kKalendFile).c_str()), 0);
  dir.Write(kKalendFile, stored);
  Page(kPageTermine).Fill(100, "10:00");
  Page(kPageTermine).Fill(101, "leer gezeigt");
  // The fields came up empty because the read failed, so writing them would replace Zahnarzt and
  // Geburtstag with the typed text. SaveDay refuses and reports it instead.
  EXPECT_EQ(window().SaveDay(), -1);
  EXPECT_EQ(platform.Messages().size(), 2u);  // told, not written
  // Closing goes through although the input is not saved, unlike after a failed write, where the
  // close is refused.
  EXPECT_TRUE(window().CloseRequest());
  EXPECT_EQ(dir.Read(kKalendFile), stored);
  EXPECT_EQ(OnDisk("15.01.96").slot(0).text, "Zahnarzt");
  EXPECT_EQ(OnDisk("15.01.96").lines[0], "Geburtstag");
}

}  // namespace
}  // namespace quend
