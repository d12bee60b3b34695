// A power cut after every call of a save of quend.ini and of the backup copies: every state
// the disk can be left in starts as the old or the new one, and a save reported done is never
// lost. The same sweep on a disk that ignores folder flushes finds the lost save.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "shared/application.h"
#include "shared/backup.h"
#include "shared/backup_generations.h"
#include "shared/ini_file.h"
#include "shared/record_file.h"
#include "shared/save_file.h"
#include "support/file_faults.h"
#include "support/power_cut.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::PowerCut;
using test::Sweep;
using test::SweepResult;
using test::TempDir;

const std::string kIni = "[Quend]\r\nKartei=1\r\n[Kalender]\r\nAlarm=0\r\n";

// The settings as the next start reads them.
std::vector<std::string> IniOnDisk(const std::string& dir) {
  IniFile ini(dir + "quend.ini");
  return {ini.ReadString("Quend", "Kartei", "-", 80), ini.ReadString("Kalender", "Alarm", "-", 80),
          ini.ReadString("Quend", "Neu", "-", 80)};
}

// Two keys changed in one batch: one replacement of the file.
SweepResult IniSweep(bool dropFolderSyncs) {
  TempDir dir;
  dir.Write("quend.ini", kIni);
  IniFile ini(dir.File("quend.ini"));
  PowerCut cut(dir.path());
  cut.DropFolderSyncs(dropFolderSyncs);
  ini.BeginBatch();
  (void)ini.WriteString("Quend", "Kartei", "2");
  (void)ini.WriteString("Quend", "Neu", std::string(600, 'x'));  // the file spans two sectors
  EXPECT_TRUE(ini.EndBatch().ok());
  cut.Done();
  return Sweep(cut, IniOnDisk);
}

TEST(PowerCutTest, SettingsFile) {
  SweepResult r = IniSweep(false);
  std::cout << test::Describe("quend.ini", r) << "\n";
  EXPECT_NE(r.before, r.after);
  EXPECT_GT(r.states, 2u);
  EXPECT_EQ(r.bad, 0u) << test::Describe("quend.ini", r);
}

// A disk that keeps no folder flush may lose the rename of a save reported done: the sweep
// must see it, or it proves nothing about the flushes of the program.
TEST(PowerCutTest, ADroppedFolderFlushLosesTheSave) {
  SweepResult r = IniSweep(true);
  EXPECT_GT(r.bad, 0u) << test::Describe("quend.ini, folder flushes dropped", r);
}

// A record written in place and one appended, without their flush, as a careless save would:
// the sweep finds the cut that loses them although the save was done.
TEST(PowerCutTest, AWriteWithoutItsFlushLosesTheSave) {
  TempDir dir;
  dir.Write("r.dat", std::string(8, 'a'));
  PowerCut cut(dir.path());
  {
    const std::string path = dir.File("r.dat");
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(FilePwrite(fd, "bbbb", 4, 8), 4);
    close(fd);
  }
  cut.Done();
  SweepResult r = Sweep(cut, [](const std::string& d) {
    uint32_t count = 0;
    (void)RecordFile(d + "r.dat", 4).Count(count);
    return std::vector<std::string>{std::to_string(count)};
  });
  EXPECT_EQ(r.states, 2u);
  EXPECT_EQ(r.bad, 1u) << test::Describe("unflushed append", r);
}

// Where a cut point has more choices than the sweep may try, it tries a seeded sample, always
// with the two corners: nothing since the last flushes, and everything.
TEST(PowerCutTest, ACutWithTooManyChoicesIsSampledWithItsCorners) {
  TempDir dir;
  for (const char* name : {"a.dat", "b.dat", "c.dat"}) dir.Write(name, std::string(1500, 'o'));
  PowerCut cut(dir.path());
  for (const char* name : {"a.dat", "b.dat", "c.dat"}) {
    const std::string path = dir.File(name);
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(FilePwrite(fd, std::string(1500, 'n').data(), 1500, 0), 1500);  // 3 sectors
    close(fd);
  }
  // The last point alone: 4 contents of each of three files, 64 choices.
  const std::vector<PowerCut::State> all = cut.States(64), some = cut.States(10);
  auto has = [](const std::vector<PowerCut::State>& states, const PowerCut::Files& files) {
    for (const PowerCut::State& s : states)
      if (s.files == files) return true;
    return false;
  };
  EXPECT_EQ(all.size(), 64u);
  EXPECT_LE(some.size(), 4u * 10u);
  EXPECT_LT(some.size(), all.size());
  EXPECT_TRUE(has(some, cut.First()));
  EXPECT_TRUE(has(some, cut.Now()));
  EXPECT_EQ(cut.States(10).size(), some.size()) << "the same sample every run";
}

// A file as the next start finds it: its bytes, or that it is missing.
std::vector<std::string> FilesOnDisk(const std::string& dir) {
  std::vector<std::string> state;
  for (const char* name :
       {"kartei.dat", "kartei.bak", "kalend.dat", "kalend.bak", "bibo.dat", "bibo.bak"}) {
    RecordFile f(dir + name, 1);
    std::vector<uint8_t> bytes;
    uint32_t count = 0;
    FileResult r = f.ReadAll(bytes, count);
    state.push_back(std::string(name) + " " +
                    (r.ok() ? std::string(bytes.begin(), bytes.end()) : "missing"));
  }
  return state;
}

// A copy to ".bak" over an older copy and one to a first copy, as the button and the timer
// make them (each copy is a save of its own), and the start-up recovery of a lost data file.
TEST(PowerCutTest, BackupCopiesAndRecovery) {
  TempDir dir, settingsDir;
  dir.Write("kartei.dat", std::string(700, 'k'));
  dir.Write("kartei.bak", std::string(300, 'o'));
  dir.Write("kalend.dat", std::string(100, 'c'));
  dir.Write("bibo.bak", std::string(1100, 'b'));  // its data file is lost
  test::ScriptedPlatform platform{dir.path(), settingsDir.path()};
  IniFile ini{settingsDir.File("quend.ini")};
  GeneralSettings settings;
  settings.programDir = dir.path();
  Application app{platform, ini, settings};
  struct Copy {
    const char* name;
    std::function<bool()> run;
  };
  const Copy copies[] = {
      {"kartei.dat to kartei.bak",
       [&] { return CopyDataFile(app, "kartei.dat", "kartei.bak").ok(); }},
      {"kalend.dat to a first kalend.bak",
       [&] { return CopyDataFile(app, "kalend.dat", "kalend.bak").ok(); }},
      {"bibo.dat recovered from bibo.bak",
       [&] {
         return RecoverDataFile(dir.File("bibo.dat"), dir.File("bibo.bak")).done ==
                Recovery::kRestored;
       }},
  };
  for (const Copy& c : copies) {
    PowerCut cut(dir.path());
    ASSERT_TRUE(c.run()) << c.name;
    cut.Done();
    SweepResult r = Sweep(cut, FilesOnDisk);
    std::cout << test::Describe(c.name, r) << "\n";
    EXPECT_NE(r.before, r.after) << c.name;
    EXPECT_EQ(r.bad, 0u) << test::Describe(c.name, r);
  }
}

// A generation of the books put back: the marker, every copy, the derived files removed, the
// marker removed. The next start finishes a restore whose marker it finds.
struct GenerationFixture {
  GenerationFixture() {
    dir.Write("kartei.dat", std::string(2068, 'k'));
    dir.Write("bibo.dat", std::string(437, 'b'));
    dir.Write("quend.ini", "[Quend]\r\nKartei=1\r\n");
    dir.Write("index.dat", std::string(206, 'i'));
    generation = gens.path() + "Quend-2027-01-01-120000";
    mkdir(generation.c_str(), 0700);
    auto put = [&](const char* name, const std::string& bytes) {
      int fd = open((generation + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      close(fd);
    };
    put("kartei.dat", std::string(3102, 'K'));
    put("bibo.dat", std::string(874, 'B'));
    put("quend.ini", "[Quend]\r\nKartei=2\r\n");
  }
  TempDir dir, gens;
  std::string generation;
};

std::vector<std::string> SetOnDisk(const std::string& dir) {
  BookSetPlace set{dir, dir + "quend.ini"};
  FileResult finished = FinishRestore(set);
  std::vector<std::string> state{finished.ok() ? "" : "restore not finished"};
  for (const char* name : {"kartei.dat", "bibo.dat", "quend.ini", "index.dat"}) {
    (void)FinishInterruptedRecordWrite(dir + name);
    std::string bytes;
    RecordFile f(dir + name, 1);
    std::vector<uint8_t> raw;
    uint32_t count = 0;
    state.push_back(std::string(name) + " " +
                    (f.ReadAll(raw, count).ok() ? std::string(raw.begin(), raw.end()) : "missing"));
  }
  return state;
}

TEST(PowerCutTest, RestoreOfAGeneration) {
  GenerationFixture f;
  BookSetPlace set{f.dir.path(), f.dir.File("quend.ini")};
  PowerCut cut(f.dir.path());
  ASSERT_TRUE(RestoreGeneration(set, f.generation).ok());
  cut.Done();
  SweepResult r = Sweep(cut, SetOnDisk);
  std::cout << test::Describe("restore of a generation", r) << "\n";
  EXPECT_NE(r.before, r.after);
  EXPECT_EQ(r.bad, 0u) << test::Describe("restore of a generation", r);
}

// A write over a card that a cut of power interrupted leaves its redo record; a restore put
// back at the next start must not have that old write finished over the restored file.
TEST(PowerCutTest, ARestoreDropsTheRedoRecordsOfTheFilesItPutsBack) {
  GenerationFixture f;
  {
    test::FileFaults faults;
    faults.StopAt(5);  // the redo record is on the disk, the card not yet written
    const std::string card(1034, 'n');
    EXPECT_THROW((void)RecordFile(f.dir.File("kartei.dat"), 1034)
                     .Write(1, reinterpret_cast<const uint8_t*>(card.data())),
                 test::SimulatedCrash);
  }
  ASSERT_TRUE(f.dir.Exists(".kartei.dat.redo"));
  BookSetPlace set{f.dir.path(), f.dir.File("quend.ini")};
  ASSERT_TRUE(RestoreGeneration(set, f.generation).ok());
  // The card index's start.
  EXPECT_TRUE(FinishInterruptedRecordWrite(f.dir.File("kartei.dat")).ok());
  EXPECT_EQ(f.dir.Read("kartei.dat"), std::string(3102, 'K'));
}

}  // namespace
}  // namespace quend
