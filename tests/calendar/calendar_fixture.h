#pragma once
// A program directory with the calendar's files, small builders for days, and the calendar
// layer started on a directory of its own over a scripted platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/calendar_files.h"
#include "calendar/calendar_layer.h"
#include "calendar/calendar_window.h"
#include "shared/application.h"
#include "support/printers.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace quend::test {

struct Slot {
  std::string start, text, end;
  uint16_t note = 0;
  uint16_t level = 0;
};

inline DayBuffer Day(const std::string& date, const std::vector<Slot>& appointments,
                     const std::vector<std::string>& lines = {}) {
  DayBuffer b;
  b.SetDate(date);
  for (size_t k = 0; k < appointments.size(); ++k) {
    Appointment& a = b.record.appointments[k];
    a.startTime = appointments[k].start;
    a.text = appointments[k].text;
    a.endTime = appointments[k].end;
    a.noteNumber = appointments[k].note;
    a.level = appointments[k].level;
  }
  for (size_t k = 0; k < lines.size(); ++k) b.lines[k] = lines[k];
  return b;
}

class CalendarDir {
 public:
  uint32_t Records(const char* name, size_t size) {
    return static_cast<uint32_t>(dir.Read(name).size() / size);
  }
  DayBuffer Read(const std::string& date) {
    DayBuffer b;
    b.SetDate(date);
    EXPECT_TRUE(files.ReadDay(b).ok());
    return b;
  }

  TempDir dir;
  // Declared after dir, since its initializer needs dir's path.
  CalendarFiles files{dir.path()};
};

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

// When a test's calendar runs: the clock stands still there.
struct CalendarClock {
  int year, month, day, hour = 12, minute = 0;
};
// Monday 15 January 1996 at noon: the window's month and day.
inline constexpr CalendarClock kWindowClock{1996, 1, 15};
// Friday 10 May 1996, 8:00: the day's alarms and the reminder list still ahead.
inline constexpr CalendarClock kMorningClock{1996, 5, 10, 8, 0};

// The calendar layer on a program directory of its own (an empty kalend.dat in it), with the
// days and notes prepared in the files before it starts; its window, with the pages' zones
// as window coordinates. A started layer is ended after the test.
class CalendarTest : public ::testing::Test {
 protected:
  explicit CalendarTest(CalendarClock now = kWindowClock) {
    dir.Write(kKalendFile, "");
    settings.programDir = dir.path();
    platform.scriptedClock().Set(now.year, now.month, now.day, now.hour, now.minute);
  }
  ~CalendarTest() override {
    if (started) layer.End(app);
  }
  // A day in the files before the calendar starts.
  void Prepare(const DayBuffer& day) {
    CalendarFiles files(dir.path());
    files.LoadOrRebuildIndex();
    ASSERT_EQ(files.WriteDay(day).code(), kDayDone);
    ASSERT_TRUE(files.SaveIndex().ok());
  }
  void PrepareNote(uint16_t number, const std::string& text) {
    NoteFile notes(dir.File(kNoteFile));
    ASSERT_TRUE(notes.Store(number, text).ok());
  }
  // Starts the layer and forgets what it said while it opened its files.
  void Start() {
    layer.Start(app);
    started = true;
    platform.ClearMessages();
  }
  void Open(const std::string& date) {
    layer.window()->OpenAtDate(date);
    ASSERT_TRUE(layer.window()->IsOpen());
  }
  void Start(const std::string& date) {
    Start();
    Open(date);
  }
  void Tick() { layer.ReminderCheck(app); }
  int16_t Command(uint16_t code) {
    int16_t result = 0;
    layer.Command(code, result, app);
    return result;
  }
  void SetClock(int day, int month, int year, int hour, int minute) {
    platform.scriptedClock().Set(year, month, day, hour, minute);
  }
  DayBuffer OnDisk(const std::string& date) {
    DayBuffer b;
    b.SetDate(date);
    EXPECT_TRUE(layer.files().ReadDay(b).ok());
    return b;
  }
  CalendarWindow& window() { return *layer.window(); }
  ScriptedDialog Page(int p) { return ScriptedDialog(window().Page(p)); }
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
  bool started = false;
};

}  // namespace quend::test
