// What the month grid tells beyond its colours: the ISO week beside each row (a setting of
// DLG_KALEINSTELL, on by default, at once) and the tip of a day.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/calendar_access.h"
#include "calendar/calendar_layer.h"
#include "calendar/calendar_settings.h"
#include "calendar_fixture.h"
#include "platform/ansi_text.h"

namespace quend {
namespace {

using test::CanvasOp;
using test::Day;
using test::ScriptedDialog;

class MonthGridTipsTest : public test::CalendarTest {
 protected:
  // The small texts left of the Monday column, top to bottom.
  std::vector<std::string> WeekNumbers() {
    std::vector<std::string> weeks;
    for (const CanvasOp& op : Page(kPageTermine).Paint())
      if (op.kind == CanvasOp::Kind::kText && op.x < 16 && op.y > 306) weeks.push_back(op.text);
    return weeks;
  }
};

TEST_F(MonthGridTipsTest, WeeksBesideTheRowsOnByDefaultAndSwitchedOffAtOnce) {
  Start("15.01.96");  // January 1996 begins on a Monday: five full rows
  EXPECT_EQ(WeekNumbers(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  // Friday 1 January 2027 belongs to the last week of 2026; the grid's sixth row is empty.
  window().OpenAtDate("15.01.27");
  EXPECT_EQ(WeekNumbers(), (std::vector<std::string>{"53", "1", "2", "3", "4"}));
  // December 2024 ends in week 1 of 2025; its Sunday the 1st stands alone in week 48.
  window().OpenAtDate("01.12.24");
  EXPECT_EQ(WeekNumbers(), (std::vector<std::string>{"48", "49", "50", "51", "52", "1"}));

  platform.OnModal("DLG_KALEINSTELL", [](ScriptedDialog& d) {
    EXPECT_TRUE(d.Checked(kSettingsWeekNumbers));
    d.Check(kSettingsWeekNumbers, false);
    d.Press(kSettingsSichern);
  });
  Command(kCalendarSettings);
  EXPECT_EQ(ini.ReadInt("Kalender", "Kalenderwochen", 1), 0);
  EXPECT_TRUE(WeekNumbers().empty());
  // Otherwise the grid is painted as it was: the same cells, the same texts.
  std::vector<std::string> texts;
  for (const CanvasOp& op : Page(kPageTermine).Paint())
    if (op.kind == CanvasOp::Kind::kText && op.y > 306) texts.push_back(op.text);
  EXPECT_EQ(texts.front(), "01");
  EXPECT_EQ(texts.back(), "31");

  platform.OnModal("DLG_KALEINSTELL", [](ScriptedDialog& d) {
    EXPECT_FALSE(d.Checked(kSettingsWeekNumbers));
    d.Check(kSettingsWeekNumbers, true);
    d.Press(kSettingsSichern);
  });
  Command(kCalendarSettings);
  EXPECT_EQ(WeekNumbers().size(), 6u);
}

TEST_F(MonthGridTipsTest, TipOfAGridDayListsItsAppointmentsAndLines) {
  Prepare(Day("10.01.96", {{"09:00", "Zahnarzt", "10:30"}, {"14:00", "Post", ""}},
              {"Geburtstag Tante", "Jahrestag"}));
  Start("15.01.96");
  auto tip = [this](int day) {
    return window()
        .Page(kPageTermine)
        .ToolTipAt(test::CellX((day - 1) % 7 + 1), test::CellY((day - 1) / 7 + 1));
  };
  EXPECT_EQ(tip(10),
            "Mittwoch, 10. Januar 1996\r09:00-10:30 Zahnarzt\r14:00 Post\r2 Zeilen unter "
            "\"mehr Termine\"");
  EXPECT_EQ(tip(11), "Donnerstag, 11. Januar 1996\rKeine Termine");
  // The open day as typed, not yet saved.
  Page(kPageTermine).Fill(100, "08:00");
  Page(kPageTermine).Fill(101, "Frühstück"_ansi);
  EXPECT_EQ(tip(15), "Montag, 15. Januar 1996\r08:00 Frühstück"_ansi);
  // No tip outside the cells or on an empty one.
  EXPECT_EQ(window().Page(kPageTermine).ToolTipAt(100, 100), "");
  window().OpenAtDate("15.01.27");  // the first row begins on a Friday
  EXPECT_EQ(window().Page(kPageTermine).ToolTipAt(test::CellX(1), test::CellY(1)), "");
}

TEST(GridDayTipTest, HolidayLineAndUnreadableDay) {
  DayBuffer day;
  day.SetDate("01.01.96");
  day.lines[0] = "Neujahrsempfang";
  EXPECT_EQ(GridDayTip("01.01.96", "Neujahr", &day),
            "Montag, 1. Januar 1996\rNeujahr\r1 Zeile unter \"mehr Termine\"");
  EXPECT_EQ(GridDayTip("01.01.96", "", nullptr),
            "Montag, 1. Januar 1996\rDie Termine dieses Tages konnten nicht gelesen werden.");
}

}  // namespace
}  // namespace quend
