// The page "Übersicht" through the scripted platform: the bars at the page's coordinates, their
// patterns, the neighbours' rows and labels, and the bubble help after a rest over a bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/bubble_help.h"
#include "calendar/calendar_paint.h"
#include "calendar/overview_page.h"
#include "platform/ansi_text.h"
#include "calendar_fixture.h"

namespace quend {
namespace {

using test::CanvasOp;
using test::Day;
using test::ScriptedDialog;

std::vector<CanvasOp> Patterns(const std::vector<CanvasOp>& ops) {
  std::vector<CanvasOp> out;
  for (const auto& op : ops)
    if (op.kind == CanvasOp::Kind::kPattern) out.push_back(op);
  return out;
}

class OverviewTest : public test::CalendarTest {
 protected:
  ScriptedDialog Overview() { return Page(kPageUebersicht); }
  void ShowOverview() { Page(window().ShownPage()).MouseDown(480, 250); }
  // Rests the mouse at a point of the page until the bubble's timer fires.
  void RestAt(int x, int y) {
    Overview().MouseMove(x, y);
    EXPECT_TRUE(platform.TimerSet(window().Page(kPageUebersicht), BubbleHelp::kTimer));
    platform.TickTimers();
  }
  Dialog* BubbleWindow() { return platform.FindOpen("BUBBLE_HELP"); }
  bool BubbleShown() { return BubbleWindow() && BubbleWindow()->IsShown(); }
};

TEST(OverviewScaleTest, PositionsAndPatternNames) {
  EXPECT_EQ(OpenDayX("00:00"), 21);
  EXPECT_EQ(OpenDayX("11:30"), 434);
  EXPECT_EQ(OpenDayX("13:00"), 489);
  EXPECT_EQ(OpenDayX("12:59"), 21 + 36 * 12 + 34);
  EXPECT_EQ(NeighbourX("11:30"), 21 + 198 + 8);
  EXPECT_EQ(NeighbourX("23:59"), 21 + 414 + 17);
  EXPECT_EQ(BarPattern(0, 1), "KAL1_1");
  EXPECT_EQ(BarPattern(3, 4), "KAL4_4");
  EXPECT_EQ(BarPattern(4, 1), "");
}

TEST_F(OverviewTest, BarAcrossNoonIsSplitAndItsBubbleAnswersOverTheAfternoonPart) {
  Prepare(Day("10.01.96", {{"11:30", "Mittagessen", "13:00", 0, 1}}));
  Start("10.01.96");
  ShowOverview();
  ASSERT_EQ(window().ShownPage(), kPageUebersicht);
  auto ops = Overview().Paint();
  EXPECT_EQ(ops.front().text, "TERMIN_BMP3");
  auto bars = Patterns(ops);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].rect, (Rect{434, 124, 453, 145}));
  EXPECT_EQ(bars[1].rect, (Rect{21, 166, 56, 187}));
  EXPECT_EQ(bars[0].text, "KAL2_1");
  const OverviewBar& bar = window().Overview().Bar(kOverviewOpenRow, 1);
  EXPECT_TRUE(bar.valid);
  EXPECT_EQ(bar.rect, (Rect{21, 166, 56, 187}));
  EXPECT_EQ(bar.text, "11:30 Mittagessen 13:00");

  RestAt(440, 130);
  EXPECT_FALSE(BubbleShown());
  RestAt(30, 170);
  ASSERT_TRUE(BubbleShown());
  EXPECT_EQ(window().Bubble().Text(), "11:30 Mittagessen 13:00");
  // Beside the cursor: the page's client plus the position plus 5.
  Rect at = BubbleWindow()->NormalPlacement();
  Rect page = window().Page(kPageUebersicht).NormalPlacement();
  EXPECT_EQ(at.left, page.left + 35);
  EXPECT_EQ(at.top, page.top + 175);
  std::vector<std::string> texts;
  for (const auto& op : ScriptedDialog(*BubbleWindow()).Paint())
    if (op.kind == CanvasOp::Kind::kText) texts.push_back(op.text);
  EXPECT_EQ(texts, std::vector<std::string>{"11:30 Mittagessen 13:00"});

  // A move hides it; after the next rest it is back.
  Overview().MouseMove(31, 170);
  EXPECT_FALSE(BubbleShown());
  platform.TickTimers();
  EXPECT_TRUE(BubbleShown());
  // It goes when the mouse leaves the program's windows, and a press or a button hides it.
  platform.mouseElsewhere = true;
  platform.TickTimers();
  EXPECT_FALSE(BubbleShown());
  platform.mouseElsewhere = false;
  RestAt(30, 170);
  EXPECT_TRUE(BubbleShown());
  Overview().Press(kNextMonth);
  EXPECT_FALSE(BubbleShown());
  EXPECT_FALSE(platform.TimerSet(window().Page(kPageUebersicht), BubbleHelp::kTimer));
  // Closing the calendar takes the bubble's window with it.
  RestAt(30, 170);
  EXPECT_TRUE(window().CloseRequest());
  EXPECT_EQ(BubbleWindow(), nullptr);
}

TEST_F(OverviewTest, StandardLengthPatternsByOrderAndTheBubbleOnlyOverTheActivePage) {
  ASSERT_TRUE(ini.WriteString("Kalender", "Termindauer", "60"));
  Prepare(Day("10.01.96", {{"08:00", "a", "09:00", 0, 0},
                           {"09:00", "b", "10:00", 0, 1},
                           {"10:00", "c", "11:00", 0, 2},
                           {"11:00", "d", "", 0, 3},
                           {"14:00", "e", "", 0, 0}}));
  Start("10.01.96");
  ShowOverview();
  auto bars = Patterns(Overview().Paint());
  ASSERT_EQ(bars.size(), 5u);
  const char* names[] = {"KAL1_1", "KAL2_2", "KAL3_3", "KAL4_4", "KAL1_1"};
  for (size_t i = 0; i < bars.size(); ++i) EXPECT_EQ(bars[i].text, names[i]) << i;
  // Without an end: 60 minutes make trunc(60 * 34 / 59) + 1 = 35 pixels.
  EXPECT_EQ(bars[3].rect, (Rect{417, 124, 452, 145}));
  EXPECT_EQ(bars[4].rect, (Rect{525 - 432, 166, 525 + 35 - 432, 187}));

  // Another window is active: no bubble.
  platform.active = nullptr;
  RestAt(100, 170);
  EXPECT_FALSE(BubbleShown());
}

TEST_F(OverviewTest, NeighbourRowsLabelsAndEmptyRowsAfterMovingOn) {
  Prepare(Day("08.01.96", {{"06:00", "Frühsport"_ansi, "07:00", 0, 3}}));
  Prepare(Day("11.01.96", {{"12:00", "Essen", ""}}));
  Start("10.01.96");
  ShowOverview();
  auto ops = Overview().Paint();
  auto bars = Patterns(ops);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].rect, (Rect{21 + 108, 70, 21 + 126, 83}));
  EXPECT_EQ(bars[0].text, "KAL4_1");
  // 30 minutes without an end: trunc(30 * 17 / 59) + 1 = 9 pixels.
  EXPECT_EQ(bars[1].rect, (Rect{21 + 216, 222, 21 + 216 + 9, 235}));
  struct Label {
    const char* text;
    int y;
  };
  const Label labels[] = {{"Montag, 08.Januar 1996", 59},
                          {"Dienstag, 09.Januar 1996", 89},
                          {"Donnerstag, 11.Januar 1996", 211},
                          {"Freitag, 12.Januar 1996", 241}};
  for (const Label& l : labels) {
    bool found = false;
    CanvasOp colours;
    for (const auto& op : ops) {
      if (op.kind == CanvasOp::Kind::kTextColors) colours = op;
      if (op.kind == CanvasOp::Kind::kText && op.text == l.text)
        found = op.x == 21 && op.y == l.y && op.font == kSmallFont && colours.opaque &&
                colours.background == kLightGrey && colours.color == kBlack;
    }
    EXPECT_TRUE(found) << l.text;
  }
  int scales = 0;
  for (const auto& op : ops)
    if (op.kind == CanvasOp::Kind::kPicture && op.text == "SCALE_BMP2") scales += op.x == 20;
  EXPECT_EQ(scales, 4);

  RestAt(21 + 110, 75);
  EXPECT_EQ(window().Bubble().Text(), "06:00 Frühsport 07:00"_ansi);
  // On to a day whose neighbours have nothing: the old bars answer no more.
  Overview().Click(test::CellX(4), test::CellY(4));  // 25.01.96
  ASSERT_EQ(window().Day().date().view(), "25.01.96");
  Overview().Paint();
  RestAt(21 + 110, 75);
  EXPECT_FALSE(BubbleShown());
  RestAt(21 + 220, 228);
  EXPECT_FALSE(BubbleShown());
}

}  // namespace
}  // namespace quend
