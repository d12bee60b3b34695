/*
 * Checks dated backup folders, from the rule that chooses which ones stay to putting one of them
 * back. The rule and the name parser are tested as plain functions; the fixture tests work on
 * directories, with the program files and quend.ini in separate places. WriteSet() fills those
 * places with tagged content, a generation is made or restored, and ReadSet() or Names() shows the
 * result. The crash tests repeat one operation and stop it one file call later each round, until a
 * round ends without a crash.
 */
#include "shared/backup_generations.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/file_faults.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::FileFaults;
using test::SimulatedCrash;
using test::TempDir;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// sscanf stops after the third number, so a label such as "2027-01-02 09" may be passed whole. Its
// hour is not read here and has to come as the second argument; without one the stamp lies at
// noon.
GenerationStamp Day(const char* ymd, int hour = 12) {
  GenerationStamp s;
  std::sscanf(ymd, "%d-%d-%d", &s.year, &s.month, &s.day);
  s.hour = hour;
  return s;
}

ClockTime At(const char* ymd, int hour = 12, int minute = 0) {
  GenerationStamp s = Day(ymd, hour);
  ClockTime t;
  t.year = s.year;
  t.month = s.month;
  t.day = s.day;
  t.hour = hour;
  t.minute = minute;
  return t;
}

// The rule gives the days, weeks and months to keep, in that order. An empty list of days makes
// the test build a whole year of labels and replace the expected set.
struct RuleCase {
  const char* what;
  GenerationRule rule;
  std::vector<const char*> days;  // "JJJJ-MM-TT" or "JJJJ-MM-TT hh"
  std::set<std::string> kept;
};

TEST(GenerationRule, KeepsTheNewestOfEachDayWeekAndMonth) {
  // For {2, 2, 2} the three counts are joined: March 10 and 9 are the newest two days, March 10
  // and 1 the newest of two weeks, March 10 and February 27 the newest of two months, which leaves
  // four labels. In the week case January 3, 2027 is a Sunday and ends its week; January 4 and 10
  // are Monday and Sunday of the next, so the 4th drops out.
  const RuleCase cases[] = {
      {"the last seven days of ten",
       {7, 0, 0},
       {"2027-01-01", "2027-01-02", "2027-01-03", "2027-01-04", "2027-01-05", "2027-01-06",
        "2027-01-07", "2027-01-08", "2027-01-09", "2027-01-10"},
       {"2027-01-04", "2027-01-05", "2027-01-06", "2027-01-07", "2027-01-08", "2027-01-09",
        "2027-01-10"}},
      {"days without use count not", {2, 0, 0}, {"2026-11-30", "2027-01-02", "2027-01-20"},
       {"2027-01-02", "2027-01-20"}},
      {"of two on one day the later", {1, 0, 0}, {"2027-01-02 09", "2027-01-02 18"},
       {"2027-01-02 18"}},
      {"a week runs Monday to Sunday", {0, 2, 0}, {"2027-01-03", "2027-01-04", "2027-01-10"},
       {"2027-01-03", "2027-01-10"}},
      {"months across the turn of the year", {0, 0, 2}, {"2026-12-01", "2026-12-31", "2027-01-01"},
       {"2026-12-31", "2027-01-01"}},
      {"daily, weekly and monthly together",
       {2, 2, 2},
       {"2026-12-31", "2027-01-15", "2027-02-20", "2027-02-27", "2027-03-01", "2027-03-09",
        "2027-03-10"},
       {"2027-02-27", "2027-03-01", "2027-03-09", "2027-03-10"}},
      {"the default rule over a year of daily use, kept months reach back a year",
       {7, 4, 12},
       {},
       {}},
      {"all zero keeps nothing", {0, 0, 0}, {"2027-01-01", "2027-01-02"}, {}},
  };
  for (const RuleCase& c : cases) {
    std::vector<std::string> labels(c.days.begin(), c.days.end());
    std::set<std::string> expected = c.kept;
    if (labels.empty()) {
      // 2026-01-01 .. 2026-12-31, one a day: 7 days (Dec 25-31), the newest of four weeks
      // (Dec 27 Sunday, Dec 20, Dec 13, and Dec 31 already), of twelve months (each month's
      // last day).
      for (int d = 0; d < 365; ++d) {
        // Adding days to sys_days takes care of the month lengths: d = 58 gives February 28 and d
        // = 59 gives March 1.
        std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::year{2026} /
                                                              std::chrono::January / 1} +
                                        std::chrono::days{d}};
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", int(ymd.year()), unsigned(ymd.month()),
                      unsigned(ymd.day()));
        labels.push_back(buf);
      }
      // Seven days, two more Sundays and eleven earlier month ends make 20 labels. December 27 and
      // 31 also stand for their weeks, but add nothing to the set.
      expected = {"2026-12-25", "2026-12-26", "2026-12-27", "2026-12-28", "2026-12-29",
                  "2026-12-30", "2026-12-31", "2026-12-20", "2026-12-13", "2026-01-31",
                  "2026-02-28", "2026-03-31", "2026-04-30", "2026-05-31", "2026-06-30",
                  "2026-07-31", "2026-08-31", "2026-09-30", "2026-10-31", "2026-11-30"};
    }
    std::vector<GenerationStamp> stamps;
    for (const std::string& l : labels) {
      int hour = l.size() > 10 ? std::stoi(l.substr(11)) : 12;
      stamps.push_back(Day(l.c_str(), hour));
    }
    std::vector<bool> keep = GenerationsToKeep(stamps, c.rule);
    std::set<std::string> got;
    for (size_t i = 0; i < labels.size(); ++i)
      if (keep[i]) got.insert(labels[i]);
    EXPECT_EQ(got, expected) << c.what;
  }
}

TEST(GenerationRule, NamesAreStrict) {
  GenerationStamp s;
  EXPECT_TRUE(ParseGenerationName("Quend-2027-01-02-193000", s));
  EXPECT_EQ(s, (GenerationStamp{2027, 1, 2, 19, 30, 0}));
  EXPECT_EQ(GenerationName(s), "Quend-2027-01-02-193000");
  // "Quend-2027-1-02-1200000" has the 23 characters of a valid name, so a check of the length
  // alone would accept it. Upper and lower case matter too.
  for (const char* bad : {"Quend-2027-02-30-120000", "Quend-2027-01-02-246000",
                          "quend-2027-01-02-120000", "Quend-2027-01-02-12000",
                          "Quend-2027-01-02-120000x", "Quend-2027-1-02-1200000", "Quend-../../x"})
    EXPECT_FALSE(ParseGenerationName(bad, s)) << bad;
}

class Generations : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir.File("prog"));
    std::filesystem::create_directory(dir.File("conf"));
    set.programDir = dir.File("prog/");
    set.iniPath = dir.File("conf/quend.ini");
    folder = dir.File("Sicherungen");
  }
  // The tag stands before the file name, so WriteSet("alt") puts "altkartei.dat" into kartei.dat.
  // The content thus shows both which set and which file it came from.
  void WriteSet(const std::string& tag) {
    for (const char* name : {"kartei.dat", "kalend.dat", "bibo.dat", "poe2027.dat"})
      dir.Write(std::string("prog/") + name, tag + name);
    dir.Write("conf/quend.ini", "[Quend]\nTag=" + tag + "\n");
  }
  // A missing data file reads as an empty string, so an incomplete set can still be compared with
  // a complete one.
  std::map<std::string, std::string> ReadSet() {
    std::map<std::string, std::string> m;
    for (const char* name : {"kartei.dat", "kalend.dat", "bibo.dat", "poe2027.dat"})
      m[name] = dir.Exists(std::string("prog/") + name) ? dir.Read(std::string("prog/") + name) : "";
    m["quend.ini"] = dir.Read("conf/quend.ini");
    return m;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> n;
    for (const Generation& g : ListGenerations(folder)) n.push_back(g.name);
    return n;
  }

  TempDir dir;
  BookSetPlace set;
  std::string folder;
};

TEST_F(Generations, OnePerDayOldOnesGoAndForeignNamesStay) {
  GenerationSettings s;
  s.folderSetting = folder;
  s.rule = {2, 0, 0};
  WriteSet("a");
  // Things in the folder that are not ours, some named much like ours.
  std::filesystem::create_directories(folder + "/Quend-2020-01-01-120000");
  // The name is valid and 2020 lies outside the two days kept, so the rule alone would drop this
  // folder. The foreign file inside keeps it, and it still appears in Names().
  WriteFile(folder + "/Quend-2020-01-01-120000/brief.txt", "mein Brief");
  std::filesystem::create_directories(folder + "/Quend-2020-13-01-120000");
  WriteFile(folder + "/Quend-2020-01-02-120000.alt", "x");
  WriteFile(folder + "/notizen.txt", "x");

  bool made = false;
  ASSERT_TRUE(MakeDailyGeneration(set, folder, s.rule, At("2027-01-02", 9), &made).ok());
  EXPECT_TRUE(made);
  // A second call on the same day succeeds with made set to false: an existing generation of that
  // day is no error.
  ASSERT_TRUE(MakeDailyGeneration(set, folder, s.rule, At("2027-01-02", 17), &made).ok());
  EXPECT_FALSE(made) << "one a day";
  ASSERT_TRUE(MakeDailyGeneration(set, folder, s.rule, At("2027-01-03"), &made).ok());
  ASSERT_TRUE(MakeDailyGeneration(set, folder, s.rule, At("2027-01-05"), &made).ok());

  EXPECT_EQ(Names(), (std::vector<std::string>{"Quend-2027-01-05-120000",
                                               "Quend-2027-01-03-120000",
                                               "Quend-2020-01-01-120000"}));
  // The old one of ours went; the one holding a foreign file kept it, and so did the rest.
  EXPECT_FALSE(std::filesystem::exists(folder + "/Quend-2027-01-02-090000"));
  EXPECT_EQ(dir.Read("Sicherungen/Quend-2020-01-01-120000/brief.txt"), "mein Brief");
  EXPECT_TRUE(std::filesystem::exists(folder + "/Quend-2020-13-01-120000"));
  EXPECT_TRUE(std::filesystem::exists(folder + "/Quend-2020-01-02-120000.alt"));
  EXPECT_TRUE(std::filesystem::exists(folder + "/notizen.txt"));
  // A generation holds every data file and quend.ini.
  EXPECT_EQ(dir.Read("Sicherungen/Quend-2027-01-05-120000/poe2027.dat"), "apoe2027.dat");
  EXPECT_EQ(dir.Read("Sicherungen/Quend-2027-01-05-120000/quend.ini"), "[Quend]\nTag=a\n");
}

TEST_F(Generations, NothingOldGoesUntilTheNewOneHasItsName) {
  GenerationSettings s;
  s.folderSetting = folder;
  // With one day kept, the generation of January 3 replaces that of January 2, so removing the old
  // one too early would leave none.
  s.rule = {1, 0, 0};
  WriteSet("a");
  ASSERT_TRUE(MakeDailyGeneration(set, folder, s.rule, At("2027-01-02")).ok());
  // Every call of the next generation in turn crashes: the old one is there after each.
  for (size_t n = 1;; ++n) {
    FileFaults faults;
    faults.StopAt(n);
    bool crashed = false;
    try {
      (void)MakeDailyGeneration(set, folder, s.rule, At("2027-01-03"));
    } catch (const SimulatedCrash&) {
      crashed = true;
    }
    if (!crashed) break;
    std::vector<std::string> names = Names();
    // Names() runs from newest to oldest: either the old generation is still last, or the new one
    // already has its final name and stands first.
    EXPECT_TRUE(names.back() == "Quend-2027-01-02-120000" ||
                names.front() == "Quend-2027-01-03-120000")
        << "call " << n;
  }
  // A crash after the new name but before the rule ran leaves the rule to the next time.
  PruneGenerations(folder, s.rule);
  EXPECT_EQ(Names(), std::vector<std::string>{"Quend-2027-01-03-120000"});
  // The crashed attempts left no folder of their own behind once the rule ran.
  size_t entries = 0;
  for (auto& e : std::filesystem::directory_iterator(folder)) (void)e, ++entries;
  // Names() shows just what counts as a generation, so the raw directory entries are counted to
  // find unfinished folders as well.
  EXPECT_EQ(entries, 1u);
}

TEST_F(Generations, RestoreRoundTripKeepsTheCurrentSetFirst) {
  WriteSet("alt");
  std::string old;
  ASSERT_TRUE(MakeGeneration(set, folder, At("2027-01-02"), &old).ok());
  WriteSet("neu");
  // The restore is expected to remove these two files, not leave them beside older data. ReadSet()
  // does not cover them, hence the separate checks below.
  dir.Write("prog/index.dat", "stale");
  dir.Write("prog/kalend.jnl", "stale");
  const auto current = ReadSet();

  // As the restore dialog does it: the current set as a generation, then the chosen one back.
  std::string safety;
  // This has to come before the restore, which overwrites the current set. The later date gives it
  // a name of its own.
  ASSERT_TRUE(MakeGeneration(set, folder, At("2027-01-03"), &safety).ok());
  ASSERT_TRUE(RestoreGeneration(set, old).ok());
  auto restored = ReadSet();
  EXPECT_EQ(restored["kartei.dat"], "altkartei.dat");
  EXPECT_EQ(restored["quend.ini"], "[Quend]\nTag=alt\n");
  EXPECT_FALSE(dir.Exists("prog/index.dat"));
  EXPECT_FALSE(dir.Exists("prog/kalend.jnl"));
  EXPECT_FALSE(dir.Exists(std::string("prog/") + kRestoreMarker));

  // And back again from the safety generation: the set as it was before the restore.
  ASSERT_TRUE(RestoreGeneration(set, safety).ok());
  EXPECT_EQ(ReadSet(), current);
}

TEST_F(Generations, ACrashDuringARestoreLeavesTheOldOrTheNewSet) {
  WriteSet("alt");
  std::string old;
  ASSERT_TRUE(MakeGeneration(set, folder, At("2027-01-02"), &old).ok());
  WriteSet("neu");
  const auto before = ReadSet();
  for (size_t n = 1;; ++n) {
    // An earlier round may have ended with the restored set, so each round starts again from the
    // state held in before.
    WriteSet("neu");
    bool crashed = false;
    {
      // The faults end with this block, so FinishRestore() below runs undisturbed.
      FileFaults faults;
      faults.StopAt(n);
      try {
        (void)RestoreGeneration(set, old);
      } catch (const SimulatedCrash&) {
        crashed = true;
      }
    }
    bool done = false;
    ASSERT_TRUE(FinishRestore(set, &done).ok());  // the next start
    auto after = ReadSet();
    // A set left alone and a set restored in full both pass. One "alt" file among "neu" ones
    // differs from before, and the checks on the other files then fail.
    if (after != before) {
      EXPECT_EQ(after["kartei.dat"], "altkartei.dat") << "call " << n;
      EXPECT_EQ(after["poe2027.dat"], "altpoe2027.dat") << "call " << n;
      EXPECT_EQ(after["kalend.dat"], "altkalend.dat") << "call " << n;
      EXPECT_EQ(after["bibo.dat"], "altbibo.dat") << "call " << n;
      EXPECT_EQ(after["quend.ini"], "[Quend]\nTag=alt\n") << "call " << n;
    }
    EXPECT_FALSE(dir.Exists(std::string("prog/") + kRestoreMarker));
    if (!crashed) break;
  }
}

TEST_F(Generations, AMarkerNamingNoGenerationChangesNothing) {
  WriteSet("a");
  const auto before = ReadSet();
  // The first marker points outside the backup folder, the second to a well-formed name with no
  // generation behind it, and the third lacks the first line the others have.
  for (std::string marker : {std::string("Quendelhof-Sicherung\n/etc\n"),
                             "Quendelhof-Sicherung\n" + folder + "/Quend-2027-01-02-120000\n",
                             std::string("irgendwas")}) {
    dir.Write(std::string("prog/") + kRestoreMarker, marker);
    // Starting from true shows that FinishRestore() clears the flag itself.
    bool done = true;
    ASSERT_TRUE(FinishRestore(set, &done).ok());
    EXPECT_FALSE(done);
    EXPECT_EQ(ReadSet(), before);
    EXPECT_FALSE(dir.Exists(std::string("prog/") + kRestoreMarker));
  }
}

}  // namespace
}  // namespace quend
