// Saving a day and saving an appointment note through the calendar window, with the disk
// stopped (a crash) or failing at every one of their writes, flushes and renames in turn.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calendar/calendar_layer.h"
#include "calendar/calendar_note_dialog.h"
#include "calendar/calendar_window.h"
#include "calendar_fixture.h"
#include "shared/application.h"
#include "support/file_faults.h"
#include "support/scripted_platform.h"

namespace quend {
namespace {

using test::Arm;
using test::Day;
using test::FileFaults;
using test::kFaults;
using test::ScriptedDialog;
using test::SimulatedCrash;

const std::string kOldNote = std::string(60, 'a') + "\r\nalt" + std::string(40, 'b');
const std::string kNewNote = std::string(90, 'n') + "\r\nneu" + std::string(60, 'm');
const char* const kDates[] = {"14.01.96", "15.01.96", "16.01.96"};

// A program directory with three days, the middle one with two notes and extra lines.
struct CalendarWorld {
  CalendarWorld() {
    settings.programDir = dir.path();
    platform.scriptedClock().Set(1996, 1, 15);
    dir.Write(kKalendFile, "");
    CalendarFiles files(dir.path());
    files.LoadOrRebuildIndex();
    EXPECT_TRUE(files.notes().Store(1, kOldNote + "1"));
    EXPECT_TRUE(files.notes().Store(2, kOldNote + "2"));
    EXPECT_TRUE(files.notes().Store(3, "vom 14."));
    EXPECT_TRUE(files.WriteDay(Day("14.01.96", {{"08:00", "Bahn", "", 3}})).ok());
    EXPECT_TRUE(
        files
            .WriteDay(Day("15.01.96", {{"09:00", "Zahnarzt", "10:00", 1}, {"11:00", "Post", "", 2}},
                          {"Geburtstag Anna"}))
            .ok());
    EXPECT_TRUE(files.WriteDay(Day("16.01.96", {{"12:00", "Essen", ""}})).ok());
    layer.Start(app);
    platform.ClearMessages();
    layer.window()->OpenAtDate("15.01.96");
  }
  CalendarWindow& window() { return *layer.window(); }
  ScriptedDialog Page(int p) { return ScriptedDialog(window().Page(p)); }

  test::TempDir dir, settingsDir;
  test::ScriptedPlatform platform{dir.path(), settingsDir.path()};
  IniFile ini{settingsDir.File("quend.ini")};
  GeneralSettings settings;
  Application app{platform, ini, settings};
  CalendarLayer layer;
};

// Every day as "date: start-end text [note] ... | lines", as the calendar's next start finds it
// (on a copy of the folder: the start may change the files).
std::vector<std::string> StateOnDisk(const std::string& dir) {
  test::TempDir copy, settingsDir;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file())
      std::filesystem::copy_file(entry.path(), copy.File(entry.path().filename()));
  test::ScriptedPlatform platform{copy.path(), settingsDir.path()};
  IniFile ini{settingsDir.File("quend.ini")};
  GeneralSettings settings;
  settings.programDir = copy.path();
  Application app{platform, ini, settings};
  CalendarLayer layer;
  layer.Start(app);
  CalendarFiles& files = layer.files();
  std::vector<std::string> state;
  for (const char* date : kDates) {
    DayBuffer b;
    b.SetDate(date);
    EXPECT_TRUE(files.ReadDay(b).ok());
    std::string s = std::string(date) + ":";
    for (const Appointment& a : b.record.appointments) {
      if (!a.Filled()) continue;
      s += " " + a.startTime.str() + "-" + a.endTime.str() + " " + a.text.str();
      if (a.noteNumber) s += " [" + files.notes().Load(a.noteNumber) + "]";
    }
    s += " |";
    for (const ExtraLine& l : b.lines) s += " " + l.str();
    state.push_back(s);
  }
  return state;
}

struct Operation {
  const char* name;
  std::function<int(CalendarWorld&)> run;  // the window's save result
  // Whether the window still shows what run typed.
  std::function<bool(CalendarWorld&)> typedShown;
};

const Operation kOperations[] = {
    {"save a day",
     [](CalendarWorld& w) {
       w.Page(kPageTermine).Fill(101, "Zahnarzt Dr. Berg");
       w.Page(kPageTermine).Fill(103, "");  // the appointment with note 2 goes
       w.Page(kPageTermine).Fill(104, "");
       w.Page(kPageMehr).Fill(200, "Geburtstag Anne");
       return w.window().SaveDay();
     },
     [](CalendarWorld& w) {
       return w.Page(kPageTermine).Text(101) == "Zahnarzt Dr. Berg" &&
              w.Page(kPageTermine).Text(103).empty() &&
              w.Page(kPageMehr).Text(200) == "Geburtstag Anne";
     }},
    {"save an appointment note",
     [](CalendarWorld& w) {
       bool stored = false;
       w.platform.OnModal("DLG_BEMERKUNG", [&](ScriptedDialog& d) {
         d.Fill(kNoteText, kNewNote);
         size_t told = w.platform.Messages().size();
         d.Press(kNoteSichern);
         // A note that could not be stored stays in its dialog; it is given up here.
         stored = w.platform.Messages().size() == told;
         if (!stored && d.Text(kNoteText) != kNewNote) ADD_FAILURE() << "note text lost";
       });
       w.Page(kPageTermine).MouseDown(418, 57 + 10);  // the note icon of row 1
       if (!stored) return -1;
       return w.window().SaveDay();
     },
     [](CalendarWorld& w) {
       uint16_t n = w.window().Day().record.appointments[0].noteNumber;
       return n == 1 || w.layer.files().notes().Load(n) == kNewNote;
     }},
};

TEST(DaySaveFaultsTest, EveryStopAndFailureLeavesTheOldOrTheNewStateWhole) {
  for (const Operation& op : kOperations) {
    std::vector<std::string> before, after;
    size_t calls = 0;
    {
      CalendarWorld w;
      before = StateOnDisk(w.dir.path());
      FileFaults count;
      ASSERT_EQ(op.run(w), 0) << op.name;
      calls = count.Calls();
      after = StateOnDisk(w.dir.path());
    }
    ASSERT_NE(before, after) << op.name;
    for (const auto& fault : kFaults) {
      for (size_t n = 1; n <= calls; ++n) {
        const std::string context = std::string(op.name) + ", " + fault.name + " at call " +
                                    std::to_string(n) + " of " + std::to_string(calls);
        CalendarWorld w;
        int result = 0;
        bool crashed = false;
        {
          FileFaults faults;
          Arm(faults, fault, n);
          try {
            result = op.run(w);
          } catch (const SimulatedCrash&) {
            crashed = true;
          }
          ASSERT_TRUE(faults.Hit()) << context;
        }
        std::vector<std::string> state = StateOnDisk(w.dir.path());
        // The day is old or new as a whole: never its new appointments with its old lines.
        auto whole = [&] { return state == before || state == after; };
        if (crashed) {
          EXPECT_TRUE(whole()) << context;
          continue;
        }
        if (result == 0) {
          EXPECT_EQ(state, after) << context;
          continue;
        }
        EXPECT_FALSE(w.platform.Messages().empty()) << context;  // the user is told
        if (fault.forGood)
          EXPECT_TRUE(whole()) << context;
        else
          EXPECT_EQ(state, before) << context;
        EXPECT_TRUE(op.typedShown(w)) << context;
        // Saved again once the disk works, the day is stored as typed.
        if (std::string(op.name) == "save a day") {
          EXPECT_EQ(w.window().SaveDay(), 0) << context;
          EXPECT_EQ(StateOnDisk(w.dir.path()), after) << context;
        }
      }
    }
  }
}

// A crash right after the redo record went to the disk leaves the day to the next start. A record
// that is not whole, or whose records have moved since (as a defragmentation moves them), is
// dropped there without touching a day.
TEST(DaySaveFaultsTest, TheNextStartFinishesAWholeRedoRecordThatFitsAndDropsAnyOther) {
  const struct {
    const char* name;
    std::function<void(test::TempDir&)> spoil;
    bool finished;
  } kCases[] = {
      {"whole", [](test::TempDir&) {}, true},
      {"a byte changed",
       [](test::TempDir& dir) {
         std::string j = dir.Read(kJournalFile);
         j[j.size() / 2] ^= 1;
         dir.Write(kJournalFile, j);
       },
       false},
      {"cut short",
       [](test::TempDir& dir) {
         std::string j = dir.Read(kJournalFile);
         dir.Write(kJournalFile, j.substr(0, j.size() - 1));
       },
       false},
      {"the day records moved",
       [](test::TempDir& dir) {
         std::string days = dir.Read(kKalendFile);
         std::string first = days.substr(0, DayRecord::kBytes);
         days.replace(0, DayRecord::kBytes, days.substr(DayRecord::kBytes, DayRecord::kBytes));
         days.replace(DayRecord::kBytes, DayRecord::kBytes, first);
         dir.Write(kKalendFile, days);
       },
       false},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> before, after;
    {
      CalendarWorld w;
      before = StateOnDisk(w.dir.path());
      ASSERT_EQ(kOperations[0].run(w), 0);
      after = StateOnDisk(w.dir.path());
    }
    CalendarWorld w;
    {
      FileFaults faults;
      faults.StopAt(5);  // the record is on the disk, no day file written yet
      EXPECT_THROW(kOperations[0].run(w), SimulatedCrash);
    }
    ASSERT_TRUE(w.dir.Exists(kJournalFile)) << c.name;
    c.spoil(w.dir);
    EXPECT_EQ(StateOnDisk(w.dir.path()), c.finished ? after : before) << c.name;

    // The start removes the record either way.
    test::TempDir settingsDir;
    test::ScriptedPlatform platform{w.dir.path(), settingsDir.path()};
    IniFile ini{settingsDir.File("quend.ini")};
    GeneralSettings settings;
    settings.programDir = w.dir.path();
    Application app{platform, ini, settings};
    CalendarLayer layer;
    layer.Start(app);
    EXPECT_FALSE(w.dir.Exists(kJournalFile)) << c.name;
  }
}

}  // namespace
}  // namespace quend
