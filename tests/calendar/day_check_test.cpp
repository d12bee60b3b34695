// The day check: blank appointments, order, durations, overlaps and the packing of the extra lines,
// with the two correction dialogs answered by script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/day_check.h"
#include "calendar_fixture.h"
#include "support/scripted_platform.h"

namespace quend {
namespace {

using test::Day;
using test::ScriptedDialog;
using test::ScriptedPlatform;
using test::Slot;

class DayCheckTest : public ::testing::Test, public test::CalendarDir {
 protected:
  int Check(DayBuffer& day) { return CheckDay(platform, nullptr, day); }
  static std::string Slots(const DayBuffer& d) {
    std::string s;
    for (const Appointment& a : d.record.appointments)
      if (a.Filled()) s += a.startTime.str() + "-" + a.endTime.str() + " " + a.text.str() + ";";
    return s;
  }
  ScriptedPlatform platform{dir.path(), dir.path()};
};

TEST_F(DayCheckTest, DaysThatNeedNoDecision) {
  struct Case {
    const char* name;
    std::vector<Slot> appointments;
    std::string want;
  } cases[] = {
      {"neither time nor text empties the slot",
       {{"   ", "  ", "11:00"}, {"09:00", "bleibt", ""}},
       "09:00- bleibt;"},
      {"sorted by start, empty appointments last",
       {{"", "", ""}, {"14:00", "c", ""}, {"08:00", "a", ""}, {"", "", ""}, {"10:00", "b", ""}},
       "08:00- a;10:00- b;14:00- c;"},
      {"an end equal to the next start is no overlap",
       {{"10:00", "a", "11:00"}, {"11:00", "b", "12:00"}},
       "10:00-11:00 a;11:00-12:00 b;"},
      {"no end times, different starts",
       {{"09:00", "a", ""}, {"10:00", "b", ""}},
       "09:00- a;10:00- b;"},
  };
  for (const Case& c : cases) {
    DayBuffer d = Day("05.03.96", c.appointments);
    EXPECT_EQ(Check(d), 0) << c.name;
    EXPECT_EQ(Slots(d), c.want) << c.name;
    EXPECT_TRUE(platform.ModalsRun().empty()) << c.name;
    // Slot 1 is empty only when every slot is.
    EXPECT_EQ(d.record.appointments[0].Filled(), !c.want.empty()) << c.name;
  }
}

TEST_F(DayCheckTest, OverlapsBringUpTheCorrection) {
  struct Case {
    std::vector<Slot> appointments;
  } cases[] = {
      {{{"10:00", "a", "11:01"}, {"11:00", "b", ""}}},
      {{{"10:00", "a", ""}, {"10:00", "b", ""}}},
  };
  for (const Case& c : cases) {
    platform.OnModal("DLG_KALKORR", [](ScriptedDialog& d) {
      EXPECT_EQ(d.Text(kCheckDate), "05.03.96");
      EXPECT_EQ(d.Text(kCheckFirstRow + 1), "a");
      EXPECT_EQ(d.Text(kCheckSecondRow + 1), "b");
      d.Press(kCheckAbbruch);
    });
    DayBuffer d = Day("05.03.96", c.appointments);
    EXPECT_EQ(Check(d), 1);
  }
  EXPECT_EQ(platform.ModalsRun().size(), 2u);
}

TEST_F(DayCheckTest, OverlapCorrectedInTheDialogIsCheckedAgain) {
  platform.OnModal("DLG_KALKORR", [](ScriptedDialog& d) {
    d.Fill(kCheckFirstRow + 2, "10:30");
    d.Fill(kCheckOtherRows, "18:00");  // row 3 is slot 3, empty so far
    d.Fill(kCheckOtherRows + 1, "neu");
    d.Press(kCheckSichern);
  });
  DayBuffer d = Day("05.03.96", {{"10:00", "a", "12:00"}, {"11:00", "b", ""}});
  EXPECT_EQ(Check(d), 0);
  EXPECT_EQ(Slots(d), "10:00-10:30 a;11:00- b;18:00- neu;");
}

TEST_F(DayCheckTest, EndBeforeStartAsksForANewEnd) {
  platform.OnModal("DLG_KALDAUER", [](ScriptedDialog& d) {
    EXPECT_EQ(d.Text(kCheckFirstRow), "10:00");
    EXPECT_FALSE(d.dialog().Enabled(kCheckFirstRow));
    d.Fill(kCheckFirstRow + 2, "10:45");
    d.Press(kCheckSichern);
  });
  DayBuffer d = Day("05.03.96", {{"10:00", "a", "09:00"}});
  EXPECT_EQ(Check(d), 0);
  EXPECT_EQ(Slots(d), "10:00-10:45 a;");

  // Cancelled: the end time is cleared, the fields are refreshed and the day not written.
  bool refreshed = false;
  DayBuffer c = Day("05.03.96", {{"10:00", "a", "10:00"}});
  EXPECT_EQ(CheckDay(platform, nullptr, c, [&] { refreshed = true; }), 1);
  EXPECT_TRUE(c.record.appointments[0].endTime.empty());
  EXPECT_TRUE(refreshed);
}

TEST_F(DayCheckTest, TextWithoutStartTimeAsksForATime) {
  platform.scriptedClock().Set(1996, 3, 5, 14, 20);
  // Abbruch keeps the day open with its text.
  platform.OnModal("DLG_TIMEKORREKTUR", [](ScriptedDialog& d) { d.Press(111); });
  DayBuffer d = Day("05.03.96", {{"   ", "Zahnarzt", ""}});
  EXPECT_EQ(Check(d), 1);
  EXPECT_EQ(d.record.appointments[0].text, "Zahnarzt");
  // The proposal taken: the appointment stays, at the next full hour.
  platform.OnModal("DLG_TIMEKORREKTUR", [](ScriptedDialog& d) { d.Press(124); });
  EXPECT_EQ(Check(d), 0);
  EXPECT_EQ(Slots(d), "15:00- Zahnarzt;");
}

TEST_F(DayCheckTest, EmptiedSlotLeavesItsNoteToTheWriteAndLinesArePacked) {
  ASSERT_TRUE(files.notes().Store(7, "Notiz"));
  DayBuffer d = Day("05.03.96", {{"09:00", "a", ""}, {"", "", "", 7}}, {"a", "", "b"});
  EXPECT_EQ(Check(d), 0);
  EXPECT_EQ(d.record.appointments[1].noteNumber, 0);
  // The check writes nothing: a cancelled check or a failed write must not cost the note.
  EXPECT_EQ(files.notes().Load(7), "Notiz");
  EXPECT_EQ(d.lines[0], "a");
  EXPECT_EQ(d.lines[1], "b");
  EXPECT_TRUE(d.lines[2].empty());
}

}  // namespace
}  // namespace quend
