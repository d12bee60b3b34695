// The exchange commands of the command line, run in the process on directories of their own:
// quend --export-kalender and quend --import with and without --ja.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>

#include <unistd.h>

#include "calendar/calendar_files.h"
#include "desk/desk_main.h"
#include "platform/system_services.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace quend::test {
namespace {

// A weekly series with COUNT=2 from Tuesday 05.01.2027, so it expands to two entries, 05.01. and
// 12.01., and the tests count on both. DTSTART has no Z: 18:00 is local time and must come out as
// 18:00.
constexpr const char* kSeries =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Andere//EN\r\n"
    "BEGIN:VEVENT\r\nUID:s\r\nDTSTAMP:20270101T000000Z\r\nDTSTART:20270105T180000\r\n"
    "RRULE:FREQ=WEEKLY;COUNT=2\r\nSUMMARY:Chorprobe\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

class ExchangeCommandTest : public ::testing::Test {
 protected:
  // The empty calendar file exists from the start, so a test about a missing one has to delete it
  // first.
  ExchangeCommandTest() {
    // DTSTAMP is UTC: the clock's local time read in a zone the test knows.
    setenv("TZ", "UTC", 1);
    // Makes the C library take over the TZ set above; a zone it had read earlier could otherwise
    // stay in force.
    tzset();
    clock.Set(2027, 1, 2, 10, 0);
    data.Write(kKalendFile, "");
  }
  // Runs one command line and returns its exit code. Both streams are emptied first, so out and
  // err hold the text of the latest call alone. When RunCommandLine gives no value the result is
  // -1, which matches none of the codes expected here (0, 1 and 2).
  int Quend(std::vector<std::string> args) {
    args.insert(args.begin(), "quend");
    std::vector<const char*> argv;
    // The pointers lead into the strings of args. They are taken after the insert, which may move
    // the strings, and by reference, since a copy would be gone after each step.
    for (const auto& a : args) argv.push_back(a.c_str());
    out.str("");
    err.str("");
    const CommandEnv env{data.path(), config.path(), &clock};
    return RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, env).value_or(-1);
  }
  // One string for the state of five data files, with "-" for a missing one. Comparing it before
  // and after a command therefore shows a file that was created or deleted as well as changed
  // contents: an empty file gives "name:|", a missing one "name:-|".
  std::string DataFiles() {
    std::string all;
    for (const char* f : {kKalendFile, kMoreFile, kNoteFile, kIndexFile, kKalendBackup})
      all += std::string(f) + ":" + (data.Exists(f) ? data.Read(f) : "-") + "|";
    return all;
  }

  // data holds the calendar files, config the lock file, and work what is imported and exported,
  // so writing an input or an export never alters DataFiles().
  TempDir data, config, work;
  ScriptedClock clock;
  std::ostringstream out, err;
};

TEST_F(ExchangeCommandTest, ImportShowsThePreviewAndWritesOnlyWithJa) {
  work.Write("chor.ics", kSeries);
  const std::string before = DataFiles();
  EXPECT_EQ(Quend({"--import", work.File("chor.ics")}), 0) << err.str();
  EXPECT_EQ(out.str(), "Vorschau des Imports aus „" + work.File("chor.ics") +
                           "“\nWird übernommen: 2\n  05.01.2027 18:00 Chorprobe\n"
                           "  12.01.2027 18:00 Chorprobe\nSchon vorhanden: 0\nPasst nicht: 0\n"
                           "Es wurde nichts geschrieben. Mit --ja wird importiert.\n");
  // The preview must leave no trace, not even a new index or backup file.
  EXPECT_EQ(DataFiles(), before);

  EXPECT_EQ(Quend({"--import", work.File("chor.ics"), "--ja"}), 0) << err.str();
  EXPECT_NE(out.str().find("2 Einträge wurden in den Kalender übernommen."), std::string::npos);
  CalendarFiles files(data.path());
  files.LoadOrRebuildIndex();
  DayBuffer day;
  // The second date of the series: it is there only if the import wrote the repetition too, not
  // just DTSTART.
  day.SetDate("12.01.27");
  ASSERT_TRUE(files.ReadDay(day).ok());
  EXPECT_EQ(day.slot(0).text.view(), "Chorprobe");
  EXPECT_TRUE(data.Exists(kKalendBackup));

  // Everything is there now.
  EXPECT_EQ(Quend({"--import", work.File("chor.ics"), "--ja"}), 0);
  // Importing the same file again counts both entries as present and is still a success, with code
  // 0.
  EXPECT_NE(out.str().find("Schon vorhanden: 2"), std::string::npos) << out.str();
}

TEST_F(ExchangeCommandTest, ImportWithJaIsRefusedWhileTheDeskRuns) {
  work.Write("chor.ics", kSeries);
  // The test holds the lock itself, in place of a running desk, until the end of its scope. The
  // refusal has its own exit code, 2, apart from the 1 for bad input.
  InstanceLock desk;
  ASSERT_EQ(desk.Acquire(config.File("quend.lock")), InstanceLockResult::kAcquired);
  const std::string before = DataFiles();
  EXPECT_EQ(Quend({"--import", work.File("chor.ics"), "--ja"}), 2);
  EXPECT_NE(err.str().find("Quendelhof läuft gerade"), std::string::npos) << err.str();
  EXPECT_EQ(DataFiles(), before);
  // The preview only reads: it is shown all the same, and so is an export.
  EXPECT_EQ(Quend({"--import", work.File("chor.ics")}), 0);
  EXPECT_EQ(Quend({"--export-kalender", work.File("k.ics")}), 0) << err.str();
  EXPECT_EQ(DataFiles(), before);
}

TEST_F(ExchangeCommandTest, ImportLeavesAFileWhoseCopyWaitsToTheDesk) {
  work.Write("chor.ics", kSeries);
  // With the calendar gone and its backup present, an import must neither start a new calendar nor
  // touch the copy. The snapshot is taken after this, so it records kalend as missing.
  unlink(data.File(kKalendFile).c_str());
  data.Write(kKalendBackup, std::string(473, 'x'));
  const std::string before = DataFiles();
  EXPECT_EQ(Quend({"--import", work.File("chor.ics"), "--ja"}), 1);
  EXPECT_NE(err.str().find("kalend.bak ist aber da"), std::string::npos) << err.str();
  EXPECT_EQ(DataFiles(), before);
}

TEST_F(ExchangeCommandTest, BadInputIsToldWithExitCodeOne) {
  // The file breaks off inside the event after its third line, which is the line the message has
  // to name.
  work.Write("kaputt.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:x\r\n");
  const std::string before = DataFiles();
  struct Case {
    std::vector<std::string> args;
    std::string told;
  } cases[] = {
      {{"--import", work.File("kaputt.ics"), "--ja"},
       "ist beschädigt oder keine Kalenderdatei.\nZeile 3: Die Datei endet vor END:VEVENT."},
      {{"--import", work.File("fehlt.ics")}, "kann nicht gelesen werden"},
      {{"--import"}, "--import erwartet eine Datei"},
      {{"--export-kalender"}, "--export-kalender erwartet eine Datei"},
      {{"--export-kalender", work.File("k.ics"), "--von", "31.02.2027"},
       "Das Datum „31.02.2027“ ist ungültig"},
      {{"--export-kalender", work.File("k.ics"), "--von", "02.01.2027", "--bis", "01.01.2027"},
       "liegt nach dem Datum nach --bis"},
      {{"--export-kalender", work.File("kein/ordner.ics")}, "kann nicht geschrieben werden"},
  };
  for (const auto& c : cases) {
    // Two cases pass an option without its file, so the second argument is read only where there
    // is one.
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    EXPECT_EQ(Quend(c.args), 1);
    EXPECT_NE(err.str().find(c.told), std::string::npos) << err.str();
  }
  // One check after the loop covers all the cases: none may have changed the data files.
  EXPECT_EQ(DataFiles(), before);
}

TEST_F(ExchangeCommandTest, ExportOfARangeAndTheHelp) {
  CalendarFiles files(data.path());
  files.LoadOrRebuildIndex();
  // One day just before the range and one on each of its ends, to show that both ends belong to
  // the export.
  for (const char* date : {"31.12.26", "01.01.27", "15.01.27"}) {
    DayBuffer d;
    d.SetDate(date);
    d.slot(0).startTime = "09:00";
    d.slot(0).text = "Termin";
    ASSERT_EQ(files.WriteDay(d).code(), kDayDone);
  }
  // Puts the index file on disk, which the check after the export needs to find.
  ASSERT_TRUE(files.SaveIndex().ok());
  // The two ends are written differently on purpose of the check: --von with a four-digit year,
  // --bis with a two-digit one, and both must be understood.
  EXPECT_EQ(
      Quend({"--export-kalender", work.File("k.ics"), "--von", "01.01.2027", "--bis", "15.01.27"}),
      0)
      << err.str();
  const std::string text = work.Read("k.ics");
  EXPECT_EQ(text.find("DTSTART:20261231"), std::string::npos);
  EXPECT_NE(text.find("DTSTART:20270101T090000"), std::string::npos);
  EXPECT_NE(text.find("DTSTART:20270115T090000"), std::string::npos);
  EXPECT_NE(text.find("DTSTAMP:20270102T100000Z"), std::string::npos);  // the clock, as UTC
  EXPECT_TRUE(data.Exists(kIndexFile));  // read only: the saved index stays

  EXPECT_EQ(Quend({"--help"}), 0);
  for (const char* named : {"--export-kalender DATEI.ics", "--import DATEI [--ja]", "--ja"})
    EXPECT_NE(out.str().find(named), std::string::npos) << named;
}

}  // namespace
}  // namespace quend::test
