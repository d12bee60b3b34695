// Alarms that fall due together come as one list; alarms follow the wall clock when it jumps;
// old alarms may be confirmed at start without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/alarm_dialog.h"
#include "calendar/calendar_settings.h"
#include "calendar/missed_alarms.h"
#include "calendar_fixture.h"
#include "support/file_faults.h"

namespace quend {
namespace {

using test::Day;
using test::ScriptedDialog;

class MissedAlarmsTest : public test::CalendarTest {
 protected:
  MissedAlarmsTest() : CalendarTest(test::kMorningClock) {}
  // Three appointments of days the program was closed, given out of order.
  void PrepareThreeMissed() {
    Prepare(Day("08.05.96", {{"14:00", "Bank", ""}, {"09:00", "Zahnarzt", "09:30"}}));
    Prepare(Day("07.05.96", {{"16:00", "Post", ""}}));
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const std::string& run : platform.ModalsRun()) n += run == name;
    return n;
  }
  std::vector<std::string> Rows(ScriptedDialog& d) { return d.dialog().ListItems(kMissedList); }
};

TEST_F(MissedAlarmsTest, ThreeMissedAlarmsComeAsOneListAndEachAnswerIsStored) {
  PrepareThreeMissed();
  Start();
  platform.OnModal("DLG_VERPASST", [this](ScriptedDialog& d) {
    EXPECT_EQ(Rows(d), (std::vector<std::string>{"07.05.96\t16:00\tPost",
                                                 "08.05.96\t09:00 - 09:30\tZahnarzt",
                                                 "08.05.96\t14:00\tBank"}));
    EXPECT_EQ(d.Text(kMissedMinutes), "5");
    // The first row is confirmed, the second asked again in ten minutes, the last confirmed.
    d.Select(kMissedList, 0);
    d.Press(kMissedOk);
    EXPECT_EQ(OnDisk("07.05.96").slot(0).alarmDone, 1);  // stored at once
    EXPECT_EQ(Rows(d).size(), 2u);
    d.Fill(kMissedMinutes, "10");
    d.Select(kMissedList, 0);
    d.Press(kMissedNochmal);
    d.Press(kMissedOk);  // the row left is selected
    EXPECT_TRUE(d.Ended());
  });
  Tick();
  EXPECT_EQ(platform.ModalsRun(), std::vector<std::string>{"DLG_VERPASST"});
  EXPECT_EQ(platform.beeps, 1);  // one sound for the whole list
  EXPECT_EQ(OnDisk("08.05.96").slot(0).alarmDone, 1);
  EXPECT_EQ(OnDisk("08.05.96").slot(1).alarmDone, 0);
  ASSERT_EQ(layer.alarms().size(), 1u);
  EXPECT_EQ(layer.alarms().First().text, "Zahnarzt");
  EXPECT_TRUE(layer.alarms().First().waiting);
  EXPECT_EQ(layer.alarms().First().alarmTime, "08:10");

  // Alone now, the repetition comes in the alarm window.
  Tick();
  SetClock(10, 5, 96, 8, 10);
  platform.OnModal("DLG_TERMINALARM", [](ScriptedDialog& d) {
    EXPECT_EQ(d.Text(kAlarmText), "Zahnarzt");
    d.Press(kAlarmOk);
  });
  Tick();
  EXPECT_EQ(Count("DLG_TERMINALARM"), 1);
  EXPECT_EQ(OnDisk("08.05.96").slot(1).alarmDone, 1);
  EXPECT_EQ(layer.alarms().size(), 0u);
}

TEST_F(MissedAlarmsTest, AllConfirmedAtOnceOrClosedToComeAgain) {
  PrepareThreeMissed();
  Start();
  platform.OnModal("DLG_VERPASST", [](ScriptedDialog& d) { d.Press(kMissedAllOk); });
  Tick();
  EXPECT_EQ(OnDisk("07.05.96").slot(0).alarmDone, 1);
  EXPECT_EQ(OnDisk("08.05.96").slot(0).alarmDone, 1);
  EXPECT_EQ(OnDisk("08.05.96").slot(1).alarmDone, 1);
  EXPECT_EQ(layer.alarms().size(), 0u);
  Tick();
  EXPECT_EQ(Count("DLG_VERPASST"), 1);

  // Closed unanswered, the rows are neither confirmed nor lost: they come again together after
  // the proposed minutes.
  ASSERT_TRUE(
      layer.files().WriteDay(Day("09.05.96", {{"10:00", "Kino", ""}, {"12:00", "Essen", ""}})).ok());
  platform.OnModal("DLG_VERPASST", [](ScriptedDialog& d) { d.Press(kMissedClose); });
  Tick();
  EXPECT_EQ(OnDisk("09.05.96").slot(0).alarmDone, 0);
  ASSERT_EQ(layer.alarms().size(), 2u);
  EXPECT_EQ(layer.alarms().entries()[1].alarmTime, "08:05");
  Tick();
  EXPECT_EQ(Count("DLG_VERPASST"), 2);
  SetClock(10, 5, 96, 8, 5);
  platform.OnModal("DLG_VERPASST", [this](ScriptedDialog& d) {
    EXPECT_EQ(Rows(d).size(), 2u);
    d.Close();  // Escape: the same as Schließen
  });
  Tick();
  EXPECT_EQ(Count("DLG_VERPASST"), 3);
  EXPECT_EQ(layer.alarms().size(), 2u);
}

TEST_F(MissedAlarmsTest, OneMissedAlarmKeepsTheAlarmWindow) {
  Prepare(Day("07.05.96", {{"16:00", "Post", ""}}));
  Prepare(Day("10.05.96", {{"11:00", "Bank", ""}}));  // not due yet
  Start();
  platform.OnModal("DLG_TERMINALARM", [](ScriptedDialog& d) { d.Press(kAlarmOk); });
  Tick();
  EXPECT_EQ(platform.ModalsRun(), std::vector<std::string>{"DLG_TERMINALARM"});
  EXPECT_EQ(OnDisk("07.05.96").slot(0).alarmDone, 1);
}

// The wall clock jumps: forward as a suspend moves it, back as a correction does. Each alarm
// rings once, at the first tick it is due, and none is lost.
TEST_F(MissedAlarmsTest, TheClockJumpingForwardAndBack) {
  Prepare(Day("10.05.96", {{"09:00", "Zahnarzt", ""}, {"18:00", "Kino", ""}}));
  SetClock(10, 5, 96, 8, 0);
  Start();
  Tick();
  EXPECT_EQ(platform.ModalsRun().size(), 0u);

  // A suspend from 8:00 to 12:00: the 8:30 alarm rings once at the resume.
  platform.scriptedClock().AdvanceSeconds(4 * 3600);
  platform.OnModal("DLG_TERMINALARM", [](ScriptedDialog& d) {
    d.Fill(kAlarmMinutes, "10");
    d.Press(kAlarmNochmal);
  });
  Tick();
  Tick();
  EXPECT_EQ(Count("DLG_TERMINALARM"), 1);
  EXPECT_EQ(layer.alarms().First().alarmTime, "12:10");

  // The clock corrected back to 9:00: the repetition still comes ten minutes on, not at 12:10.
  SetClock(10, 5, 96, 9, 0);
  Tick();
  EXPECT_EQ(layer.alarms().First().alarmTime, "09:10");
  EXPECT_EQ(Count("DLG_TERMINALARM"), 1);
  SetClock(10, 5, 96, 9, 10);
  platform.OnModal("DLG_TERMINALARM", [](ScriptedDialog& d) { d.Press(kAlarmOk); });
  Tick();
  EXPECT_EQ(Count("DLG_TERMINALARM"), 2);

  // Back once more to before the alarm time: a confirmed alarm never rings again.
  SetClock(10, 5, 96, 8, 0);
  Tick();
  SetClock(10, 5, 96, 8, 30);
  Tick();
  EXPECT_EQ(Count("DLG_TERMINALARM"), 2);

  // A long suspend over the evening alarm and into the next day: it rings once.
  platform.scriptedClock().AdvanceSeconds(24 * 3600);
  platform.OnModal("DLG_TERMINALARM", [](ScriptedDialog& d) {
    EXPECT_EQ(d.Text(kAlarmText), "Kino");
    d.Press(kAlarmOk);
  });
  Tick();
  Tick();
  EXPECT_EQ(Count("DLG_TERMINALARM"), 3);
  EXPECT_EQ(Count("DLG_VERPASST"), 0);
  EXPECT_EQ(OnDisk("10.05.96").slot(1).alarmDone, 1);
}

TEST_F(MissedAlarmsTest, OldAlarmsConfirmedAtStartOnlyWhenSet) {
  Prepare(Day("01.05.96", {{"09:00", "Alt", ""}, {"10:00", "Auch alt", ""}}));
  Prepare(Day("03.05.96", {{"09:00", "Grenze", ""}}));  // seven days back: kept
  Prepare(Day("09.05.96", {{"09:00", "Gestern", ""}}));
  struct Case {
    const char* days;
    size_t queued;
  } cases[] = {{nullptr, 4}, {"0", 4}, {"-5", 4}, {"1000", 4}, {"7", 2}};  // off ones first
  for (const Case& c : cases) {
    if (c.days) {
      ASSERT_TRUE(ini.WriteString("Kalender", "Alarm_Verfall_d", c.days));
    }
    Start();
    EXPECT_EQ(layer.alarms().size(), c.queued) << (c.days ? c.days : "-");
    EXPECT_TRUE(platform.ModalsRun().empty());
    EXPECT_TRUE(platform.Messages().empty());
    layer.End(app);
    started = false;
  }
  CalendarFiles files(dir.path());
  files.LoadOrRebuildIndex();
  auto done = [&](const std::string& date, int slot) {
    DayBuffer b;
    b.SetDate(date);
    EXPECT_TRUE(files.ReadDay(b).ok());
    return b.slot(slot).alarmDone;
  };
  EXPECT_EQ(done("01.05.96", 0), 1);
  EXPECT_EQ(done("01.05.96", 1), 1);
  EXPECT_EQ(done("03.05.96", 0), 0);
  EXPECT_EQ(done("09.05.96", 0), 0);
}

TEST_F(MissedAlarmsTest, OldAlarmsThatCannotBeStoredAreToldAndStillCome) {
  Prepare(Day("01.04.96", {{"09:00", "Alt", ""}}));
  // What the start writes before it comes to the old alarms.
  test::FileFaults faults;
  size_t before = 0;
  for (int run = 0; run < 2; ++run) {
    faults.StopAt(0);
    layer.Start(app);
    before = faults.Calls();
    layer.End(app);
  }
  ASSERT_TRUE(ini.WriteString("Kalender", "Alarm_Verfall_d", "7"));
  faults.FailAt(before + 1, ENOSPC, true);
  platform.ClearMessages();
  layer.Start(app);
  started = true;
  ASSERT_TRUE(faults.Hit());
  faults.StopAt(0);
  // Told once, beside the missing holiday library of this program directory.
  int told = 0;
  for (const test::RecordedMessage& m : platform.Messages())
    told += m.text.find("KALEND.DAT") != std::string::npos;
  EXPECT_EQ(told, 1);
  EXPECT_EQ(layer.alarms().size(), 1u);
}

TEST_F(MissedAlarmsTest, TheSettingsDialogSetsTheDaysOfOldAlarms) {
  Start();
  auto save = [this](bool on, const std::string& days) {
    platform.OnModal("DLG_KALEINSTELL", [on, days](ScriptedDialog& d) {
      d.Check(kSettingsOldAlarms, on);
      d.Fill(kSettingsOldDays, days);
      d.Press(kSettingsSichern);
    });
    Command(kCalendarSettings);
  };
  platform.OnModal("DLG_KALEINSTELL", [](ScriptedDialog& d) {
    EXPECT_FALSE(d.Checked(kSettingsOldAlarms));  // off unless chosen
    EXPECT_EQ(d.Text(kSettingsOldDays), "30");
    d.Press(kSettingsAbbruch);
  });
  Command(kCalendarSettings);

  save(true, "14");
  EXPECT_EQ(ini.ReadString("Kalender", "Alarm_Verfall_d", "", 8), "14");
  platform.OnModal("DLG_KALEINSTELL", [](ScriptedDialog& d) {
    EXPECT_TRUE(d.Checked(kSettingsOldAlarms));
    EXPECT_EQ(d.Text(kSettingsOldDays), "14");
  });
  Command(kCalendarSettings);

  // No number of days: told, and nothing is written.
  for (const char* bad : {"", "0", "abc"}) {
    platform.ClearMessages();
    const std::string before = settingsDir.Read("quend.ini");
    bool stayed = false;
    platform.OnModal("DLG_KALEINSTELL", [&](ScriptedDialog& d) {
      d.Check(kSettingsOldAlarms);
      d.Fill(kSettingsOldDays, bad);
      d.Press(kSettingsSichern);
      stayed = !d.Ended();
    });
    Command(kCalendarSettings);
    EXPECT_TRUE(stayed) << bad;
    EXPECT_EQ(platform.Messages().size(), 1u) << bad;
    EXPECT_EQ(settingsDir.Read("quend.ini"), before) << bad;
  }
  save(false, "14");
  EXPECT_EQ(ini.ReadString("Kalender", "Alarm_Verfall_d", "", 8), "0");
}

}  // namespace
}  // namespace quend

namespace quend {
namespace {

// The list is told on the desktop in one notice; its "Alle bestätigen" answers as the list's
// button, and the notice goes with the list however the list ends.
TEST_F(MissedAlarmsTest, TheListIsOneDesktopNoticeThatAnswersAsItsButton) {
  platform.notices.running = true;
  PrepareThreeMissed();
  Start();
  platform.OnModal("DLG_VERPASST", [this](ScriptedDialog& d) {
    ASSERT_EQ(platform.notices.sent.size(), 1u);
    const DesktopNotice& n = platform.notices.sent[0].notice;
    EXPECT_EQ(n.summary, "Quendelhof - Terminerinnerung");
    EXPECT_EQ(n.body,
              "3 verpasste Erinnerungen\n07.05.96, 16:00 Uhr Post\n08.05.96, 09:00 Uhr Zahnarzt\n"
              "08.05.96, 14:00 Uhr Bank");
    EXPECT_TRUE(n.critical && n.resident);
    // Clicked, the notice shows the list and answers nothing.
    EXPECT_TRUE(platform.notices.Invoke(platform.notices.sent[0].handle, kNoticeDefaultAction));
    EXPECT_FALSE(d.Ended());
    EXPECT_EQ(Rows(d).size(), 3u);
  });
  Tick();
  EXPECT_EQ(platform.notices.Showing(), 0u);
  EXPECT_EQ(layer.alarms().size(), 3u);  // closed unanswered: they come again

  SetClock(10, 5, 96, 8, 5);
  platform.OnModal("DLG_VERPASST", [this](ScriptedDialog& d) {
    ASSERT_EQ(platform.notices.sent.size(), 2u);
    EXPECT_TRUE(platform.notices.Invoke(platform.notices.sent[1].handle, kNoticeAllOk));
    EXPECT_TRUE(d.Ended());
  });
  Tick();
  EXPECT_EQ(OnDisk("07.05.96").slot(0).alarmDone, 1);
  EXPECT_EQ(OnDisk("08.05.96").slot(0).alarmDone, 1);
  EXPECT_EQ(OnDisk("08.05.96").slot(1).alarmDone, 1);
  EXPECT_EQ(layer.alarms().size(), 0u);
  EXPECT_EQ(platform.notices.Showing(), 0u);
}

}  // namespace
}  // namespace quend
