/*
 * Tests how the .bak copies of the data files are made and how they are used when a data file is
 * gone. The fixture keeps data files, copies and settings in one temporary directory and sets a
 * scripted clock by hand. Start() derives the first due time from that clock and the settings;
 * TickAt() then moves the clock, runs one timed step and counts backup runs by the clock cursor.
 * Failures come from a limit on file size, under which large files fail while small ones in the
 * same run are still copied.
 */
#include "shared/backup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "shared/save_file.h"
#include "support/file_size_limit.h"
#include "support/printers.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::FileSizeLimit;
using test::RecordedMessage;
using test::ScriptedPlatform;
using test::TempDir;

// Lets a test look at the program's state while a message box is on the screen.
class ObservingPlatform : public ScriptedPlatform {
 public:
  using ScriptedPlatform::ScriptedPlatform;
  std::function<void()> whileShown;
  // The hook runs before the base class handles the box, so it sees the schedule as it is when the
  // question or report is raised. Default arguments of a virtual function follow the static type
  // of the call, so the ones here count for calls made through ObservingPlatform.
  int MessageBox(std::string_view text, std::string_view caption, MbIcon icon,
                 MbButtons buttons = MbButtons::kOk, int defaultButton = 0) override {
    // Calling an empty std::function throws, and tests that do not observe anything leave the hook
    // unset.
    if (whileShown) whileShown();
    return ScriptedPlatform::MessageBox(text, caption, icon, buttons, defaultButton);
  }
};

// This list and kCopies run in parallel: the file at index i is copied to the name at index i. The
// two mail files have a year in their names, but their copies do not, so a copy's name cannot be
// derived by changing the ending.
const std::vector<std::string> kDataFiles = {"kartei.dat",  "kalend.dat", "morekal.dat",
                                             "kalbem.dat",  "bemerk.dat", "poe1995.dat",
                                             "poa1995.dat", "bibo.dat"};
const std::vector<std::string> kCopies = {"kartei.bak", "kalend.bak", "morekal.bak", "kalbem.bak",
                                          "bemerk.bak", "poste.bak",  "posta.bak",   "bibo.bak"};

class BackupTest : public ::testing::Test {
 protected:
  BackupTest() { settings.programDir = dir.path(); }

  // Every data file with content of its own.
  void WriteDataFiles() {
    for (const auto& name : kDataFiles) dir.Write(name, "Daten von " + name);
  }
  void At(int day, int hour, int minute, int second = 0) {
    platform.scriptedClock().Set(1996, 3, day, hour, minute, second);
  }
  // The clock has to be set with At() first, because the first due time is counted from it. The
  // interval matters in mode 5; mode 3 uses fifteen minutes.
  void Start(uint16_t mode, uint16_t interval = 15) {
    settings.backupMode = mode;
    settings.interval = interval;
    StartBackupSchedule(app, schedule);
  }
  // How many backup runs the timed steps made so far (each run shows the clock cursor once).
  int Runs() const {
    return static_cast<int>(
        std::count(platform.cursors.begin(), platform.cursors.end(), CursorShape::kClock));
  }
  // Returns 1 if this step made a backup run and 0 if not. A run in which a copy fails, or in
  // which no data file exists, still counts as 1, because the cursor changes either way.
  int TickAt(int day, int hour, int minute, int second = 0) {
    At(day, hour, minute, second);
    int before = Runs();
    TimedBackupStep(app, schedule);
    return Runs() - before;
  }
  // Hidden names are included, so a forgotten temporary file, whose name begins with a dot, shows
  // up in the comparisons and counts.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      names.insert(e.path().filename().string());
    return names;
  }

  // The order of these members matters: app is built from platform, ini and settings, and those in
  // turn need the path from dir. Tests change settings after app exists and expect the next call
  // to see the new values.
  TempDir dir;
  ObservingPlatform platform{dir.path(), dir.path()};
  IniFile ini{dir.File("quend.ini")};
  GeneralSettings settings;
  Application app{platform, ini, settings};
  BackupSchedule schedule;
};

TEST_F(BackupTest, FileListFollowsTheTableWithTheMailFilesFromTheSettings) {
  std::vector<BackupPair> expected = {{"kartei.dat", "kartei.bak"},   {"kalend.dat", "kalend.bak"},
                                      {"morekal.dat", "morekal.bak"}, {"kalbem.dat", "kalbem.bak"},
                                      {"bemerk.dat", "bemerk.bak"},   {"poe1995.dat", "poste.bak"},
                                      {"poa1995.dat", "posta.bak"},   {"bibo.dat", "bibo.bak"}};
  auto names = [](const std::vector<BackupPair>& list) {
    std::vector<std::string> out;
    for (const auto& p : list) out.push_back(p.dataName + ">" + p.copyName);
    return out;
  };
  EXPECT_EQ(names(BackupFileList(ini)), names(expected)) << "literal defaults without keys";

  ASSERT_TRUE(ini.WriteString("Quend", "Postein_File", "poe1997.dat"));
  // Cut at 12: no mail file's name.
  ASSERT_TRUE(ini.WriteString("Quend", "Postaus_File", "poa1997.datXYZ"));
  expected[5].dataName = "poe1997.dat";
  // The value is cut to "poa1997.datX", which is not accepted as a mail file name. The pair stays
  // in the list with an empty data name, so the other entries keep their places.
  expected[6].dataName = "";
  EXPECT_EQ(names(BackupFileList(ini)), names(expected));
}

TEST_F(BackupTest, StartCleanUpRemovesOnlyTheTemporariesOfTheProgramsFiles) {
  // The settings folder is shared with other programs (~/.config); here it is the program
  // directory too.
  const std::vector<std::string> own = {
      ".quend.ini.tmp-AAAAAA",   ".kartei.dat.tmp-BBBBBB", ".kartei.bak.tmp-CCCCCC",
      ".poe1995.dat.tmp-DDDDDD", ".index.dat.tmp-EEEEEE",  ".kalindex.dat.tmp-FFFFFF",
      ".geb.tmp.tmp-GGGGGG",     ".posta.bak.tmp-HHHHHH",  ".bibo.dat.tmp-IIIIII",
      "..kartei.dat.redo.tmp-JJJJJJ"};
  // A redo record itself waits for the start to finish its write: it stays.
  const std::set<std::string> foreign = {".other.conf.tmp-AAAAAA", ".kartei.tmp-BBBBBB",
                                         ".quend.txt.tmp-CCCCCC", "mimeapps.list", "kartei.dat",
                                         ".kartei.dat.redo"};
  for (const auto& name : own) dir.Write(name, "x");
  for (const auto& name : foreign) dir.Write(name, "x");
  // A temporary is matched by a dot, the full file name, ".tmp-" and an ending.
  // ".kartei.tmp-BBBBBB" therefore stays, since it lacks the ".dat" of kartei.dat, while
  // "..kartei.dat.redo.tmp-JJJJJJ" goes as the temporary of a redo record.
  for (const std::string& file : ProgramFiles(app)) RemoveStaleTemporaries(file);
  EXPECT_EQ(Entries(), foreign);
}

TEST_F(BackupTest, CopyResultTellsAMissingSourceFromAFailedCopy) {
  EXPECT_TRUE(CopyDataFile(app, "kalend.dat", "kalend.bak").missing());
  // An empty name, as the file list gives for an unusable mail setting, counts as a missing source
  // and not as an error.
  EXPECT_TRUE(CopyDataFile(app, "", "kalend.bak").missing());
  dir.Write("kalend.dat", std::string(300, 'k'));
  FileResult r;
  {
    // The 300 bytes of the source do not fit under 100, so the write fails. The limit ends with
    // the block, and the same copy succeeds afterwards.
    FileSizeLimit full(100);
    r = CopyDataFile(app, "kalend.dat", "kalend.bak");
  }
  EXPECT_EQ(r.op, FileOp::kReplace);
  // The result names the target, not the source, since that is the file that could not be written.
  EXPECT_EQ(r.file, dir.File("kalend.bak"));
  EXPECT_FALSE(r.missing());
  EXPECT_TRUE(CopyDataFile(app, "kalend.dat", "kalend.bak"));
  EXPECT_EQ(dir.Read("kalend.bak"), dir.Read("kalend.dat"));
}

TEST_F(BackupTest, BackupAllCopiesEveryDataFileButNoIndexWithTheClockCursor) {
  WriteDataFiles();
  dir.Write("index.dat", "Index");
  dir.Write("kalindex.dat", "Index");
  // The old copy is longer than the new data, so overwriting it in place without shortening it
  // would leave its tail behind.
  dir.Write("kalend.bak", "alte Kopie, viel laenger als die neue Datei");

  EXPECT_TRUE(BackupAll(app).empty());
  for (size_t i = 0; i < kCopies.size(); ++i)
    EXPECT_EQ(dir.Read(kCopies[i]), "Daten von " + kDataFiles[i]) << kCopies[i];
  EXPECT_EQ(platform.cursors, (std::vector<CursorShape>{CursorShape::kClock, CursorShape::kArrow}));
  EXPECT_TRUE(platform.Messages().empty());
  EXPECT_FALSE(dir.Exists("index.bak"));
  EXPECT_FALSE(dir.Exists("kalindex.bak"));
  for (const auto& name : kDataFiles) EXPECT_EQ(dir.Read(name), "Daten von " + name);
  // Eight data files, eight copies and the two index files make 18 entries.
  EXPECT_EQ(Entries().size(), 2 * kDataFiles.size() + 2) << "no temporary file stays behind";
}

TEST_F(BackupTest, MissingDataFileIsSkippedSilently) {
  WriteDataFiles();
  std::filesystem::remove(dir.File("bemerk.dat"));
  // With no source there is nothing to copy, and the older copy has to survive because it may be
  // the last one left. Neither the returned list nor a message mentions the file.
  dir.Write("bemerk.bak", "gute alte Notizen");

  EXPECT_TRUE(BackupAll(app).empty());
  EXPECT_TRUE(platform.Messages().empty());
  EXPECT_EQ(dir.Read("bemerk.bak"), "gute alte Notizen");
  EXPECT_FALSE(dir.Exists("bemerk.dat")) << "a backup never creates a data file";
  for (size_t i = 0; i < kCopies.size(); ++i)
    if (kCopies[i] != "bemerk.bak") {
      EXPECT_EQ(dir.Read(kCopies[i]), "Daten von " + kDataFiles[i]);
    }
}

TEST_F(BackupTest, CopyThatFailsHalfWayKeepsTheOldCopyAndIsReportedOnce) {
  WriteDataFiles();
  // At 300000 bytes this file exceeds the limit of 100000 used below, while the others, a few
  // bytes long, fit under it.
  dir.Write("kalend.dat", std::string(300000, 'K'));
  dir.Write("kalend.bak", "alte Kopie");
  std::vector<std::string> failed;
  {
    FileSizeLimit full(100000);
    failed = BackupAll(app);
  }
  EXPECT_EQ(failed, std::vector<std::string>{"kalend.bak"});
  EXPECT_EQ(dir.Read("kalend.bak"), "alte Kopie");
  EXPECT_EQ(dir.Read("kalend.dat"), std::string(300000, 'K')) << "the data file is untouched";
  EXPECT_EQ(dir.Read("bibo.bak"), "Daten von bibo.dat") << "the next files are still copied";
  ASSERT_EQ(platform.Messages().size(), 1u);
  const RecordedMessage& m = platform.Messages()[0];
  // The message writes the name in capitals although the returned list has it as "kalend.bak". The
  // last sentence is there because an old copy exists; without one it is left out, as the test of
  // failed manual copies shows.
  EXPECT_EQ(m.text,
            "\rDie Sicherheitskopie KALEND.BAK konnte nicht angelegt werden.\r"
            "Ist der Datenträger voll oder schreibgeschützt?\r"
            "Die bisherige Kopie bleibt erhalten."_ansi);
  EXPECT_EQ(m.caption, "Quendelhof - Sicherheit");
  EXPECT_EQ(m.icon, MbIcon::kStop);
  EXPECT_EQ(Entries().size(), 2 * kDataFiles.size()) << "the half-written temporary file is gone";
}

TEST_F(BackupTest, SeveralFailedCopiesShareOneMessageInTableOrder) {
  WriteDataFiles();
  // bibo.dat is written first, but the result and the message name KARTEI.BAK first: the order
  // comes from the table. Just one of the two has an old copy, and the sentence about the previous
  // copies still appears, in the plural.
  dir.Write("bibo.dat", std::string(200000, 'B'));
  dir.Write("kartei.dat", std::string(200000, 'A'));
  dir.Write("bibo.bak", "alt");
  {
    FileSizeLimit full(100000);
    EXPECT_EQ(BackupAll(app), (std::vector<std::string>{"kartei.bak", "bibo.bak"}));
  }
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].text,
            "\rDie Sicherheitskopien KARTEI.BAK und BIBO.BAK konnten nicht angelegt werden.\r"
            "Ist der Datenträger voll oder schreibgeschützt?\r"
            "Die bisherigen Kopien bleiben erhalten."_ansi);
  EXPECT_FALSE(dir.Exists("kartei.bak"));
  EXPECT_EQ(dir.Read("bibo.bak"), "alt");
}

TEST_F(BackupTest, ModeThreeCopiesWhenTheTimeIsReachedAndMovesOnFifteenMinutes) {
  WriteDataFiles();
  At(1, 10, 0);
  Start(3);
  EXPECT_EQ(schedule.nextBackupTime, "10:15");
  EXPECT_EQ(schedule.nextBackupDate, "01.03.96");

  // One second before the due time nothing happens; at 10:15:00 the copy is made and the next due
  // time is set to 10:30.
  EXPECT_EQ(TickAt(1, 10, 14, 59), 0);
  EXPECT_FALSE(dir.Exists("kalend.bak"));
  EXPECT_EQ(TickAt(1, 10, 15), 1);
  EXPECT_EQ(dir.Read("kalend.bak"), "Daten von kalend.dat");
  EXPECT_EQ(schedule.nextBackupTime, "10:30");
  EXPECT_EQ(TickAt(1, 10, 15, 30), 0) << "one copy per due time";
  EXPECT_EQ(TickAt(1, 10, 30), 1);
  EXPECT_TRUE(platform.Messages().empty());
}

TEST_F(BackupTest, AfterAPauseOneCopyAndTheNextFifteenMinutesFromThen) {
  At(1, 10, 0);
  Start(3);
  // The due times from 10:15 to 13:00 have passed unused, twelve in all, yet one run is made. The
  // next is counted from the tick, 13:07 plus 15 minutes, and not from the old plan.
  EXPECT_EQ(TickAt(1, 13, 7), 1);
  EXPECT_EQ(schedule.nextBackupTime, "13:22");
  EXPECT_EQ(TickAt(1, 13, 7, 30), 0);
  EXPECT_EQ(TickAt(1, 13, 21), 0);
  EXPECT_EQ(TickAt(1, 13, 22), 1);
}

TEST_F(BackupTest, ClockSetBackDoesNotPostponeTheNextCopyBeyondOnePeriod) {
  At(5, 10, 0);
  Start(3);
  // The copy was due on March 5 at 10:15, which is now days away. The step notices that this is
  // further off than one period and plans anew from the present time, without copying.
  EXPECT_EQ(TickAt(2, 8, 0), 0);
  EXPECT_EQ(schedule.nextBackupDate, "02.03.96");
  EXPECT_EQ(schedule.nextBackupTime, "08:15");
  EXPECT_EQ(TickAt(2, 8, 15), 1);
}

TEST_F(BackupTest, TimeMovedPastMidnightWaitsForTheNextDay) {
  At(1, 23, 50);
  Start(3);
  EXPECT_EQ(schedule.nextBackupTime, "00:05");
  EXPECT_EQ(schedule.nextBackupDate, "02.03.96");
  // 23:55 is later than "00:05" when the times alone are compared, so the date has to be part of
  // the check or a copy would be made at once.
  EXPECT_EQ(TickAt(1, 23, 55), 0);
  EXPECT_EQ(TickAt(1, 23, 59, 59), 0);
  EXPECT_EQ(TickAt(2, 0, 4), 0);
  EXPECT_EQ(TickAt(2, 0, 5), 1);
  EXPECT_EQ(schedule.nextBackupTime, "00:20");
  EXPECT_EQ(schedule.nextBackupDate, "02.03.96");
}

TEST_F(BackupTest, ModeFiveCopiesEveryIntervalAndTreatsZeroAsOneMinute) {
  for (uint16_t interval : {1, 0}) {
    SCOPED_TRACE(interval);
    // Runs() counts over the whole list of cursors, so the list is emptied to make the total of 3
    // hold for each interval. The schedule itself is reused, and Start() has to replace the due
    // time left by the round before.
    platform.cursors.clear();
    At(1, 10, 0);
    Start(5, interval);
    EXPECT_EQ(schedule.nextBackupTime, "10:01");
    EXPECT_EQ(TickAt(1, 10, 0, 30), 0);
    EXPECT_EQ(TickAt(1, 10, 1), 1);
    EXPECT_EQ(TickAt(1, 10, 1, 30), 0);
    EXPECT_EQ(TickAt(1, 10, 2), 1);
    EXPECT_EQ(TickAt(1, 10, 3), 1);
    EXPECT_EQ(Runs(), 3);
  }
}

TEST_F(BackupTest, ShorterIntervalTakesEffectAtOnce) {
  At(1, 10, 0);
  Start(5, 60);
  // The copy was due at 11:00. The next step finds 59 minutes left, more than the new period of 5,
  // and sets 10:01 plus 5 minutes; the change thus takes hold at a tick, not at the moment of
  // saving.
  settings.interval = 5;  // saved in the general settings dialog
  EXPECT_EQ(TickAt(1, 10, 1), 0);
  EXPECT_EQ(schedule.nextBackupTime, "10:06");
  EXPECT_EQ(TickAt(1, 10, 6), 1);
  EXPECT_EQ(schedule.nextBackupTime, "10:11");
}

TEST_F(BackupTest, ModesWithoutTimedCopiesNeverCopyOnTheTimer) {
  WriteDataFiles();
  for (uint16_t mode : {1, 2, 6}) {
    SCOPED_TRACE(mode);
    At(1, 10, 0);
    Start(mode);
    EXPECT_EQ(TickAt(1, 10, 0), 0);
    EXPECT_EQ(TickAt(1, 11, 0), 0);
    EXPECT_EQ(TickAt(2, 10, 0), 0);
  }
  EXPECT_FALSE(dir.Exists("kartei.bak"));
  EXPECT_TRUE(platform.Messages().empty());
}

TEST_F(BackupTest, ManualCopiesConfirmInEveryMode) {
  WriteDataFiles();
  // Mode 6 makes no timed copies, so this shows that the manual command does not depend on the
  // mode. It also works without a schedule.
  settings.backupMode = 6;
  ManualBackup(app);
  for (size_t i = 0; i < kCopies.size(); ++i)
    EXPECT_EQ(dir.Read(kCopies[i]), "Daten von " + kDataFiles[i]);
  ASSERT_EQ(platform.Messages().size(), 1u);
  const RecordedMessage& m = platform.Messages()[0];
  EXPECT_EQ(m.text, "\rDie Sicherheitskopien wurden\rmit der Endung BAK angelegt.");
  EXPECT_EQ(m.caption, "Aktion bestätigen"_ansi);
  EXPECT_EQ(m.icon, MbIcon::kInformation);
}

TEST_F(BackupTest, ManualCopiesThatFailAreNotConfirmed) {
  WriteDataFiles();
  dir.Write("kalbem.dat", std::string(200000, 'N'));
  {
    FileSizeLimit full(100000);
    // When a schedule is passed, the names of the failed copies are stored in it. The failure
    // message takes the place of the confirmation, so there is one box and not two.
    ManualBackup(app, &schedule);
  }
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].caption, "Quendelhof - Sicherheit");
  EXPECT_EQ(platform.Messages()[0].text,
            "\rDie Sicherheitskopie KALBEM.BAK konnte nicht angelegt werden.\r"
            "Ist der Datenträger voll oder schreibgeschützt?"_ansi)
      << "no old copy to keep";
  EXPECT_EQ(schedule.failedCopies, std::vector<std::string>{"kalbem.bak"});
}

TEST_F(BackupTest, ModeFourAsksWithTheFlagSetAndCopiesOnlyAfterYes) {
  WriteDataFiles();
  At(1, 10, 0);
  Start(4);
  std::vector<bool> flagWhileShown;
  int nestedRuns = 0;
  platform.whileShown = [&] {
    flagWhileShown.push_back(schedule.questionOpen);
    // A tick that arrives while the box is open must not ask again.
    int before = Runs();
    // The step has to return early because questionOpen is set. If it asked again, the new box
    // would call this hook once more, and the nesting would not end.
    TimedBackupStep(app, schedule);
    nestedRuns += Runs() - before;
  };

  EXPECT_EQ(TickAt(1, 10, 14), 0);
  EXPECT_TRUE(platform.Messages().empty());
  platform.Answer(kIdYes);
  EXPECT_EQ(TickAt(1, 10, 15), 1);
  ASSERT_EQ(platform.Messages().size(), 1u);
  const RecordedMessage& q = platform.Messages()[0];
  EXPECT_EQ(q.text, "\rSicherheitskopien anlegen ?");
  EXPECT_EQ(q.caption, "Quendelhof - Sicherheit");
  EXPECT_EQ(q.icon, MbIcon::kQuestion);
  EXPECT_EQ(q.buttons, MbButtons::kYesNo);
  EXPECT_EQ(flagWhileShown, std::vector<bool>{true});
  EXPECT_EQ(nestedRuns, 0);
  EXPECT_EQ(platform.Messages().size(), 1u) << "the nested tick asked nothing";
  EXPECT_FALSE(schedule.questionOpen);
  EXPECT_EQ(dir.Read("kalend.bak"), "Daten von kalend.dat");
  EXPECT_EQ(schedule.nextBackupTime, "10:30");

  // No: no copies, and the question comes again fifteen minutes after the answer.
  std::filesystem::remove(dir.File("kalend.bak"));
  platform.Answer(kIdNo);
  EXPECT_EQ(TickAt(1, 10, 32), 0);
  EXPECT_EQ(platform.Messages().size(), 2u);
  EXPECT_FALSE(schedule.questionOpen);
  EXPECT_FALSE(dir.Exists("kalend.bak"));
  // The question was due at 10:30 but came at 10:32, and the fifteen minutes run from there.
  // Without a new due time after No, the ticks that follow would ask again at once.
  EXPECT_EQ(schedule.nextBackupTime, "10:47");
  EXPECT_EQ(TickAt(1, 10, 32, 30), 0);
  EXPECT_EQ(TickAt(1, 10, 46), 0);
  EXPECT_EQ(platform.Messages().size(), 2u) << "no question at every tick";
  platform.Answer(kIdYes);
  EXPECT_EQ(TickAt(1, 10, 47), 1);
  EXPECT_EQ(platform.Messages().size(), 3u);
}

TEST_F(BackupTest, TimedFailureIsReportedOnceUntilACopySucceedsAgain) {
  WriteDataFiles();
  dir.Write("kalend.dat", std::string(200000, 'K'));
  At(1, 10, 0);
  Start(5, 1);
  std::vector<bool> flagWhileShown;
  platform.whileShown = [&] { flagWhileShown.push_back(schedule.questionOpen); };
  {
    FileSizeLimit full(100000);
    // All three steps try the copy, but just the first failure opens a box. Otherwise a full disk
    // would bring a message every minute in this mode.
    EXPECT_EQ(TickAt(1, 10, 1), 1);
    EXPECT_EQ(TickAt(1, 10, 2), 1);
    EXPECT_EQ(TickAt(1, 10, 3), 1);
  }
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].caption, "Quendelhof - Sicherheit");
  EXPECT_EQ(flagWhileShown, std::vector<bool>{true}) << "ticks skip while the report is shown";
  // This success ends the silence: the failure at 10:05 counts as new and is reported. The copy
  // made here survives that failure.
  EXPECT_EQ(TickAt(1, 10, 4), 1);
  EXPECT_EQ(dir.Read("kalend.bak"), std::string(200000, 'K'));
  {
    FileSizeLimit full(100000);
    EXPECT_EQ(TickAt(1, 10, 5), 1);
  }
  EXPECT_EQ(platform.Messages().size(), 2u) << "a new failure after a success is reported";
  EXPECT_EQ(dir.Read("kalend.bak"), std::string(200000, 'K'));
}

// The recovery rule, with the messages as the books build them.
TEST_F(BackupTest, RecoveryMessagesOfTheBooks) {
  struct Case {
    const char* shown;
    const char* restoring;
    const char* creating;
  } cases[] = {
      {"\rKALEND.DAT", "\rKALEND.DAT nicht gefunden\rSicherheitskopie wird genutzt.",
       "\rKALEND.DAT und Sicherheitskopie nicht gefunden\rNeue Datei wird erstellt."},
      {"KARTEI.DAT", "KARTEI.DAT nicht gefunden\rSicherheitskopie wird genutzt.",
       "KARTEI.DAT und Sicherheitskopie nicht gefunden\rNeue Datei wird erstellt."},
      {"poe1996.dat", "poe1996.dat nicht gefunden\rSicherheitskopie wird genutzt.",
       "poe1996.dat und Sicherheitskopie nicht gefunden\rNeue Datei wird erstellt."},
  };
  for (const Case& c : cases) {
    // The given text goes in front as it is: a leading \r is kept but not added, and "poe1996.dat"
    // stays in small letters, unlike the names in the backup messages.
    RecoveryTexts t = RecoveryMessages(c.shown);
    EXPECT_EQ(t.restoring, c.restoring);
    EXPECT_EQ(t.creating, c.creating);
  }
}

TEST_F(BackupTest, RecoveryLeavesAPresentFileAlone) {
  dir.Write("kalend.dat", "aktuell");
  dir.Write("kalend.bak", "alt");
  // The copy differs from the data file and still is not used. Being present is enough; the
  // contents are not weighed against each other.
  EXPECT_EQ(RestoreDataFile(app, "kalend.dat", "kalend.bak", RecoveryMessages("\rKALEND.DAT")),
            Recovery::kPresent);
  EXPECT_EQ(dir.Read("kalend.dat"), "aktuell");
  EXPECT_TRUE(platform.Messages().empty());
}

TEST_F(BackupTest, RecoveryRestoresTheCopy) {
  std::string bytes("Termine\0ä\r\n"_ansi, 11);
  dir.Write("kalend.bak", bytes);
  // The copy is duplicated, not moved, so it is still there if the restored file is lost again.
  // The message uses the stop icon even though the recovery succeeded.
  EXPECT_EQ(RestoreDataFile(app, "kalend.dat", "kalend.bak", RecoveryMessages("\rKALEND.DAT")),
            Recovery::kRestored);
  EXPECT_EQ(dir.Read("kalend.dat"), bytes);
  EXPECT_EQ(dir.Read("kalend.bak"), bytes);
  ASSERT_EQ(platform.Messages().size(), 1u);
  const RecordedMessage& m = platform.Messages()[0];
  EXPECT_EQ(m.text, "\rKALEND.DAT nicht gefunden\rSicherheitskopie wird genutzt.");
  EXPECT_EQ(m.caption, "Datei fehlt");
  EXPECT_EQ(m.icon, MbIcon::kStop);
}

TEST_F(BackupTest, RecoveryCreatesAnEmptyFileWhenTheCopyIsMissingToo) {
  // With no copy to fall back on, an empty data file is created and the other message is shown,
  // once. No .bak file is made from the empty one.
  EXPECT_EQ(RestoreDataFile(app, "kartei.dat", "kartei.bak", RecoveryMessages("KARTEI.DAT")),
            Recovery::kCreated);
  EXPECT_TRUE(dir.Exists("kartei.dat"));
  EXPECT_EQ(dir.Read("kartei.dat"), "");
  EXPECT_FALSE(dir.Exists("kartei.bak"));
  ASSERT_EQ(platform.Messages().size(), 1u);
  const RecordedMessage& m = platform.Messages()[0];
  EXPECT_EQ(m.text, "KARTEI.DAT und Sicherheitskopie nicht gefunden\rNeue Datei wird erstellt.");
  EXPECT_EQ(m.caption, "Datei fehlt");
  EXPECT_EQ(m.icon, MbIcon::kStop);
}

TEST_F(BackupTest, SilentRecoveryRestoresSoTheNextBackupKeepsTheGoodCopy) {
  dir.Write("bemerk.bak", "Notizen");
  // Empty texts suppress the message but not the restore. If an empty bemerk.dat were created
  // instead, the next BackupAll() would replace the good copy with it.
  EXPECT_EQ(RestoreDataFile(app, "bemerk.dat", "bemerk.bak", RecoveryTexts{}), Recovery::kRestored);
  EXPECT_TRUE(platform.Messages().empty());
  BackupAll(app);
  EXPECT_EQ(dir.Read("bemerk.bak"), "Notizen");
  EXPECT_EQ(dir.Read("bemerk.dat"), "Notizen");
}

TEST_F(BackupTest, RecoveryThatCannotWriteLeavesNoHalfDataFileAndKeepsTheCopy) {
  dir.Write("bibo.bak", std::string(200000, 'B'));
  Recovery r;
  {
    FileSizeLimit full(100000);
    r = RestoreDataFile(app, "bibo.dat", "bibo.bak", RecoveryMessages("\rBIBO.DAT"));
  }
  // The first message announces the use of the copy before the attempt, so a failure brings a
  // second one.
  EXPECT_EQ(r, Recovery::kFailed);
  EXPECT_FALSE(dir.Exists("bibo.dat"));
  EXPECT_EQ(dir.Read("bibo.bak"), std::string(200000, 'B'));
  ASSERT_EQ(platform.Messages().size(), 2u);
  EXPECT_EQ(platform.Messages()[0].text,
            "\rBIBO.DAT nicht gefunden\rSicherheitskopie wird genutzt.");
  EXPECT_EQ(platform.Messages()[1].text,
            "\rBIBO.DAT konnte nicht angelegt werden.\r"
            "Ist der Datenträger voll oder schreibgeschützt?"_ansi);
  EXPECT_EQ(platform.Messages()[1].caption, "Datei fehlt");
  // Neither a temporary file nor a cut bibo.dat may remain. A partial file would count as present
  // at the next recovery, and the intact copy would not be used.
  EXPECT_EQ(Entries(), std::set<std::string>{"bibo.bak"});
}

}  // namespace
}  // namespace quend
