// Lines from the other books filed through the calendar files alone, with no window and no
// application: into a day's lines, a new day, a full day; a list in one write; a disk that stops
// or fails at each call; a save left to its redo record.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "calendar/calendar_files.h"
#include "calendar_fixture.h"
#include "support/file_faults.h"

namespace quend {
namespace {

using test::Day;

TEST(AddExtraLineTest, FirstEmptyLineNoDuplicateNothingWhenFull) {
  std::array<ExtraLine, kLinesPerDay> lines;
  lines[0] = "a";
  lines[2] = "c";  // a gap: the line goes into it, not behind the last
  EXPECT_TRUE(AddExtraLine(lines, "b"));
  EXPECT_EQ(lines[1], "b");
  EXPECT_FALSE(AddExtraLine(lines, "c"));
  EXPECT_TRUE(lines[3].empty());
  for (int k = 3; k < kLinesPerDay; ++k) EXPECT_TRUE(AddExtraLine(lines, std::to_string(k)));
  const auto full = lines;
  EXPECT_FALSE(AddExtraLine(lines, "neun"));
  EXPECT_EQ(lines, full);
}

std::vector<FiledLine> Lines(std::initializer_list<std::pair<const char*, const char*>> list) {
  std::vector<FiledLine> out;
  for (const auto& [date, line] : list) out.push_back({DateText(date), ExtraLine(line)});
  return out;
}

// Three days on the disk: one with an appointment and a line, one whose eight lines are in use,
// one with only a line.
class LineFilingTest : public ::testing::Test, public test::CalendarDir {
 protected:
  LineFilingTest() {
    dir.Write(kKalendFile, "");
    files.LoadOrRebuildIndex();
    std::vector<std::string> eight;
    for (int k = 1; k <= kLinesPerDay; ++k) eight.push_back("Zeile " + std::to_string(k));
    EXPECT_TRUE(files.WriteDay(Day("15.05.96", {{"10:00", "Zahnarzt", ""}}, {"Schon da"})).ok());
    EXPECT_TRUE(files.WriteDay(Day("16.05.96", {}, eight)).ok());
    EXPECT_TRUE(files.WriteDay(Day("17.05.96", {}, {"Offen"})).ok());
  }
  bool HasMore(const std::string& date) {
    IndexEntry e;
    return files.index().Find(date, e) == 0 && e.hasMore == 1;
  }
};

TEST_F(LineFilingTest, EachLineGoesToItsDayOnceAndTheDayIsMarked) {
  // The day open in a window is the caller's to route; what reaches the files is filed there,
  // and the window's copy of the day is not touched.
  DayBuffer open = Day("17.05.96", {}, {"Getippt"});
  files.SetOpenDay(&open);
  const std::string kalend = dir.Read(kKalendFile);
  const std::string fullDay = Read("16.05.96").lines.back().str();
  ASSERT_TRUE(files
                  .FileExtraLines(Lines({{"15.05.96", "Post: Antwort an: Eva Kurz"},
                                         {"15.05.96", "Post: Antwort an: Eva Kurz"},
                                         {"16.05.96", "Geb.: Anna Berg"},
                                         {"17.05.96", "Bibo: Faust I von: Hans Meier"},
                                         {"20.05.96", "Geb.: Otto Rad"},
                                         {"20.05.96", "Geb.: Eva Kurz"},
                                         {"31.02.96", "kein Tag"},
                                         {"21.05.96", ""}}))
                  .ok());

  DayBuffer day = Read("15.05.96");
  EXPECT_EQ(day.slot(0).text, "Zahnarzt");
  EXPECT_EQ(day.lines[0], "Schon da");
  EXPECT_EQ(day.lines[1], "Post: Antwort an: Eva Kurz");
  EXPECT_TRUE(day.lines[2].empty());
  EXPECT_EQ(Read("16.05.96").lines.back(), fullDay);
  EXPECT_EQ(Read("17.05.96").lines[1], "Bibo: Faust I von: Hans Meier");
  EXPECT_EQ(open.lines[0], "Getippt");
  EXPECT_TRUE(open.lines[1].empty());
  day = Read("20.05.96");
  EXPECT_EQ(day.lines[0], "Geb.: Otto Rad");
  EXPECT_EQ(day.lines[1], "Geb.: Eva Kurz");
  EXPECT_TRUE(HasMore("20.05.96"));
  EXPECT_FALSE(HasMore("21.05.96"));
  EXPECT_EQ(Records(kMoreFile, MoreRecord::kBytes), 4u);  // one new day
  EXPECT_EQ(dir.Read(kKalendFile), kalend);

  // Kept in step with the file: the next start reads the same, and a saved index still fits.
  ASSERT_TRUE(files.SaveIndex().ok());
  CalendarFiles next(dir.path());
  EXPECT_FALSE(next.LoadOrRebuildIndex().rebuilt);
  DayBuffer again;
  again.SetDate("20.05.96");
  ASSERT_TRUE(next.ReadDay(again).ok());
  EXPECT_EQ(again.lines[1], "Geb.: Eva Kurz");
}

TEST_F(LineFilingTest, AFullDayOrALineThereAlreadyWritesNothing) {
  const std::string before = dir.Read(kMoreFile);
  test::FileFaults counted;
  ASSERT_TRUE(
      files.FileExtraLines(Lines({{"16.05.96", "Geb.: Anna Berg"}, {"15.05.96", "Schon da"}}))
          .ok());
  EXPECT_EQ(counted.Calls(), 0u);
  EXPECT_EQ(dir.Read(kMoreFile), before);
}

// morekal.dat as a reader sees it: its whole records (the next append overwrites a part).
std::string WholeRecords(const test::CalendarDir& d) {
  std::string bytes = d.dir.Read(kMoreFile);
  bytes.resize(bytes.size() - bytes.size() % MoreRecord::kBytes);
  return bytes;
}

TEST(LineFilingFaultsTest, EveryStopAndFailureLeavesTheOldLinesOrTheNewWhole) {
  const struct {
    const char* name;
    std::vector<FiledLine> lines;
    // A failure told leaves the old lines: the one record is put back or the append cut off.
    // A replacement whose folder cannot be flushed after the rename is told with the new file.
    bool takenBack;
  } kCases[] = {
      {"in place", Lines({{"15.05.96", "Post: Antwort an: Kurz"}}), true},
      {"appended", Lines({{"18.05.96", "Post: Antwort an: Kurz"}}), true},
      {"a list", Lines({{"15.05.96", "Geb.: Anna Berg"}, {"18.05.96", "Geb.: Otto Rad"}}), false},
  };
  auto prepare = [](test::CalendarDir& d) {
    d.dir.Write(kKalendFile, "");
    d.files.LoadOrRebuildIndex();
    ASSERT_TRUE(d.files.WriteDay(Day("15.05.96", {{"10:00", "Zahnarzt", ""}}, {"Da"})).ok());
    ASSERT_TRUE(d.files.WriteDay(Day("16.05.96", {}, {"Auch da"})).ok());
  };
  for (const auto& c : kCases) {
    test::CalendarDir clean;
    prepare(clean);
    const std::string before = WholeRecords(clean);
    ASSERT_TRUE(clean.files.FileExtraLines(c.lines).ok());
    const std::string after = WholeRecords(clean);

    for (const test::Fault& f : test::kFaults) {
      for (size_t n = 1;; ++n) {
        test::CalendarDir d;
        prepare(d);
        FileResult r;
        bool hit = false;
        {
          test::FileFaults faults;
          test::Arm(faults, f, n);
          try {
            r = d.files.FileExtraLines(c.lines);
          } catch (const test::SimulatedCrash&) {
          }
          hit = faults.Hit();
        }
        const std::string label =
            std::string(c.name) + ", " + f.name + " at call " + std::to_string(n);
        const std::string now = WholeRecords(d);
        IndexEntry e;
        const bool marked = d.files.index().Find("18.05.96", e) == 0;
        EXPECT_TRUE(now == before || now == after) << label;
        if (f.err != 0 && r.ok()) {
          EXPECT_EQ(now, after) << label;
        }
        if (f.err != 0 && !r.ok()) {
          // Told as failed: the index marks no new day.
          EXPECT_FALSE(marked) << label;
          if (c.takenBack && !f.forGood) {
            EXPECT_EQ(now, before) << label;
          }
        }
        if (!hit) {
          EXPECT_TRUE(r.ok() && now == after) << label;
          break;
        }
      }
    }
  }
}

TEST(LineFilingFaultsTest, ASaveLeftToItsRedoRecordIsFinishedBeforeALineIsFiled) {
  test::CalendarDir d;
  d.dir.Write(kKalendFile, "");
  d.files.LoadOrRebuildIndex();
  ASSERT_TRUE(d.files.WriteDay(Day("14.01.96", {{"08:00", "Bahn", ""}})).ok());
  {
    // The redo record and the day record are written; morekal.dat and every attempt to put
    // the day back fail.
    test::FileFaults faults;
    faults.FailAt(7, EIO, true);
    EXPECT_FALSE(
        d.files.WriteDay(Day("14.01.96", {{"08:00", "Bahn", ""}, {"09:00", "Arzt", ""}}, {"Neu"}))
            .ok());
  }
  ASSERT_TRUE(d.dir.Exists(kJournalFile));
  ASSERT_TRUE(d.files.FileExtraLines(Lines({{"20.01.96", "Post: Antwort an: Kurz"}})).ok());
  EXPECT_FALSE(d.dir.Exists(kJournalFile));

  // The next start finds the saved day whole, and the line beside it.
  CalendarFiles next(d.dir.path());
  ASSERT_TRUE(next.FinishInterruptedSave().ok());
  next.LoadOrRebuildIndex();
  DayBuffer day;
  day.SetDate("14.01.96");
  ASSERT_TRUE(next.ReadDay(day).ok());
  EXPECT_EQ(day.slot(1).text, "Arzt");
  EXPECT_EQ(day.lines[0], "Neu");
  day.SetDate("20.01.96");
  ASSERT_TRUE(next.ReadDay(day).ok());
  EXPECT_EQ(day.lines[0], "Post: Antwort an: Kurz");
}

}  // namespace
}  // namespace quend
