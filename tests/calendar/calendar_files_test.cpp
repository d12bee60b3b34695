// Reading and writing days, the extra lines, and the index: load, rebuild, sort and save.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "calendar/calendar_files.h"
#include "calendar/day_failure.h"
#include "calendar_fixture.h"
#include "platform/ansi_text.h"
#include "shared/date_time.h"
#include "shared/save_file.h"
#include "shared/text_ops.h"
#include "support/file_faults.h"
#include "support/file_size_limit.h"
#include "support/scripted_platform.h"

namespace quend {
namespace {

using test::Day;
using test::Slot;

// Tests write a day, then look at it from three sides: read back through files, as an index entry,
// and as raw bytes in dir. kalend.dat has to exist from the start because WriteDay does not create
// it.
class CalendarFilesTest : public ::testing::Test, public test::CalendarDir {
 protected:
  CalendarFilesTest() { dir.Write(kKalendFile, ""); }
  // Find's return value, the position or -1, is dropped here. A test that has to prove an entry is
  // absent calls Find itself and checks for -1.
  IndexEntry Entry(const std::string& date) {
    IndexEntry e;
    files.index().Find(date, e);
    return e;
  }
  void Note(uint16_t number, const std::string& text) {
    ASSERT_TRUE(files.notes().Store(number, text));
  }
};

TEST_F(CalendarFilesTest, DayRoundTripsAndItsTextIsUnreadableInTheFile) {
  ASSERT_EQ(
      files.WriteDay(Day("05.03.96", {{"09:00", "Steuerberater", "10:00", 0, 3}}, {"Hochzeitstag"}))
          .code(),
      kDayDone);
  EXPECT_EQ(dir.Read(kKalendFile).find("Steuerberater"), std::string::npos);
  EXPECT_EQ(dir.Read(kMoreFile).find("Hochzeitstag"), std::string::npos);

  DayBuffer b = Read("05.03.96");
  EXPECT_EQ(b.day, 5);
  EXPECT_EQ(b.year, 1996);
  EXPECT_EQ(b.record.appointments[0].text, "Steuerberater");
  EXPECT_EQ(b.record.appointments[0].level, 3);
  EXPECT_EQ(b.lines[0], "Hochzeitstag");
  EXPECT_EQ(Entry("05.03.96").hasMore, 1);
  EXPECT_FALSE(Read("06.03.96").record.appointments[0].Filled());
}

TEST_F(CalendarFilesTest, NewDayIsAppendedAndAnExistingOneWrittenInPlace) {
  for (int d = 1; d <= 10; ++d)
    ASSERT_EQ(files.WriteDay(Day(MakeDateText(d, 1, 1996).str(), {{"08:00", "x", ""}})).code(), 0);
  ASSERT_EQ(files.WriteDay(Day("11.01.96", {{"08:00", "neu", ""}})).code(), 0);
  // Record numbers count from 1, which leaves 0 free to mean that a day has no record. Ten days
  // stand before this one, so it gets 11, and rewriting 03.01.96 must not raise the count.
  EXPECT_EQ(Entry("11.01.96").recordNumber, 11);
  ASSERT_EQ(files.WriteDay(Day("03.01.96", {{"09:00", "anders", ""}})).code(), 0);
  EXPECT_EQ(Records(kKalendFile, DayRecord::kBytes), 11u);
  EXPECT_EQ(Read("03.01.96").record.appointments[0].text, "anders");
}

TEST_F(CalendarFilesTest, EmptiedDayFreesItsRecordAndDeletesItsNotes) {
  Note(1, "eins");
  Note(2, "zwei");
  ASSERT_EQ(files.WriteDay(Day("05.03.96", {{"09:00", "a", "", 1}, {"10:00", "b", "", 2}})).code(),
            0);
  // Writing a day without appointments and lines is how it gets deleted. The record stays in the
  // file with its first byte zero, while the index entry goes, and so do the notes that only this
  // day named.
  ASSERT_EQ(files.WriteDay(Day("05.03.96", {})).code(), 0);
  EXPECT_EQ(files.index().size(), 0u);
  EXPECT_EQ(static_cast<uint8_t>(dir.Read(kKalendFile)[0]), 0);  // free record
  EXPECT_EQ(files.notes().Load(1), "");
  EXPECT_EQ(files.notes().Load(2), "");
  DayBuffer b = Read("05.03.96");
  for (const Appointment& a : b.record.appointments) EXPECT_FALSE(a.Filled());
}

TEST_F(CalendarFilesTest, RemovedAppointmentTakesItsNoteButSharedNotesStay) {
  Note(1, "weg");
  Note(2, "bleibt");
  Note(3, "anderer Tag");
  ASSERT_EQ(files.WriteDay(Day("02.01.96", {{"07:00", "", "", 3}})).code(), 0);
  ASSERT_EQ(files.WriteDay(Day("05.03.96", {{"09:00", "a", "", 1}, {"10:00", "b", "", 2}})).code(),
            0);
  // Slot 1 removed; a slot without start time that still names note 3 of another day.
  ASSERT_EQ(files.WriteDay(Day("05.03.96", {{"10:00", "b", "", 2}, {"", "", "", 3}})).code(), 0);
  // Note 2 moved from the second slot to the first and stays, since the day still names it; note 1
  // is no longer named. The slot without a start time does not count as an appointment: its number
  // is not taken into the index, and note 3 keeps its text for 02.01.96.
  EXPECT_EQ(files.notes().Load(1), "");
  EXPECT_EQ(files.notes().Load(2), "bleibt");
  EXPECT_EQ(files.notes().Load(3), "anderer Tag");
  EXPECT_EQ(Entry("05.03.96").noteNumbers[1], 0);
}

TEST_F(CalendarFilesTest, DayWithOnlyExtraLinesHasNoRecord) {
  ASSERT_EQ(files.WriteDay(Day("05.03.96", {{"09:00", "a", ""}})).code(), 0);
  // Taking the last appointment away while lines remain frees the record but keeps the entry, with
  // recordNumber 0 and hasMore 1.
  ASSERT_EQ(files.WriteDay(Day("05.03.96", {}, {"nur Zeilen"})).code(), 0);
  IndexEntry e = Entry("05.03.96");
  EXPECT_EQ(files.index().Find("05.03.96", e), 0);
  EXPECT_EQ(e.recordNumber, 0);
  EXPECT_EQ(e.hasMore, 1);
  EXPECT_EQ(Read("05.03.96").lines[0], "nur Zeilen");
  // Then the lines go too: entry and MoreRecord are gone.
  ASSERT_EQ(files.WriteDay(Day("05.03.96", {})).code(), 0);
  EXPECT_EQ(files.index().Find("05.03.96", e), -1);
  // The record is overwritten in place, not cut out. Byte 0 comes before the date text, so the
  // eight characters from byte 1 must be the deletion mark.
  EXPECT_EQ(dir.Read(kMoreFile).substr(1, 8), std::string(kDeletedDate));
}

TEST_F(CalendarFilesTest, DeletingLinesThatNeverExistedWritesNothing) {
  ASSERT_EQ(files.WriteDay(Day("01.01.96", {{"08:00", "x", ""}}, {"a"})).code(), 0);
  const std::string before = dir.Read(kMoreFile);
  EXPECT_EQ(files.DeleteExtraLines("02.01.96").ok(), true);
  EXPECT_EQ(dir.Read(kMoreFile), before);
}

TEST_F(CalendarFilesTest, MissingDayFileFailsWithoutTouchingTheBuffer) {
  dir.Write(kKalendFile, "");
  std::remove(dir.File(kKalendFile).c_str());
  DayBuffer b = Day("01.01.96", {{"08:00", "bleibt", ""}});
  DayResult read = files.ReadDay(b);
  EXPECT_EQ(read.code(), kDayFailed);
  EXPECT_TRUE(read.file.missing());
  EXPECT_EQ(read.file.file, dir.File(kKalendFile));
  EXPECT_EQ(b.record.appointments[0].text, "bleibt");
  // A missing kalend.dat is reported, not created by the save. full stays false, which lets the
  // caller tell a file failure from a full index.
  DayResult written = files.WriteDay(b);
  EXPECT_EQ(written.code(), kDayFailed);
  EXPECT_EQ(written.file.file, dir.File(kKalendFile));
  EXPECT_FALSE(written.full);
}

TEST_F(CalendarFilesTest, FullDiskLeavesTheFileAndTheIndexAsTheyWere) {
  ASSERT_EQ(files.WriteDay(Day("01.01.96", {{"08:00", "x", ""}})).code(), 0);
  const std::string before = dir.Read(kKalendFile);
  {
    // Leaves room for only the first 100 bytes of the new record, so the write starts and then
    // breaks off with EFBIG. The limit must end with this block, since the same day is written
    // again below.
    test::FileSizeLimit limit(before.size() + 100);
    DayResult r = files.WriteDay(Day("02.01.96", {{"08:00", "y", ""}}));
    EXPECT_EQ(r.code(), kDayFailed);
    EXPECT_EQ(r.file.op, FileOp::kWrite);
    EXPECT_EQ(r.file.err, EFBIG);
  }
  // The division drops the partial record at the end. The next append ignores it in the same way:
  // there is one whole record, so the new one becomes number 2.
  EXPECT_EQ(dir.Read(kKalendFile).size() / DayRecord::kBytes, 1u);
  IndexEntry e;
  EXPECT_EQ(files.index().Find("02.01.96", e), -1);
  // The partial record is overwritten by the next append.
  ASSERT_EQ(files.WriteDay(Day("02.01.96", {{"08:00", "y", ""}})).code(), 0);
  EXPECT_EQ(Entry("02.01.96").recordNumber, 2);
  EXPECT_EQ(Read("02.01.96").record.appointments[0].text, "y");
}

TEST_F(CalendarFilesTest, FullIndexRefusesANewDay) {
  // Fills the index directly, without writing files. Days stop at 28 so that every month has them,
  // and 28 * 12 = 336 dates make a year: n = 28 gives 01.02.90, n = 336 gives 01.01.91. No date
  // has day 31, so 31.12.30 is new to the index.
  for (size_t n = 0; n < CalendarIndex::kCapacity; ++n) {
    IndexEntry e;
    e.date = MakeDateText(1 + n % 28, 1 + (n / 28) % 12, 1990 + static_cast<int>(n / 336));
    e.hasMore = 1;
    ASSERT_TRUE(files.index().Place(e));
  }
  DayResult r = files.WriteDay(Day("31.12.30", {{"08:00", "zu viel", ""}}));
  EXPECT_EQ(r.code(), kDayFailed);
  EXPECT_TRUE(r.full);
  EXPECT_TRUE(r.file.ok());
  EXPECT_EQ(dir.Read(kKalendFile), "");
  // A day already in the index can still be written, and emptying a day makes room.
  EXPECT_EQ(files.WriteDay(Day("01.01.90", {{"08:00", "geht", ""}})).code(), kDayDone);
  EXPECT_EQ(files.WriteDay(Day("01.01.90", {})).code(), kDayDone);
  EXPECT_EQ(files.WriteDay(Day("31.12.30", {{"08:00", "jetzt", ""}})).code(), kDayDone);
}

TEST_F(CalendarFilesTest, RebuildSortsAcrossYearsAndSkipsDeletedLines) {
  ASSERT_EQ(files.WriteDay(Day("01.01.96", {{"08:00", "a", ""}})).code(), 0);
  ASSERT_EQ(files.WriteDay(Day("15.06.95", {{"08:00", "b", ""}})).code(), 0);
  ASSERT_EQ(files.WriteDay(Day("31.12.95", {{"08:00", "c", ""}}, {"Silvester"})).code(), 0);
  ASSERT_EQ(files.WriteDay(Day("20.02.96", {}, {"weg"})).code(), 0);
  ASSERT_EQ(files.WriteDay(Day("20.02.96", {})).code(), 0);  // its MoreRecord is 88.88.88 now
  ASSERT_EQ(files.WriteDay(Day("10.10.99", {}, {"nur Zeile"})).code(), 0);

  // No index file has been saved yet, so the table has to come from the two data files. Sorting
  // the date texts would put 01.01.96 first; by date the two days of 1995 come before it.
  CalendarFiles::IndexLoad load = files.LoadOrRebuildIndex();
  EXPECT_TRUE(load.rebuilt);
  std::vector<std::string> order;
  for (const IndexEntry& e : files.index().entries()) order.push_back(e.date.str());
  EXPECT_EQ(order, (std::vector<std::string>{"15.06.95", "31.12.95", "01.01.96", "10.10.99"}));
  EXPECT_EQ(Entry("31.12.95").hasMore, 1);
  EXPECT_EQ(Entry("31.12.95").recordNumber, 3);
  EXPECT_EQ(Entry("10.10.99").recordNumber, 0);

  // Saved and loaded again: the same table, and the file is gone after loading.
  ASSERT_TRUE(files.SaveIndex());
  EXPECT_EQ(dir.Read(kIndexFile).size(), 4 * IndexEntry::kBytes);
  load = files.LoadOrRebuildIndex();
  EXPECT_FALSE(load.rebuilt);
  EXPECT_FALSE(dir.Exists(kIndexFile));
  EXPECT_EQ(files.index().size(), 4u);
  EXPECT_EQ(Read("01.01.96").record.appointments[0].text, "a");
}

TEST_F(CalendarFilesTest, SavedIndexThatDoesNotFitTheFilesIsRebuilt) {
  ASSERT_EQ(files.WriteDay(Day("01.01.96", {{"08:00", "a", "", 4}})).code(), 0);
  ASSERT_EQ(files.WriteDay(Day("02.01.96", {{"09:00", "b", ""}})).code(), 0);
  ASSERT_TRUE(files.SaveIndex());
  const std::string saved = dir.Read(kIndexFile);
  // Returns a copy of the saved index with one entry changed and the others byte for byte the
  // same. Entry 0 is 01.01.96 with record 1 and note 4, entry 1 is 02.01.96 with record 2.
  auto withEntry = [&](size_t n, auto change) {
    std::string bytes = saved;
    auto* at = reinterpret_cast<uint8_t*>(bytes.data()) + n * IndexEntry::kBytes;
    IndexEntry e = IndexEntry::Decode(at);
    change(e);
    e.Encode(at);
    return bytes;
  };
  struct {
    const char* name;
    std::string index;
  } cases[] = {
      {"a record number past the end", withEntry(1, [](IndexEntry& e) { e.recordNumber = 9; })},
      {"another date's record", withEntry(1, [](IndexEntry& e) { e.recordNumber = 1; })},
      {"notes the record does not have", withEntry(0, [](IndexEntry& e) { e.noteNumbers[0] = 5; })},
      {"a live record without entry", saved.substr(0, IndexEntry::kBytes)},
  };
  for (const auto& c : cases) {
    dir.Write(kIndexFile, c.index);
    EXPECT_TRUE(files.LoadOrRebuildIndex().rebuilt) << c.name;
    EXPECT_EQ(Read("02.01.96").record.appointments[0].text, "b") << c.name;
    EXPECT_EQ(Entry("01.01.96").noteNumbers[0], 4) << c.name;
    // Saving the day writes its one record in place.
    ASSERT_EQ(files.WriteDay(Day("02.01.96", {{"09:00", "b", ""}})).code(), 0) << c.name;
    // A wrong or lost entry would make the save append a third record. Staying at two also gives
    // the next case the same files to start from.
    EXPECT_EQ(Records(kKalendFile, DayRecord::kBytes), 2u) << c.name;
  }
  // The counter-check: the unchanged index is still accepted, so the rebuilds above came from the
  // changes and not from the data files.
  dir.Write(kIndexFile, saved);
  EXPECT_FALSE(files.LoadOrRebuildIndex().rebuilt);
}

TEST_F(CalendarFilesTest, SavedIndexThatHidesADayOrItsLinesIsRebuilt) {
  ASSERT_EQ(files.WriteDay(Day("02.01.96", {{"09:00", "b", ""}}, {"Zeile b"})).code(), 0);
  ASSERT_EQ(files.WriteDay(Day("03.01.96", {}, {"nur Zeile"})).code(), 0);
  ASSERT_TRUE(files.SaveIndex());
  const std::string saved = dir.Read(kIndexFile);
  // Returns the bytes of one entry only, so that a case can repeat, reorder or leave out entries.
  // Entry 0 is 02.01.96 with record 1 and lines, entry 1 is 03.01.96 with lines and record number
  // 0.
  auto entry = [&](size_t n, auto change) {
    std::string bytes = saved.substr(n * IndexEntry::kBytes, IndexEntry::kBytes);
    auto* at = reinterpret_cast<uint8_t*>(bytes.data());
    IndexEntry e = IndexEntry::Decode(at);
    change(e);
    e.Encode(at);
    return bytes;
  };
  auto same = [](IndexEntry&) {};
  struct {
    const char* name;
    std::string index;
  } cases[] = {
      {"a date named twice, first without its record",
       entry(0, [](IndexEntry& e) { e.recordNumber = 0, e.noteNumbers = {}; }) + saved},
      {"lines-only entry changed to a date in front of its own",
       entry(1, [](IndexEntry& e) { e.date = "02.01.96"; }) + entry(0, same)},
      {"lines the index says are not there",
       entry(0, [](IndexEntry& e) { e.hasMore = 0; }) + entry(1, same)},
      {"lines without entry", entry(0, same)},
  };
  for (const auto& c : cases) {
    dir.Write(kIndexFile, c.index);
    EXPECT_TRUE(files.LoadOrRebuildIndex().rebuilt) << c.name;
    // The day read here is written back below. If the index hid its lines or its record, that save
    // would delete the lines or append a second record, which is the loss these checks look for.
    DayBuffer b = Read("02.01.96");
    EXPECT_EQ(b.record.appointments[0].text, "b") << c.name;
    EXPECT_EQ(b.lines[0], "Zeile b") << c.name;
    EXPECT_EQ(Read("03.01.96").lines[0], "nur Zeile") << c.name;
    // Saved again, the day keeps its one record and its lines.
    ASSERT_EQ(files.WriteDay(b).code(), 0) << c.name;
    EXPECT_EQ(Records(kKalendFile, DayRecord::kBytes), 1u) << c.name;
    EXPECT_EQ(Read("02.01.96").lines[0], "Zeile b") << c.name;
  }
  dir.Write(kIndexFile, saved);
  EXPECT_FALSE(files.LoadOrRebuildIndex().rebuilt);
}

TEST_F(CalendarFilesTest, ExtraLinesPutBackWhileTheProgramWasClosedAreReadAndKept) {
  ASSERT_EQ(files.WriteDay(Day("02.01.96", {{"09:00", "b", ""}}, {"Geburtstag"})).code(), 0);
  const std::string copy = dir.Read(kMoreFile);  // what the backup holds
  // Marks the lines as deleted in place, so the file keeps its length and the copy put back later
  // differs only in content. The index saved next says that this day has no lines.
  ASSERT_EQ(files.WriteDay(Day("02.01.96", {{"09:00", "b", ""}})).code(), 0);
  ASSERT_TRUE(files.SaveIndex());
  dir.Write(kMoreFile, copy);  // put back by hand
  EXPECT_TRUE(files.LoadOrRebuildIndex().rebuilt);
  DayBuffer b = Read("02.01.96");
  EXPECT_EQ(b.lines[0], "Geburtstag");
  ASSERT_EQ(files.WriteDay(b).code(), 0);
  EXPECT_EQ(Read("02.01.96").lines[0], "Geburtstag");
}

TEST_F(CalendarFilesTest, FreeRecordsTakeNoPositionInARebuiltIndex) {
  // More records than positions, most of them free: every live day is found.
  DayRecord live;
  live.appointments[0].startTime = "08:00";
  // Zero bytes make free records, as many as the index has positions. If each took one, nothing
  // would be left for the three live days that stand behind them.
  std::string bytes(static_cast<size_t>(CalendarIndex::kCapacity) * DayRecord::kBytes, '\0');
  for (int d = 1; d <= 3; ++d) {
    live.date = MakeDateText(d, 2, 1996);
    std::string rec(DayRecord::kBytes, '\0');
    live.Encode(reinterpret_cast<uint8_t*>(rec.data()));
    bytes += rec;
  }
  dir.Write(kKalendFile, bytes);
  CalendarFiles::IndexLoad load = files.LoadOrRebuildIndex();
  EXPECT_EQ(load.leftOut, 0u);
  EXPECT_EQ(files.index().size(), 3u);
  EXPECT_EQ(Read("03.02.96").record.appointments[0].startTime, "08:00");
}

// The sort as the book describes it, one date comparison at a time.
std::vector<IndexEntry> LiteralSort(std::vector<IndexEntry> t) {
  // Moves each entry in front of the first one that is later. With days 3, 1, 2: 1 goes before 3,
  // then 2 is not before 1 but before 3, giving 1, 2, 3. Only a result of 1 moves anything, so
  // equal dates do not trigger a move.
  for (size_t i = 1; i < t.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (CompareDates(t[j].date, t[i].date) == 1) {
        IndexEntry e = t[i];
        // Position j lies before i, so the erase does not shift it.
        t.erase(t.begin() + i);
        t.insert(t.begin() + j, e);
        break;
      }
    }
  }
  return t;
}

// The extra lines through files kept open between operations against files read whole by
// every operation: after writes, deletions, failed writes and records added from outside (some
// for a date that has a record already), both give the same bytes and the same lines.
TEST(ExtraLinesMapTest, StaysInStepWithEveryWrite) {
  // mapped is handled by one object for the whole test, which carries what it knows about the file
  // from step to step; scanned gets a new object each time and so serves as the reference.
  test::TempDir mapped, scanned;
  CalendarFiles kept(mapped.path());
  const char* const kDates[] = {"01.01.96", "02.01.96", "03.01.96", "04.01.96", "88.88.88"};
  std::mt19937 rng(19);
  for (int step = 0; step < 400; ++step) {
    const unsigned op = rng() % 5;
    DayBuffer day;
    day.SetDate(kDates[rng() % 5]);
    std::string line = "Zeile ";
    line += std::to_string(step);
    day.lines[0] = line;
    day.lines[rng() % 8] = "Noch eine";
    const bool fail = rng() % 6 == 0;
    auto run = [&](CalendarFiles& files, const test::TempDir& dir) {
      // Lives until run returns, so the reads that compare the two directories meet no fault.
      test::FileFaults faults;
      if (fail) faults.FailAt(1 + rng() % 2, EIO, false);
      // A copy, since ReadExtraLines fills its buffer and the second run must start from the same
      // day.
      DayBuffer read = day;
      // Both runs meet the same fault; what counts is that their files stay alike.
      switch (op) {
        case 0:
        case 1:
          (void)files.WriteExtraLines(day);
          break;
        case 2:
          (void)files.DeleteExtraLines(day.date().view());
          break;
        case 3:
          (void)files.ReadExtraLines(read);
          break;
        // The record is added without going through kept, even if the date already has one. kept
        // has to notice that the file changed and still pick the same record as a fresh object.
        case 4: {  // another program adds a record
          MoreRecord r;
          r.date = day.date();
          r.lines[0] = "von aussen";
          uint8_t raw[MoreRecord::kBytes];
          r.Encode(raw);
          (void)ReplaceFile(
              dir.File(kMoreFile),
              (dir.Exists(kMoreFile) ? dir.Read(kMoreFile) : "") +
                  std::string(reinterpret_cast<const char*>(raw), MoreRecord::kBytes));
          break;
        }
      }
    };
    // run draws from rng when a fault is set. Putting the state back makes the second run draw the
    // same number, and afterwards rng stands as if it had been drawn from once.
    std::mt19937 same = rng;  // the same failing call in both
    run(kept, mapped);
    rng = same;
    CalendarFiles fresh(scanned.path());
    run(fresh, scanned);
    ASSERT_EQ(mapped.Read(kMoreFile), scanned.Read(kMoreFile)) << "step " << step;
    for (const char* date : kDates) {
      DayBuffer a, b;
      a.SetDate(date);
      b.SetDate(date);
      EXPECT_TRUE(kept.ReadExtraLines(a).ok());
      EXPECT_TRUE(CalendarFiles(scanned.path()).ReadExtraLines(b).ok());
      for (size_t k = 0; k < a.lines.size(); ++k)
        ASSERT_EQ(a.lines[k], b.lines[k]) << "step " << step << " " << date;
    }
  }
}

TEST_F(CalendarFilesTest, SortGivesTheInsertionSortsExactResult) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<IndexEntry> table;
    const int n = 1 + static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) {
      IndexEntry e;
      if (rng() % 5 != 0)  // a fifth are free records
        e.date = MakeDateText(1 + rng() % 3, 1 + rng() % 2, rng() % 2 ? 1979 + rng() % 4 : 1995);
      e.recordNumber = static_cast<uint16_t>(i + 1);  // tells equal dates apart
      table.push_back(e);
    }
    files.index().Clear();
    // Place adds entries without ordering them, so Sort and LiteralSort start from the same
    // sequence.
    for (const IndexEntry& e : table) files.index().Place(e);
    files.index().Sort();
    std::vector<IndexEntry> want = LiteralSort(table);
    ASSERT_EQ(files.index().size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(files.index().entries()[i].date, want[i].date) << "round " << round;
      // Dates alone would not show that two equal ones were swapped; the record number does.
      EXPECT_EQ(files.index().entries()[i].recordNumber, want[i].recordNumber);
    }
  }
}

TEST_F(CalendarFilesTest, DamagedFilesNeitherCrashNorSpill) {
  // kalend.dat: one good record, one with every length byte too large, a partial tail.
  DayRecord good;
  good.date = "01.01.96";
  good.appointments[0].startTime = "08:00";
  std::string bytes(DayRecord::kBytes, '\0');
  good.Encode(reinterpret_cast<uint8_t*>(bytes.data()));
  // Length bytes of 255 must be cut to the size of their field: the date comes out with 8
  // characters and the text with 40.
  std::string bad(DayRecord::kBytes, '\xFF');
  dir.Write(kKalendFile, bytes + bad + std::string(100, 'x'));
  dir.Write(kMoreFile, std::string(MoreRecord::kBytes + 5, '\xFE'));
  dir.Write(kIndexFile, std::string(IndexEntry::kBytes + 3, '\x01'));  // not whole: rebuilt

  CalendarFiles::IndexLoad load = files.LoadOrRebuildIndex();
  EXPECT_TRUE(load.rebuilt);
  EXPECT_EQ(files.index().size(), 3u);  // two days and the damaged more record's date
  DayBuffer b = Read("01.01.96");
  EXPECT_EQ(b.record.appointments[0].startTime, "08:00");
  const IndexEntry& damaged = files.index().entries()[1];
  EXPECT_EQ(damaged.date.size(), 8u);
  DayBuffer d;
  d.SetDate(damaged.date.view());
  EXPECT_EQ(files.ReadDay(d).code(), 0);
  EXPECT_EQ(d.record.appointments[0].text.size(), 40u);

  // An index whose record number points at another day is not trusted: the day is appended.
  IndexEntry wrong;
  wrong.date = "05.05.96";
  wrong.recordNumber = 1;
  files.index().InsertOrUpdate(wrong);
  // Record 1 belongs to 01.01.96, so the read gives an empty day, and the write leaves record 1
  // alone and appends. Two whole records stand in the file, so the new one is number 3 and starts
  // where the 100 stray bytes were.
  EXPECT_FALSE(Read("05.05.96").record.appointments[0].Filled());
  ASSERT_EQ(files.WriteDay(Day("05.05.96", {{"09:00", "neu", ""}})).code(), 0);
  EXPECT_EQ(Read("01.01.96").record.appointments[0].startTime, "08:00");
  EXPECT_EQ(Entry("05.05.96").recordNumber, 3);
}

}  // namespace
}  // namespace quend

namespace quend {
namespace {

TEST(DayFailureTest, FullCalendarAndFailedFileHaveTheirMessages) {
  test::ScriptedPlatform platform{"/", "/"};
  // The default result is a success and shows nothing, so the two messages counted below come from
  // the other two calls.
  ShowDayFailure(platform, DayResult{});
  EXPECT_TRUE(platform.Messages().empty());
  ShowDayFailure(platform, DayResult{{}, true});
  ShowDayFailure(platform, DayResult{FileResult::Failed(FileOp::kWrite, "/p/morekal.dat", EFBIG)});
  ASSERT_EQ(platform.Messages().size(), 2u);
  // rfind with position 0 matches only at the very start, so this checks the beginning of the
  // message and lets more text follow.
  EXPECT_EQ(
      platform.Messages()[0].text.rfind("\rDer Kalender ist voll: er fasst höchstens 5000 Tage."
                                        "\rDieser Tag wurde nicht gespeichert."_ansi,
                                        0),
      0u);
  EXPECT_EQ(platform.Messages()[0].caption, "Terminkalender");
  EXPECT_EQ(platform.Messages()[1].text,
            "\rMOREKAL.DAT konnte nicht geschrieben werden.\rIst der Datenträger voll oder "
            "schreibgeschützt?\rDie Eingaben wurden nicht gespeichert."_ansi);
  EXPECT_EQ(platform.Messages()[1].caption, "Quendelhof - Fehler");
}

}  // namespace
}  // namespace quend
