// Alarms at a fixed clock: the alarm time of each colour, the dialog's answers, the queue of
// sixteen and the confirmation that stays, the sound, and today's reminder list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/alarm_dialog.h"
#include "calendar/calendar_pages.h"
#include "calendar/day_check.h"
#include "calendar/missed_alarms.h"
#include "calendar/reminder_list.h"
#include "calendar_fixture.h"
#include "support/file_faults.h"

namespace quend {
namespace {

using test::Day;
using test::ScriptedDialog;
using test::Slot;

class AlarmTest : public test::CalendarTest {
 protected:
  AlarmTest() : CalendarTest(test::kMorningClock) {}
  // Answers the next alarm dialog: "&Nochmal" with the minutes typed, or "&ok".
  void AnswerNochmal(const std::string& minutes) {
    platform.OnModal("DLG_TERMINALARM", [minutes](ScriptedDialog& d) {
      d.Fill(kAlarmMinutes, minutes);
      d.Press(kAlarmNochmal);
    });
  }
  void AnswerOk() {
    platform.OnModal("DLG_TERMINALARM", [](ScriptedDialog& d) { d.Press(kAlarmOk); });
  }
  int Alarms() const {
    int n = 0;
    for (const std::string& name : platform.ModalsRun()) n += name == "DLG_TERMINALARM";
    return n;
  }
};

TEST_F(AlarmTest, AlarmTimeByColour) {
  struct Case {
    std::string date, start;
    uint16_t level;
    std::string alarmDate, alarmTime;
  } cases[] = {
      {"10.05.96", "09:00", 3, "08.05.96", "09:00"},  // red: two days
      {"11.05.96", "00:10", 0, "10.05.96", "23:40"},  // white: half an hour, over midnight
      {"01.06.96", "08:00", 2, "31.05.96", "08:00"},  // yellow: one day, over the month
      {"12.05.96", "15:30", 1, "12.05.96", "11:30"},  // green: four hours
  };
  for (const Case& c : cases) Prepare(Day(c.date, {{c.start, "Termin", "", 0, c.level}}));
  Start();
  ASSERT_EQ(layer.alarms().size(), 4u);
  // Earliest alarm first.
  const auto& q = layer.alarms().entries();
  EXPECT_EQ(q[0].alarmDate, "08.05.96");
  EXPECT_EQ(q[1].alarmDate, "10.05.96");
  for (const Case& c : cases) {
    bool found = false;
    for (const AlarmEntry& e : q)
      if (e.date == c.date) {
        found = true;
        EXPECT_EQ(e.alarmDate, c.alarmDate) << c.date;
        EXPECT_EQ(e.alarmTime, c.alarmTime) << c.date;
      }
    EXPECT_TRUE(found) << c.date;
  }
}

TEST_F(AlarmTest, DueAtItsMinuteNotBefore) {
  Prepare(Day("10.05.96", {{"09:00", "Zahnarzt", "09:30", 7, 0}}));
  SetClock(10, 5, 96, 8, 29);
  Start();
  Tick();
  EXPECT_EQ(Alarms(), 0);
  SetClock(10, 5, 96, 8, 30);
  platform.OnModal("DLG_TERMINALARM", [this](ScriptedDialog& d) {
    EXPECT_EQ(d.Text(kAlarmDate), "10.05.96");
    EXPECT_EQ(d.Text(kAlarmStart), "09:00");
    EXPECT_EQ(d.Text(kAlarmEnd), "09:30");
    EXPECT_EQ(d.Text(kAlarmText), "Zahnarzt");
    EXPECT_EQ(d.Text(kAlarmMinutes), "5");
    // It comes to the front by itself: nothing else may own or hide it.
    EXPECT_EQ(platform.active, &d.dialog());
    EXPECT_EQ(d.dialog().Parent(), nullptr);
    EXPECT_TRUE(layer.AlarmOpen());
    Tick();  // the timer goes on meanwhile: no second alarm
    d.Press(kAlarmOk);
  });
  Tick();
  EXPECT_EQ(Alarms(), 1);
  EXPECT_FALSE(layer.AlarmOpen());
}

TEST_F(AlarmTest, NochmalWithoutANumberWaitsTheProposedMinutesAndWithZeroComesAtOnce) {
  ASSERT_TRUE(ini.WriteString("Kalender", "Erinnerung", "7"));
  Prepare(Day("10.05.96", {{"09:00", "Zahnarzt", ""}}));
  SetClock(10, 5, 96, 8, 30);
  Start();
  AnswerNochmal("abc");
  Tick();
  ASSERT_EQ(Alarms(), 1);
  EXPECT_TRUE(layer.alarms().First().waiting);
  EXPECT_EQ(layer.alarms().First().alarmTime, "08:37");
  // A day written meanwhile keeps the waiting alarm and does not add it a second time.
  ASSERT_TRUE(layer.files().WriteDay(Day("11.05.96", {{"18:00", "Kino", ""}})).ok());
  EXPECT_EQ(layer.alarms().size(), 2u);
  EXPECT_EQ(layer.alarms().First().alarmTime, "08:37");

  SetClock(10, 5, 96, 8, 36);
  Tick();
  EXPECT_EQ(Alarms(), 1);
  SetClock(10, 5, 96, 8, 37);
  AnswerNochmal("0");
  Tick();
  EXPECT_EQ(Alarms(), 2);
  AnswerOk();
  Tick();  // 0 minutes: at the next tick
  EXPECT_EQ(Alarms(), 3);
  Tick();
  EXPECT_EQ(Alarms(), 3);
  EXPECT_EQ(OnDisk("10.05.96").slot(0).alarmDone, 1);
}

TEST_F(AlarmTest, AConfirmedAlarmStaysConfirmedThroughTheOpenWindowAndATimeChange) {
  Prepare(Day("10.05.96", {{"09:00", "Zahnarzt", ""}, {"11:00", "Bank", ""}}));
  SetClock(10, 5, 96, 8, 30);
  Start();
  layer.window()->OpenAtDate("10.05.96");
  ScriptedDialog termine(layer.window()->Page(kPageTermine));
  termine.Fill(103 + 1, "Bank und Post");  // typed, not saved yet
  AnswerOk();
  Tick();
  EXPECT_EQ(OnDisk("10.05.96").slot(0).alarmDone, 1);
  // The window's save keeps the confirmation and the typing.
  ASSERT_EQ(layer.window()->SaveDay(), 0);
  EXPECT_EQ(OnDisk("10.05.96").slot(0).alarmDone, 1);
  EXPECT_EQ(OnDisk("10.05.96").slot(1).text, "Bank und Post");
  // The appointment moved to another time is still the confirmed one.
  termine.Fill(100, "08:45");
  ASSERT_EQ(layer.window()->SaveDay(), 0);
  EXPECT_EQ(OnDisk("10.05.96").slot(0).alarmDone, 1);
  Tick();
  EXPECT_EQ(Alarms(), 1);
  ASSERT_EQ(layer.alarms().size(), 1u);
  EXPECT_EQ(layer.alarms().First().startTime, "11:00");
}

TEST_F(AlarmTest, TwoAppointmentsAtTheSameTimeAreConfirmedEachInItsOwnSlot) {
  Prepare(Day("10.05.96", {{"09:00", "Zahnarzt", ""}, {"09:00", "Bank", ""}, {"11:00", "Post", ""}}));
  SetClock(10, 5, 96, 8, 30);
  Start();
  layer.window()->OpenAtDate("10.05.96");
  // Due together, they come in one list; each row is confirmed on its own.
  std::vector<std::string> shown;
  platform.OnModal("DLG_VERPASST", [&](ScriptedDialog& d) {
    for (int row = 0; row < 2; ++row) {
      shown.push_back(d.dialog().ListItems(kMissedList)[0]);
      d.Select(kMissedList, 0);
      d.Press(kMissedOk);
    }
  });
  Tick();
  Tick();  // nothing more is due
  EXPECT_EQ(shown, (std::vector<std::string>{"10.05.96\t09:00\tZahnarzt", "10.05.96\t09:00\tBank"}));
  EXPECT_EQ(platform.ModalsRun(), std::vector<std::string>{"DLG_VERPASST"});
  DayBuffer day = OnDisk("10.05.96");
  EXPECT_EQ(day.slot(0).alarmDone, 1);
  EXPECT_EQ(day.slot(1).alarmDone, 1);
  EXPECT_EQ(day.slot(2).alarmDone, 0);
  // The open window took both, so that its next save keeps them.
  EXPECT_EQ(layer.window()->Day().record.appointments[0].alarmDone, 1);
  EXPECT_EQ(layer.window()->Day().record.appointments[1].alarmDone, 1);
  ASSERT_EQ(layer.alarms().size(), 1u);
  EXPECT_EQ(layer.alarms().First().text, "Post");
}

TEST_F(AlarmTest, ARepetitionWaitsThroughTheConfirmationOfAnotherAlarm) {
  // Two at 09:00 and one at 09:10, due together; the first is asked again in five minutes.
  Prepare(Day("10.05.96", {{"09:00", "Zahnarzt", ""}, {"09:00", "Bank", ""}, {"09:10", "Post", ""}}));
  SetClock(10, 5, 96, 8, 40);
  Start();
  std::vector<std::string> shown;
  auto answerFirstRow = [&shown](ScriptedDialog& d, int button) {
    const std::string row = d.dialog().ListItems(kMissedList)[0];
    shown.push_back(row.substr(row.rfind('\t') + 1));
    d.Fill(kMissedMinutes, "5");
    d.Select(kMissedList, 0);
    d.Press(button);
  };
  platform.OnModal("DLG_VERPASST", [&](ScriptedDialog& d) {
    answerFirstRow(d, kMissedNochmal);
    // The other one at the same time is not taken for the waiting one.
    answerFirstRow(d, kMissedOk);
    answerFirstRow(d, kMissedOk);
  });
  Tick();
  auto answer = [&](int button) {
    platform.OnModal("DLG_TERMINALARM", [&shown, button](ScriptedDialog& d) {
      shown.push_back(d.Text(kAlarmText));
      d.Press(button);
    });
  };
  SetClock(10, 5, 96, 8, 44);
  Tick();
  EXPECT_EQ(shown, (std::vector<std::string>{"Zahnarzt", "Bank", "Post"}));
  ASSERT_EQ(layer.alarms().size(), 1u);
  EXPECT_TRUE(layer.alarms().First().waiting);
  SetClock(10, 5, 96, 8, 45);
  answer(kAlarmOk);
  Tick();
  SetClock(10, 5, 96, 8, 50);
  Tick();
  EXPECT_EQ(shown, (std::vector<std::string>{"Zahnarzt", "Bank", "Post", "Zahnarzt"}));
  EXPECT_EQ(layer.alarms().size(), 0u);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(OnDisk("10.05.96").slot(k).alarmDone, 1) << k;
}

TEST_F(AlarmTest, ARepetitionEndsWithItsAppointment) {
  Prepare(Day("10.05.96", {{"09:00", "Zahnarzt", ""}, {"09:30", "Bank", ""}}));
  SetClock(10, 5, 96, 8, 30);
  Start();
  AnswerNochmal("5");
  Tick();
  ASSERT_TRUE(layer.alarms().First().waiting);
  // The appointment is removed, the other one is kept.
  ASSERT_EQ(layer.files().WriteDay(Day("10.05.96", {{"09:30", "Bank", ""}})).code(), kDayDone);
  ASSERT_EQ(layer.alarms().size(), 1u);
  EXPECT_EQ(layer.alarms().First().text, "Bank");
  EXPECT_FALSE(layer.alarms().First().waiting);
}

TEST_F(AlarmTest, AnEmptiedSlotForgetsItsConfirmation) {
  DayBuffer day = Day("10.05.96", {{"09:00", "Zahnarzt", ""}, {"   ", "", ""}});
  day.slot(0).alarmDone = 1;
  day.slot(1).alarmDone = 1;
  ASSERT_EQ(CheckDay(platform, nullptr, day, nullptr), 0);
  EXPECT_EQ(day.slot(0).alarmDone, 1);
  EXPECT_EQ(day.slot(1).alarmDone, 0);
}

TEST_F(AlarmTest, SeventeenUnconfirmedAppointmentsKeepTheSixteenEarliest) {
  // Seventeen older days, then a day added while the program runs with an earlier alarm.
  for (int d = 1; d <= 17; ++d)
    Prepare(Day((d < 10 ? "0" : "") + std::to_string(d) + ".06.96", {{"10:00", "Termin", ""}}));
  Start();
  ASSERT_EQ(layer.alarms().size(), 16u);
  EXPECT_EQ(layer.alarms().entries()[15].date, "16.06.96");
  ASSERT_EQ(layer.files().WriteDay(Day("20.05.96", {{"10:00", "Neu", ""}})).code(), kDayDone);
  EXPECT_EQ(layer.alarms().First().date, "20.05.96");
  EXPECT_EQ(layer.alarms().entries()[15].date, "15.06.96");

  // Once the earliest is confirmed, the next one moves up.
  SetClock(20, 5, 96, 9, 30);
  AnswerOk();
  Tick();
  EXPECT_EQ(layer.alarms().entries()[15].date, "16.06.96");
}

TEST_F(AlarmTest, SoundOrBeep) {
  // One alarm due at a time: at 9:00, 9:10 and 9:20.
  Prepare(Day("10.05.96", {{"09:30", "a", ""}, {"09:40", "b", ""}, {"09:50", "c", ""}}));
  SetClock(10, 5, 96, 9, 0);
  settings.sound = 1;
  settings.soundFile = dir.File("alarm.wav");
  Start();
  Tick();
  EXPECT_EQ(platform.sounds, std::vector<std::string>{dir.File("alarm.wav")});
  EXPECT_EQ(platform.beeps, 0);
  platform.soundFails = true;
  SetClock(10, 5, 96, 9, 10);
  Tick();
  EXPECT_EQ(platform.beeps, 1);
  settings.sound = 0;
  platform.soundFails = false;
  SetClock(10, 5, 96, 9, 20);
  Tick();
  EXPECT_EQ(platform.sounds.size(), 2u);
  EXPECT_EQ(platform.beeps, 2);
}

TEST_F(AlarmTest, LeadTimesBeyondSixteenBitsAreClamped) {
  ASSERT_TRUE(ini.WriteString("Kalender", "Alarm_Weiss_d", "30"));  // 43200 minutes
  ASSERT_TRUE(ini.WriteString("Kalender", "Alarm_Rot_min", "-5"));  // reads as 65531
  Start();
  EXPECT_EQ(layer.LeadTime(0), kMaxLeadTime);
  EXPECT_EQ(layer.LeadTime(3), kMaxLeadTime);
}

TEST_F(AlarmTest, ADayDeletedBeforeTheConfirmationIsNotWrittenAgain) {
  Prepare(Day("10.05.96", {{"09:00", "Zahnarzt", ""}}));
  SetClock(10, 5, 96, 8, 30);
  Start();
  platform.OnModal("DLG_TERMINALARM", [this](ScriptedDialog& d) {
    ASSERT_TRUE(layer.files().WriteDay(Day("10.05.96", {})).ok());
    d.Press(kAlarmOk);
  });
  Tick();
  IndexEntry entry;
  EXPECT_EQ(layer.files().index().Find("10.05.96", entry), -1);
  EXPECT_EQ(layer.alarms().size(), 0u);
}

TEST_F(AlarmTest, AConfirmationThatCannotBeStoredIsTold) {
  Prepare(Day("10.05.96", {{"09:00", "Zahnarzt", ""}}));
  SetClock(10, 5, 96, 8, 30);
  Start();
  test::FileFaults faults;
  platform.OnModal("DLG_TERMINALARM", [&](ScriptedDialog& d) {
    faults.FailAt(1, EIO, true);
    d.Press(kAlarmOk);
  });
  Tick();
  faults.StopAt(0);
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_NE(platform.Messages()[0].text.find("KALEND.DAT"), std::string::npos);
  EXPECT_EQ(platform.Messages()[0].icon, MbIcon::kStop);
  // Not stored: the alarm is still due.
  EXPECT_EQ(OnDisk("10.05.96").slot(0).alarmDone, 0);
  ASSERT_EQ(layer.alarms().size(), 1u);
}

TEST_F(AlarmTest, ReminderListAtTheFirstTickKeepsTheWindowOpen) {
  Prepare(Day("10.05.96", {}, {"Muttertag", "Geb.: Anna Berg", ""}));
  SetClock(10, 5, 96, 7, 0);
  Start();
  layer.window()->OpenAtDate("11.05.96");
  platform.OnModal("DLG_TERMINEPLUS", [this](ScriptedDialog& d) {
    EXPECT_EQ(d.Text(kReminderFirstLine), "Muttertag");
    EXPECT_EQ(d.Text(kReminderFirstLine + 1), "Geb.: Anna Berg");
    EXPECT_EQ(d.Text(kReminderFirstLine + 2), "");
    EXPECT_FALSE(d.dialog().Enabled(kReminderFirstLine));
    EXPECT_FALSE(layer.window()->CloseRequest());
    EXPECT_TRUE(layer.window()->IsOpen());
    d.Press(kReminderOk);
  });
  Tick();
  Tick();  // once per start
  EXPECT_EQ(platform.ModalsRun(), std::vector<std::string>{"DLG_TERMINEPLUS"});
  EXPECT_TRUE(layer.window()->CloseRequest());
}

}  // namespace
}  // namespace quend
