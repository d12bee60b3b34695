#pragma once
// The calendar window of a started calendar layer over a scripted platform, with the days
// prepared in the files before the start; the grid's cells and the pages' zones as window
// coordinates.
#include <gtest/gtest.h>

#include <string>

#include "calendar/calendar_layer.h"
#include "calendar/calendar_window.h"
#include "calendar_fixture.h"
#include "shared/application.h"
#include "support/scripted_platform.h"

namespace quend::test {

// The centre of a grid cell, column and row 1-based.
inline int CellX(int column) {
  return 2 + 45 * (column - 1) + 22;
}
inline int CellY(int row) {
  return 323 + 17 * (row - 1) + 8;
}
// The copy icon of appointment row k on page "Termine" and of line k on "mehr Termine".
inline int AppointmentIconY(int k) {
  return 63 + 27 * (k - 1);
}
inline int LineIconY(int k) {
  return 66 + 27 * (k - 1);
}
constexpr int kAppointmentIconX = 384;
constexpr int kLineIconX = 434;

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() {
    dir.Write(kKalendFile, "");
    settings.programDir = dir.path();
    platform.scriptedClock().Set(1996, 1, 15);
  }
  void Prepare(const DayBuffer& day) {
    CalendarFiles files(dir.path());
    ASSERT_EQ(files.WriteDay(day).code(), kDayDone);
    ASSERT_TRUE(files.SaveIndex());
  }
  void PrepareNote(uint16_t number, const std::string& text) {
    NoteFile notes(dir.File(kNoteFile));
    ASSERT_TRUE(notes.Store(number, text).ok());
  }
  void Start(const std::string& date) {
    layer.Start(app);
    platform.ClearMessages();
    layer.window()->OpenAtDate(date);
    ASSERT_TRUE(layer.window()->IsOpen());
  }
  CalendarWindow& window() { return *layer.window(); }
  ScriptedDialog Page(int p) { return ScriptedDialog(window().Page(p)); }
  DayBuffer OnDisk(const std::string& date) {
    DayBuffer b;
    b.SetDate(date);
    EXPECT_TRUE(layer.files().ReadDay(b).ok());
    return b;
  }
  // A press, a move with the button held and a release.
  void Drag(int page, int x0, int y0, int x1, int y1, uint32_t mods = 0) {
    ScriptedDialog p = Page(page);
    p.MouseDown(x0, y0, kModLeftButton | mods);
    p.MouseMove((x0 + x1) / 2, (y0 + y1) / 2, kModLeftButton | mods);
    p.MouseUp(x1, y1, mods);
  }
  // The texts of the message boxes shown.
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : platform.Messages()) texts.push_back(m.text);
    return texts;
  }

  TempDir dir, settingsDir;
  ScriptedPlatform platform{dir.path(), settingsDir.path()};
  IniFile ini{settingsDir.File("quend.ini")};
  GeneralSettings settings;
  Application app{platform, ini, settings};
  CalendarLayer layer;
};

}  // namespace quend::test
