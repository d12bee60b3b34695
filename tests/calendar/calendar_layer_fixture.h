/*
 * Runs a calendar layer over a scripted platform whose clock stands at 10 May 1996, 8:00. Days are
 * written to the files first, then the layer is started, and ticks, commands and disk reads go
 * through the started layer. The destructor ends the layer only if it was started.
 */
#pragma once
// The calendar layer started on a program directory of its own, at a fixed clock.
#include <gtest/gtest.h>

#include <string>

#include "calendar/calendar_layer.h"
#include "calendar_fixture.h"
#include "shared/application.h"
#include "support/scripted_platform.h"

namespace quend::test {

class CalendarLayerTest : public ::testing::Test {
 protected:
  CalendarLayerTest() {
    dir.Write(kKalendFile, "");
    settings.programDir = dir.path();
    platform.scriptedClock().Set(1996, 5, 10, 8, 0);
  }
  ~CalendarLayerTest() override {
    if (started) layer.End(app);
  }
  // Days in the files before the calendar starts.
  void Prepare(const DayBuffer& day) {
    CalendarFiles files(dir.path());
    files.LoadOrRebuildIndex();
    ASSERT_EQ(files.WriteDay(day).code(), kDayDone);
    ASSERT_TRUE(files.SaveIndex().ok());
  }
  void Start() {
    layer.Start(app);
    started = true;
    platform.ClearMessages();
  }
  void Tick() { layer.ReminderCheck(app); }
  DayBuffer OnDisk(const std::string& date) {
    DayBuffer b;
    b.SetDate(date);
    // A non-fatal check, because the fatal ASSERT macros return without a value and cannot be used
    // in a function that returns a day.
    EXPECT_TRUE(layer.files().ReadDay(b).ok());
    return b;
  }
  int16_t Command(uint16_t code) {
    int16_t result = 0;
    layer.Command(code, result, app);
    return result;
  }
  void SetClock(int day, int month, int year, int hour, int minute) {
    platform.scriptedClock().Set(year, month, day, hour, minute);
  }

  // The order matters: platform and ini take their paths from the directories, and app is built
  // from platform, ini and settings.
  TempDir dir, settingsDir;
  ScriptedPlatform platform{dir.path(), settingsDir.path()};
  IniFile ini{settingsDir.File("quend.ini")};
  GeneralSettings settings;
  Application app{platform, ini, settings};
  CalendarLayer layer;
  bool started = false;
};

}  // namespace quend::test
