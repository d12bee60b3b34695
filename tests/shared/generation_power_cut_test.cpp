// A power cut after every call of making the day's generation and of pruning the old ones.
// After each cut: a generation under its final name is whole, a generation the rule keeps is
// still there, the foreign file and the books themselves are untouched, and once the new
// generation was reported made, it is there.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <map>
#include <string>
#include <vector>

#include "shared/backup_generations.h"
#include "support/power_cut.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::PowerCut;
using test::SweepResult;
using test::TempDir;

const std::map<std::string, std::string> kBooks = {
    {"kartei.dat", std::string(2068, 'k')},  // five sectors
    {"bibo.dat", std::string(437, 'b')},
    {"quend.ini", "[Quend]\r\nKartei=1\r\n"},
};
constexpr ClockTime kNow{2027, 1, 2, 12, 0, 0, 6};
const std::string kNew = "Quend-2027-01-02-120000";
const std::string kForeign = "notizen.txt";
// The newest two days stay: the new one and that of the day before.
constexpr GenerationRule kRule{2, 0, 0};

struct OldGeneration {
  std::string name;
  bool kept;
};
const std::vector<OldGeneration> kOld = {
    {"Quend-2027-01-01-090000", true},
    {"Quend-2026-12-31-090000", false},
    {"Quend-2026-12-20-090000", false},
};

// What an old generation holds: its own bytes for each of two books.
std::map<std::string, std::string> OldContent(const std::string& name) {
  return {{"kartei.dat", std::string(700, name[17])}, {"quend.ini", "[Quend]\r\n" + name + "\r\n"}};
}

std::string ReadAllOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct Case {
  const char* name;
  bool folderThere;  // else the backup folder and the one above it are made on the way
  bool oldOnes;      // three old generations and a foreign file
};

// Everything wrong with the folder as a cut left it; "new generation there" when it is.
std::vector<std::string> Problems(const std::string& dir, const std::string& folderName,
                                  bool oldOnes) {
  std::vector<std::string> found;
  const std::string folder = dir + folderName;
  auto read = [](const std::string& path, std::string& bytes) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    bytes = ReadAllOf(path);
    return true;
  };
  for (const auto& [name, bytes] : kBooks) {
    std::string now;
    if (!read(dir + name, now) || now != bytes) found.push_back("book changed: " + name);
  }
  if (struct stat st; stat((folder + "/" + kForeign).c_str(), &st) == 0) {
    if (ReadAllOf(folder + "/" + kForeign) != "fremd\n") found.push_back("foreign changed");
  }
  std::map<std::string, std::map<std::string, std::string>> expected;
  expected[kNew] = kBooks;
  for (const OldGeneration& g : kOld) expected[g.name] = OldContent(g.name);
  for (const Generation& g : ListGenerations(folder)) {
    auto it = expected.find(g.name);
    if (it == expected.end()) {
      found.push_back("unknown generation " + g.name);
      continue;
    }
    for (const auto& [name, bytes] : it->second) {
      std::string copy;
      if (!read(g.path + "/" + name, copy) || copy != bytes)
        found.push_back("not whole: " + g.name + "/" + name);
    }
    if (g.name == kNew) found.push_back("new generation there");
    expected.erase(it);
  }
  if (oldOnes)
    for (const OldGeneration& g : kOld)
      if (g.kept && expected.count(g.name)) found.push_back("lost: " + g.name);
  return found;
}

SweepResult GenerationSweep(const Case& c, bool dropBackupFolderSyncs) {
  TempDir dir;
  for (const auto& [name, bytes] : kBooks) dir.Write(name, bytes);
  const std::string folderName = c.folderThere ? "Sicherungen" : "Quend/Sicherungen";
  const std::string folder = dir.path() + folderName;
  if (c.folderThere) mkdir(folder.c_str(), 0700);
  if (c.oldOnes) {
    dir.Write("Sicherungen/" + kForeign, "fremd\n");
    for (const OldGeneration& g : kOld) {
      mkdir((folder + "/" + g.name).c_str(), 0700);
      for (const auto& [name, bytes] : OldContent(g.name))
        dir.Write("Sicherungen/" + g.name + "/" + name, bytes);
    }
  }
  const BookSetPlace set{dir.path(), dir.File("quend.ini")};
  PowerCut cut(dir.path());
  if (dropBackupFolderSyncs) cut.DropFolderSyncsOf(folder);
  bool done = false;
  EXPECT_TRUE(MakeDailyGeneration(set, folder, kRule, kNow, &done).ok()) << c.name;
  EXPECT_TRUE(done) << c.name;
  cut.Done();
  // What the operation left: the new one and the old ones the rule keeps.
  std::vector<std::string> left;
  for (const Generation& g : ListGenerations(folder)) left.push_back(g.name);
  std::vector<std::string> wanted{kNew};
  if (c.oldOnes)
    for (const OldGeneration& g : kOld)
      if (g.kept) wanted.push_back(g.name);
  EXPECT_EQ(left, wanted) << c.name;

  return test::Sweep(
      cut, [&](const std::string& d) { return Problems(d, folderName, c.oldOnes); },
      [&](const std::vector<std::string>& found, bool afterDone, const std::vector<std::string>&,
          const std::vector<std::string>&) {
        bool there = false;
        for (const std::string& p : found) {
          if (p == "new generation there")
            there = true;
          else
            return false;
        }
        return there || !afterDone;
      });
}

const Case kCases[] = {
    {"into an empty backup folder", true, false},
    {"into a backup folder made on the way", false, false},
    {"with pruning of old generations", true, true},
};

TEST(GenerationPowerCutTest, EveryCutLeavesWholeGenerationsAndLosesNoneTheRuleKeeps) {
  for (const Case& c : kCases) {
    SweepResult r = GenerationSweep(c, false);
    std::cout << test::Describe(c.name, r) << "\n";
    EXPECT_GT(r.states, 2u) << c.name;
    EXPECT_EQ(r.bad, 0u) << test::Describe(c.name, r);
  }
}

// Without the flush of the backup folder after the rename, the generation reported made may
// be gone after a cut: the sweep must see it.
TEST(GenerationPowerCutTest, ADroppedFlushOfTheBackupFolderLosesTheNewGeneration) {
  for (const Case& c : kCases) {
    SweepResult r = GenerationSweep(c, true);
    EXPECT_GT(r.bad, 0u) << test::Describe(c.name, r);
  }
}

}  // namespace
}  // namespace quend
