// The maintenance that is due at start-up (the defragmentations of the card index and the
// calendar, the start-up copies of backup mode 1) runs while the splash picture stands, in the
// order of the chain, and tells its failures once the picture has gone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "calendar/calendar_records.h"
#include "cardindex/card_record.h"
#include "desk/desk_fixture.h"
#include "desk/desk_templates.h"
#include "platform/ansi_text.h"
#include "calendar/calendar_fixture.h"

namespace quend::test {
namespace {

class StartMaintenanceTest : public DeskFixture {
 protected:
  StartMaintenanceTest() {
    splashWait = false;
    platform.scriptedClock().Set(1996, 5, 10, 9, 0);
    // A first run, nothing due: a card with a birthday and a day with an appointment to come.
    Store("Quend", "Kartei-Defrag", "10.05.96");
    Store("Quend", "Kal-Defrag", "10.05.96");
    Run([](WatchedDesk& app, ScriptedDialog&) {
      CardRecord card;
      card.name = "Meier";
      card.vorname = "Hans";
      card.geb = "20.05.60";
      ASSERT_TRUE(app.cardIndex.cards()->WriteCard(0, card).file.ok());
      ASSERT_EQ(app.calendar.files().WriteDay(Day("12.05.96", {{"10:00", "Zahnarzt", ""}})).code(),
                kDayDone);
    });
    // A free record that only a defragmentation takes away.
    std::ofstream(programDir.File("kalend.dat"), std::ios::app | std::ios::binary)
        << std::string(DayRecord::kBytes, '\0');
    Store("Quend", "Kartei-Defrag", "default");
    Store("Quend", "Kal-Defrag", "default");
    Store("Quend", "Kopien", "1");  // copies at every start
    platform.ClearMessages();
  }

  static std::string ExtraLines(WatchedDesk& app, const char* date) {
    DayBuffer day;
    day.SetDate(date);
    EXPECT_TRUE(app.calendar.files().ReadDay(day).ok());
    std::string all;
    for (const auto& line : day.lines) all += std::string(line.view()) + "|";
    return all;
  }
};

TEST_F(StartMaintenanceTest, DefragmentationsThenCopiesThenTheBirthdaysBeforeTheFirstTick) {
  const std::string kalend = programDir.Read("kalend.dat");
  Run([&](WatchedDesk& app, ScriptedDialog&) {
    EXPECT_EQ(app.reminderChecks, 0);
    // The card index's birthday list is in the calendar before the first reminder list.
    EXPECT_EQ(ExtraLines(app, "20.05.96").find("Geb.: Hans Meier"), 0u)
        << ExtraLines(app, "20.05.96");
    // The index and the alarm queue were made after the calendar's defragmentation.
    EXPECT_EQ(app.calendar.alarms().size(), 1u);
    EXPECT_EQ(app.calendar.alarms().First().date, "12.05.96");
  });
  EXPECT_TRUE(platform.Messages().empty());
  EXPECT_EQ(programDir.Read("kalend.dat").size(), kalend.size() - DayRecord::kBytes);
  // The copies are made of the files as the defragmentations left them.
  EXPECT_EQ(programDir.Read("kalend.bak"), programDir.Read("kalend.dat"));
  EXPECT_EQ(programDir.Read("kartei.bak"), programDir.Read("kartei.dat"));
  EXPECT_EQ(Read("Quend", "Kartei-Defrag"), "10.05.96");
  EXPECT_EQ(Read("Quend", "Kal-Defrag"), "10.05.96");
}

TEST_F(StartMaintenanceTest, AFailureIsToldOnceThePictureHasGone) {
  // The birthday list cannot be written where a folder stands in its place.
  ASSERT_EQ(mkdir(programDir.File("geb.tmp").c_str(), 0755), 0);
  Run();
  ASSERT_EQ(platform.Messages().size(), 1u);
  const RecordedMessage& m = platform.Messages()[0];
  EXPECT_NE(m.text.find("Die Geburtstage werden nicht in den Kalender übernommen."_ansi),
            std::string::npos)
      << m.text;
  EXPECT_FALSE(m.overSplash);
  EXPECT_EQ(m.splashesGone, 2) << "after the picture of this start, not before it";
  EXPECT_EQ(Read("Quend", "Kartei-Defrag"), "10.05.96") << "the cards were defragmented";
}

// Startbild=0: no picture and no wait; the desk takes input at once and the same due work runs
// on the first quiet tick, with the clock cursor, before the first reminder check.
TEST_F(StartMaintenanceTest, WithoutThePictureTheDueWorkRunsOnTheFirstQuietTick) {
  Store("Quend", "Startbild", "0");
  splashWait = true;  // the wait the key turns off
  const std::string kalend = programDir.Read("kalend.dat");
  const int shown = platform.splashShown;
  const long slept = platform.sleptMs;
  Run([&](WatchedDesk& app, ScriptedDialog&) {
    EXPECT_EQ(platform.splashShown, shown);
    EXPECT_EQ(platform.sleptMs, slept);
    EXPECT_EQ(platform.cursors.back(), CursorShape::kArrow) << "the desk takes input";
    EXPECT_EQ(programDir.Read("kalend.dat"), kalend) << "nothing done before the first tick";
    EXPECT_FALSE(programDir.Exists("kalend.bak"));

    // A tick inside a dialog is no quiet one.
    ++platform.modalDepth;
    platform.TickTimers();
    --platform.modalDepth;
    EXPECT_TRUE(app.DueWorkDeferred());

    const size_t cursorsBefore = platform.cursors.size();
    platform.TickTimers();
    EXPECT_FALSE(app.DueWorkDeferred());
    EXPECT_EQ(std::vector<CursorShape>(platform.cursors.begin() + cursorsBefore,
                                       platform.cursors.end()),
              (std::vector<CursorShape>{CursorShape::kClock, CursorShape::kArrow}));
    EXPECT_EQ(app.reminderChecks, 0);
    EXPECT_EQ(ExtraLines(app, "20.05.96").find("Geb.: Hans Meier"), 0u);
    EXPECT_EQ(app.calendar.alarms().size(), 1u);
    platform.TickTimers();
    EXPECT_EQ(app.reminderChecks, 1);
  });
  EXPECT_TRUE(platform.Messages().empty());
  EXPECT_EQ(programDir.Read("kalend.dat").size(), kalend.size() - DayRecord::kBytes);
  EXPECT_EQ(programDir.Read("kalend.bak"), programDir.Read("kalend.dat"));
  EXPECT_EQ(Read("Quend", "Kal-Defrag"), "10.05.96");
}

// A command before the first tick finds the files as the due work leaves them.
TEST_F(StartMaintenanceTest, WithoutThePictureACommandBeforeTheFirstTickRunsTheDueWorkFirst) {
  Store("Quend", "Startbild", "0");
  const std::string kalend = programDir.Read("kalend.dat");
  Run([&](WatchedDesk& app, ScriptedDialog& d) {
    d.Menu(kCmKalenderAnzeigen);
    EXPECT_FALSE(app.DueWorkDeferred());
    EXPECT_EQ(programDir.Read("kalend.dat").size(), kalend.size() - DayRecord::kBytes);
    platform.TickTimers();
    EXPECT_EQ(app.reminderChecks, 1) << "the due work runs once";
  });
}

TEST_F(StartMaintenanceTest, WithoutThePictureAFailureIsToldAfterTheDeskShows) {
  Store("Quend", "Startbild", "0");
  ASSERT_EQ(mkdir(programDir.File("geb.tmp").c_str(), 0755), 0);
  const int shown = platform.splashShown;
  Run([&](WatchedDesk&, ScriptedDialog&) {
    EXPECT_TRUE(platform.Messages().empty());
    platform.TickTimers();
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_NE(platform.Messages()[0].text.find(
                  "Die Geburtstage werden nicht in den Kalender übernommen."_ansi),
              std::string::npos);
  });
  EXPECT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.splashShown, shown);
}

}  // namespace
}  // namespace quend::test
