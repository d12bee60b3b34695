// The alarm on the desktop as well: the notice beside the dialog, its actions answering as the
// dialog's buttons do, and the dialog alone where the desktop has no service or the user
// switched the notices off.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "calendar/alarm_dialog.h"
#include "calendar/calendar_settings.h"
#include "calendar_fixture.h"

namespace quend {
namespace {

using test::Day;
using test::ScriptedDialog;
using test::ScriptedNotices;

class AlarmNoticeTest : public test::CalendarTest {
 protected:
  AlarmNoticeTest() : CalendarTest(test::kMorningClock) { platform.notices.running = true; }
  int Alarms() const {
    int n = 0;
    for (const std::string& name : platform.ModalsRun()) n += name == "DLG_TERMINALARM";
    return n;
  }
  ScriptedNotices& notices() { return platform.notices; }
};

TEST_F(AlarmNoticeTest, AnAlarmSendsOneNoticeThatGoesWhenTheDialogIsAnswered) {
  Prepare(Day("10.05.96", {{"09:00", "Zahnarzt Dr. Müller"_ansi, "09:30"}, {"11:00", "Bank", ""}}));
  SetClock(10, 5, 96, 8, 30);
  Start();
  platform.OnModal("DLG_TERMINALARM", [this](ScriptedDialog& d) {
    ASSERT_EQ(notices().sent.size(), 1u);
    const DesktopNotice& n = notices().sent[0].notice;
    EXPECT_EQ(n.summary, "Quendelhof - Terminerinnerung");
    EXPECT_EQ(n.body, "10.05.96, 09:00 - 09:30 Uhr\nZahnarzt Dr. Müller"_ansi);
    EXPECT_TRUE(n.critical);
    EXPECT_TRUE(n.resident);
    using Actions = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(n.actions, (Actions{{"default", "Nochmal"}, {"nochmal", "Nochmal"}, {"ok", "OK"}}));
    EXPECT_EQ(notices().Showing(), 1u);
    Tick();  // no second notice while the dialog stands
    d.Press(kAlarmOk);
  });
  Tick();
  EXPECT_EQ(Alarms(), 1);
  ASSERT_EQ(notices().sent.size(), 1u);
  EXPECT_TRUE(notices().sent[0].withdrawn);
  EXPECT_EQ(OnDisk("10.05.96").slot(0).alarmDone, 1);

  // Without an end time the body names the start alone; the second alarm has its own notice.
  SetClock(10, 5, 96, 10, 30);
  Tick();
  ASSERT_EQ(notices().sent.size(), 2u);
  EXPECT_EQ(notices().sent[1].notice.body, "10.05.96, 11:00 Uhr\nBank");
  EXPECT_TRUE(notices().sent[1].withdrawn);
}

// Each action of the notice answers as the dialog's button: the dialog closes, the queue and
// kalend.dat show the answer, and the notice is gone.
TEST_F(AlarmNoticeTest, EachActionAnswersAsTheDialogsButton) {
  // Repetitions proposed beyond the test's morning, so that each alarm is due alone.
  ASSERT_TRUE(ini.WriteString("Kalender", "Erinnerung", "300"));
  struct Case {
    std::string start, action, typed;
    bool waits;
    std::string alarmTime;  // of the waiting alarm
  } cases[] = {
      {"09:00", "ok", "", false, ""},
      {"10:00", "default", "", true, "14:30"},  // the notice clicked: the default button
      {"11:00", "nochmal", "abc", true, "15:30"},
      {"12:00", "nochmal", "12", true, "11:42"},  // the minutes typed in the dialog
  };
  std::vector<test::Slot> slots;
  for (const Case& c : cases) slots.push_back({c.start, "Termin " + c.start, ""});
  Prepare(Day("10.05.96", slots));
  Start();
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.start + " " + c.action);
    // Half an hour before: this alarm alone is due.
    SetClock(10, 5, 96, 8 + static_cast<int>(k), 30);
    bool ended = false;
    platform.OnModal("DLG_TERMINALARM", [&](ScriptedDialog& d) {
      if (!c.typed.empty()) d.Fill(kAlarmMinutes, c.typed);
      ASSERT_EQ(notices().sent.size(), k + 1);
      EXPECT_TRUE(notices().Invoke(notices().sent[k].handle, c.action));
      ended = d.Ended();
    });
    Tick();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(layer.AlarmOpen());
    EXPECT_EQ(Alarms(), static_cast<int>(k + 1));
    ASSERT_EQ(notices().sent.size(), k + 1);
    EXPECT_TRUE(notices().sent[k].withdrawn);
    EXPECT_EQ(OnDisk("10.05.96").slot(static_cast<int>(k)).alarmDone, c.waits ? 0 : 1);
    bool waiting = false;
    for (const AlarmEntry& e : layer.alarms().entries()) {
      if (e.Free() || e.startTime.view() != c.start) continue;
      waiting = e.waiting;
      EXPECT_EQ(e.alarmTime, c.alarmTime);
    }
    EXPECT_EQ(waiting, c.waits);
  }
  // An action of a notice already answered does nothing.
  EXPECT_FALSE(notices().Invoke(notices().sent[0].handle, "ok"));
}

TEST_F(AlarmNoticeTest, TheDialogAloneWithoutServiceOrWhenSwitchedOff) {
  struct Case {
    const char* name;
    bool running, actions;
    const char* setting;  // [Kalender] Desktop-Mitteilung; nullptr: not in quend.ini
    size_t sent;
  } cases[] = {
      {"no service", false, true, nullptr, 0},
      {"on by default", true, true, nullptr, 1},
      {"switched off", true, true, "0", 0},
      {"a service without actions", true, false, "1", 1},
  };
  Prepare(Day("10.05.96",
              {{"09:00", "a", ""}, {"10:00", "b", ""}, {"11:00", "c", ""}, {"12:00", "d", ""}}));
  Start();
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.name);
    notices().running = c.running;
    notices().showsActions = c.actions;
    notices().sent.clear();
    if (c.setting) {
      ASSERT_TRUE(ini.WriteString("Kalender", "Desktop-Mitteilung", c.setting));
    }
    SetClock(10, 5, 96, 8 + static_cast<int>(k), 30);
    platform.OnModal("DLG_TERMINALARM", [](ScriptedDialog& d) { d.Press(kAlarmOk); });
    Tick();
    EXPECT_EQ(Alarms(), static_cast<int>(k + 1));
    EXPECT_EQ(OnDisk("10.05.96").slot(static_cast<int>(k)).alarmDone, 1);
    ASSERT_EQ(notices().sent.size(), c.sent);
    if (c.sent) {
      EXPECT_EQ(notices().sent[0].notice.actions.empty(), !c.actions);
    }
    EXPECT_TRUE(platform.Messages().empty());
  }
}

TEST_F(AlarmNoticeTest, TheSettingsDialogStoresTheSwitch) {
  Start();
  EXPECT_TRUE(ReadCalendarSettings(app).notices);
  platform.OnModal("DLG_KALEINSTELL", [](ScriptedDialog& d) {
    EXPECT_TRUE(d.Checked(kSettingsNotices));
    d.Check(kSettingsNotices, false);
    d.Press(kSettingsSichern);
  });
  ASSERT_TRUE(RunCalendarSettings(app));
  EXPECT_EQ(
      IniFile(settingsDir.File("quend.ini")).ReadString("Kalender", "Desktop-Mitteilung", "", 8),
      "0");
  EXPECT_FALSE(DesktopNoticesOn(ini));
  platform.OnModal("DLG_KALEINSTELL", [](ScriptedDialog& d) {
    EXPECT_FALSE(d.Checked(kSettingsNotices));
    d.Check(kSettingsNotices, true);
    d.Press(kSettingsSichern);
  });
  ASSERT_TRUE(RunCalendarSettings(app));
  EXPECT_TRUE(DesktopNoticesOn(IniFile(settingsDir.File("quend.ini"))));
}

}  // namespace
}  // namespace quend
