// A power cut after every call of a day's save with notes and extra lines, of an appointment
// note, of the redo record's finish at the next start and of the defragmentation: every
// state the disk can be left in starts as the old or the new calendar, and a save reported
// done is never lost.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "calendar/calendar_defrag.h"
#include "calendar/calendar_layer.h"
#include "calendar/calendar_note_dialog.h"
#include "calendar/calendar_window.h"
#include "calendar/ical_exchange.h"
#include "calendar/ical_mapping.h"
#include "calendar_fixture.h"
#include "shared/application.h"
#include "support/file_faults.h"
#include "support/power_cut.h"
#include "support/scripted_platform.h"

namespace quend {
namespace {

using test::Day;
using test::PowerCut;
using test::ScriptedDialog;
using test::Sweep;
using test::SweepResult;

const std::string kOldNote = std::string(60, 'a') + "\r\nalt" + std::string(40, 'b');
const std::string kNewNote = std::string(90, 'n') + "\r\nneu" + std::string(60, 'm');
const char* const kDates[] = {"14.01.96", "15.01.96", "16.01.96", "17.01.96", "18.01.96"};

// The calendar started on a program directory, its settings apart.
struct CalendarWorld {
  explicit CalendarWorld(const std::string& programDir) : programDir(programDir) {
    settings.programDir = programDir;
    platform.scriptedClock().Set(1996, 1, 15);
  }
  CalendarWindow& window() { return *layer.window(); }
  ScriptedDialog Page(int p) { return ScriptedDialog(window().Page(p)); }

  std::string programDir;
  test::TempDir settingsDir;
  test::ScriptedPlatform platform{programDir, settingsDir.path()};
  IniFile ini{settingsDir.File("quend.ini")};
  GeneralSettings settings;
  Application app{platform, ini, settings};
  CalendarLayer layer;
};

// Three days, the middle one with two notes and extra lines, a day emptied again (its record
// stays free), and the index of an orderly end.
void StoreFixture(const test::TempDir& dir) {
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
  EXPECT_TRUE(files.WriteDay(Day("17.01.96", {{"07:00", "frei", ""}})).ok());
  EXPECT_TRUE(files.WriteDay(Day("17.01.96", {})).ok());
  EXPECT_TRUE(files.SaveIndex().ok());
}

// The days as "date: start-end text [note] ... | lines", as the calendar's next start finds them.
std::vector<std::string> DaysOnDisk(const std::string& dir, const std::vector<std::string>& dates) {
  CalendarWorld w(dir);
  w.layer.Start(w.app);
  CalendarFiles& files = w.layer.files();
  std::vector<std::string> state;
  for (const std::string& date : dates) {
    DayBuffer b;
    b.SetDate(date);
    if (!files.ReadDay(b).ok()) {
      state.push_back(date + " unreadable");
      continue;
    }
    std::string s = date + ":";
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

std::vector<std::string> CalendarOnDisk(const std::string& dir) {
  return DaysOnDisk(dir, std::vector<std::string>(std::begin(kDates), std::end(kDates)));
}

// The day's save through the window: the appointments and the extra lines change (two files,
// so the redo record is the commit point), and the appointment with note 2 goes.
bool SaveADay(CalendarWorld& w) {
  w.layer.window()->OpenAtDate("15.01.96");
  w.Page(kPageTermine).Fill(101, "Zahnarzt Dr. Berg");
  w.Page(kPageTermine).Fill(103, "");
  w.Page(kPageTermine).Fill(104, "");
  w.Page(kPageMehr).Fill(200, "Geburtstag Anne");
  return w.window().SaveDay() == 0;
}

struct Operation {
  const char* name;
  std::function<bool(CalendarWorld&)> run;  // after the start; true when reported done
  // Makes the folder the start is cut on, from the fixture; none: the fixture as it is.
  std::function<void(const std::string& dir)> prepare = nullptr;
  bool changes = true;  // whether the calendar reads otherwise afterwards
};

const Operation kOperations[] = {
    {"save a day with notes and extra lines", SaveADay},
    {"save an appointment note",
     [](CalendarWorld& w) {
       w.layer.window()->OpenAtDate("15.01.96");
       bool stored = false;
       w.platform.OnModal("DLG_BEMERKUNG", [&](ScriptedDialog& d) {
         d.Fill(kNoteText, kNewNote);
         size_t told = w.platform.Messages().size();
         d.Press(kNoteSichern);
         stored = w.platform.Messages().size() == told;
       });
       w.Page(kPageTermine).MouseDown(418, 57 + 10);  // the note icon of row 1
       return stored && w.window().SaveDay() == 0;
     }},
    {"a new day with extra lines",
     [](CalendarWorld& w) {
       w.layer.window()->OpenAtDate("18.01.96");
       w.Page(kPageTermine).Fill(100, "08:00");
       w.Page(kPageTermine).Fill(101, "Messe");
       w.Page(kPageMehr).Fill(200, "Stand 4");
       w.Page(kPageMehr).Fill(201, std::string(40, 'x'));
       return w.window().SaveDay() == 0;
     }},
    {"file the birthday list at the start", [](CalendarWorld&) { return true; },
     [](const std::string& dir) {
       std::ofstream(dir + "geb.tmp", std::ios::binary) << "16.01.60 Anna Berg\r\n"
                                                        << "18.01.71 Kurz\r\n";
     },
     // Every start files the list, the one that restart runs on the old folder too: a list
     // that comes back after the cut is filed again without a line twice.
     false},
    {"finish a day's save from its redo record at the start", [](CalendarWorld&) { return true; },
     [](const std::string& dir) {
       CalendarWorld w(dir);
       w.layer.Start(w.app);
       test::FileFaults faults;
       // The redo record is on the disk (written, flushed, renamed, folder flushed), no day
       // file written yet.
       faults.StopAt(5);
       EXPECT_THROW(SaveADay(w), test::SimulatedCrash);
     },
     false},
    {"the defragmentation",
     [](CalendarWorld& w) {
       return Defragment(w.layer.files(), DefragPlan{true, false, {}}, nullptr, w.platform.clock())
           .done();
     },
     nullptr, false},
};

// The cut may come at any call from the calendar's start on: the start removes the saved
// index, and the redo record's start finishes the save.
TEST(CalendarPowerCutTest, EveryCutLeavesTheOldOrTheNewCalendar) {
  for (const Operation& op : kOperations) {
    test::TempDir dir;
    StoreFixture(dir);
    if (op.prepare) op.prepare(dir.path());
    CalendarWorld w(dir.path());
    PowerCut cut(dir.path());
    w.layer.Start(w.app);
    ASSERT_TRUE(op.run(w)) << op.name;
    cut.Done();
    SweepResult r = Sweep(cut, CalendarOnDisk);
    std::cout << test::Describe(op.name, r) << "\n";
    EXPECT_GT(r.calls, 0u) << op.name;
    if (op.changes) {
      EXPECT_NE(r.before, r.after) << op.name;
    }
    EXPECT_EQ(r.bad, 0u) << test::Describe(op.name, r);
  }
}

// An import writes day after day through the day's own save (after the copies to ".bak"): a
// cut leaves the old days and the first of the imported ones, each day whole.
TEST(CalendarPowerCutTest, AnImportLeavesTheOldDaysAndTheFirstOfTheNewOnes) {
  test::TempDir dir;
  StoreFixture(dir);
  const std::string ics =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//DE\r\n"
      "BEGIN:VEVENT\r\nUID:1@x\r\nDTSTAMP:20270101T000000Z\r\nDTSTART:20270105T090000\r\n"
      "SUMMARY:Arzt\r\nDESCRIPTION:" + std::string(70, 'd') + "\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:2@x\r\nDTSTAMP:20270101T000000Z\r\nDTSTART:20270106T100000\r\n"
      "SUMMARY:Messe\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:3@x\r\nDTSTAMP:20270101T000000Z\r\nDTSTART:20270105T140000\r\n"
      "SUMMARY:Post\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n";
  ClockTime now;
  now.year = 2027;
  now.month = 1;
  now.day = 2;
  now.hour = 12;
  CalendarFiles files(dir.path());
  files.LoadOrRebuildIndex();
  const IcalReadResult read = ReadIcal(ics, OneYearFrom(now));
  ASSERT_TRUE(read.ok) << read.error;
  CalendarImport plan = PlanCalendarImport(read, files, {30, 240, 1440, 2880}, now, "k.ics");
  std::vector<std::string> order;  // the days in the order the import writes them
  for (const ImportDay& d : plan.days)
    if (d.changed) order.push_back(d.buffer.date().str());
  ASSERT_EQ(order.size(), 2u);
  std::vector<std::string> dates(std::begin(kDates), std::end(kDates));
  dates.insert(dates.end(), order.begin(), order.end());
  PowerCut cut(dir.path());
  ASSERT_TRUE(ApplyCalendarImport(plan, files).ok());
  cut.Done();
  auto good = [&](const std::vector<std::string>& found, bool afterDone,
                  const std::vector<std::string>& before, const std::vector<std::string>& after) {
    if (found == after) return true;
    if (afterDone) return false;
    // The first k imported days new, every other day old.
    for (size_t k = 0; k < order.size(); ++k) {
      std::vector<std::string> expected = before;
      for (size_t i = 0; i < dates.size(); ++i)
        for (size_t j = 0; j < k; ++j)
          if (dates[i] == order[j]) expected[i] = after[i];
      if (found == expected) return true;
    }
    return false;
  };
  SweepResult r = Sweep(cut, [&](const std::string& d) { return DaysOnDisk(d, dates); }, good);
  std::cout << test::Describe("an iCalendar import of two days", r) << "\n";
  EXPECT_NE(r.before, r.after);
  EXPECT_EQ(r.bad, 0u) << test::Describe("an iCalendar import of two days", r);
}

}  // namespace
}  // namespace quend
