#include "shared/record_file.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "support/file_faults.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

// Four equal bytes, as long as the record length given to RecordFile here, so 'b' stands in the
// file as "bbbb".
std::vector<uint8_t> Rec(char c) {
  return std::vector<uint8_t>(4, static_cast<uint8_t>(c));
}

TEST(RecordFileTest, CountsReadsWritesAndAppendsWholeRecords) {
  test::TempDir dir;
  RecordFile f(dir.File("a.dat"), 4);
  // Starts at 7 so that the 0 expected after Create has to come from Count.
  uint32_t count = 7;
  EXPECT_TRUE(f.Count(count).missing());
  EXPECT_TRUE(f.Create().ok());
  EXPECT_TRUE(f.Count(count).ok());
  EXPECT_EQ(count, 0u);

  uint32_t n = 0;
  ASSERT_TRUE(f.Append(Rec('a').data(), &n).ok());
  EXPECT_EQ(n, 1u);
  ASSERT_TRUE(f.Write(2, Rec('b').data()).ok());  // count + 1 appends
  ASSERT_TRUE(f.Write(1, Rec('c').data()).ok());
  EXPECT_EQ(dir.Read("a.dat"), "ccccbbbb");
  // Two records exist, so 3 is the highest number Write accepts; 4 would leave record 3 undefined.
  FileResult hole = f.Write(4, Rec('x').data());  // no holes
  EXPECT_EQ(hole.op, FileOp::kWrite);
  EXPECT_EQ(hole.err, ERANGE);

  std::vector<uint8_t> out(4);
  EXPECT_TRUE(f.Read(2, out.data()).ok());
  EXPECT_EQ(out, Rec('b'));
  // Numbers run from 1 to the count. Read refuses 0 and also count + 1, the number that Write
  // accepts for appending.
  EXPECT_EQ(f.Read(0, out.data()).err, ERANGE);
  EXPECT_EQ(f.Read(3, out.data()).err, ERANGE);
}

TEST(RecordFileTest, PartialTailIsNeverCountedAndIsOverwrittenByAppend) {
  test::TempDir dir;
  dir.Write("a.dat", "aaaabbbbcc");  // a truncated third record
  RecordFile f(dir.File("a.dat"), 4);
  uint32_t count = 0;
  ASSERT_TRUE(f.Count(count).ok());
  // Ten bytes at four to a record make two whole records; the two bytes left over do not count.
  EXPECT_EQ(count, 2u);
  std::vector<uint8_t> all;
  ASSERT_TRUE(f.ReadAll(all, count).ok());
  EXPECT_EQ(all.size(), 8u);
  std::vector<uint8_t> out(4);
  EXPECT_EQ(f.Read(3, out.data()).err, ERANGE);
  uint32_t n = 0;
  ASSERT_TRUE(f.Append(Rec('d').data(), &n).ok());
  EXPECT_EQ(n, 3u);
  // Record 3 starts at byte 8, so it covers the "cc" tail and the file ends on a record boundary
  // again.
  EXPECT_EQ(dir.Read("a.dat"), "aaaabbbbdddd");
}

// A write that fails at its flush has reached the file all the same: the old record goes back,
// an append is cut off; when that fails too, the caller is told the new record may stand.
TEST(RecordFileTest, AFailedWriteIsTakenBackOrSaidToMayStand) {
  const struct {
    uint32_t n;
    bool forGood;
    const char* after;
    bool mayStand;
  } cases[] = {{2, false, "aaaabbbb", false},
               {3, false, "aaaabbbb", false},
               {2, true, "aaaaxxxx", true},
               {3, true, "aaaabbbbxxxx", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + (c.forGood ? " for good" : " once"));
    test::TempDir dir;
    dir.Write("a.dat", "aaaabbbb");
    RecordFile f(dir.File("a.dat"), 4);
    bool mayStand = !c.mayStand;
    {
      test::FileFaults faults;
      faults.FailAt(2, EIO, c.forGood);  // the write goes through, its flush fails
      FileResult r = f.WriteOrTakeBack(c.n, Rec('x').data(), &mayStand);
      EXPECT_EQ(r.op, FileOp::kWrite);
      EXPECT_EQ(r.err, EIO);
      EXPECT_TRUE(faults.Hit());
    }
    EXPECT_EQ(dir.Read("a.dat"), c.after);
    EXPECT_EQ(mayStand, c.mayStand);
  }
}

// A view for a scan holds the whole records as they were when it was made: a file replaced
// meanwhile (as every save of a whole file does) does not change what it shows.
TEST(RecordFileTest, ViewHoldsTheWholeRecordsAsTheyWere) {
  test::TempDir dir;
  dir.Write("a.dat", "aaaabbbbcc");
  RecordFile f(dir.File("a.dat"), 4);
  RecordView view;
  ASSERT_TRUE(f.View(view).ok());
  ASSERT_EQ(view.count(), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.record(1)), 4), "bbbb");
  ASSERT_TRUE(f.ReplaceAll("xxxx").ok());
  RecordView moved = std::move(view);
  // The source of a move must end up without records, so that a scan over it cannot reach data
  // that now belongs to the other view.
  EXPECT_EQ(view.count(), 0u);
  ASSERT_EQ(moved.count(), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(moved.data()), 8), "aaaabbbb");
  ASSERT_TRUE(f.View(moved).ok());  // a view made again lets go of the old one
  EXPECT_EQ(moved.count(), 1u);

  struct Case {
    const char* what;
    std::string content;
    int err;
  } cases[] = {{"empty file", "", 0}, {"shorter than a record", "ab", 0}};
  for (const Case& c : cases) {
    dir.Write("b.dat", c.content);
    RecordFile b(dir.File("b.dat"), 4);
    RecordView v;
    EXPECT_EQ(b.View(v).err, c.err) << c.what;
    EXPECT_EQ(v.count(), 0u) << c.what;
  }
  RecordView none;
  EXPECT_TRUE(RecordFile(dir.File("missing.dat"), 4).View(none).missing());
  EXPECT_EQ(RecordFile(dir.path(), 4).View(none).err, EISDIR);  // a folder holds no records
  EXPECT_EQ(none.count(), 0u);
}

TEST(RecordFileTest, ReplaceAllAndFailuresNameOperationFileAndReason) {
  test::TempDir dir;
  RecordFile f(dir.File("a.dat"), 4);
  ASSERT_TRUE(f.ReplaceAll("11112222").ok());
  EXPECT_EQ(dir.Read("a.dat"), "11112222");
  // The folders in this path do not exist, so replacing, writing and creating all have to fail,
  // each under its own operation.
  const std::string path = dir.File("no/such/folder.dat");
  RecordFile lost(path, 4);
  FileResult replaced = lost.ReplaceAll("1111");
  EXPECT_EQ(replaced.op, FileOp::kReplace);
  EXPECT_EQ(replaced.file, path);
  EXPECT_EQ(replaced.err, ENOENT);
  FileResult written = lost.Write(1, Rec('a').data());
  EXPECT_EQ(written.op, FileOp::kWrite);
  EXPECT_FALSE(written.missing()) << "only a read finds a file missing";
  EXPECT_EQ(lost.Create().op, FileOp::kCreate);
}

}  // namespace
}  // namespace quend

namespace quend {
namespace {

// A write over records that lie across a sector leaves its redo record only while it is at
// work; the next start finishes one that stands whole and drops one that does not.
TEST(RecordFileTest, ARedoRecordIsFinishedWhenWholeAndDroppedWhenNot) {
  test::TempDir dir;
  const std::string path = dir.File("r.dat"), redo = RedoRecordPath(path);
  EXPECT_EQ(redo, dir.File(".r.dat.redo"));
  RecordFile file(path, 300);  // record 2 lies across the first sector boundary
  dir.Write("r.dat", std::string(900, 'a'));
  const std::string fresh(300, 'n');
  ASSERT_TRUE(file.Write(2, reinterpret_cast<const uint8_t*>(fresh.data())).ok());
  EXPECT_FALSE(dir.Exists(".r.dat.redo"));
  const std::string written = dir.Read("r.dat");
  ASSERT_EQ(written, std::string(300, 'a') + fresh + std::string(300, 'a'));
  // Changes within one sector cannot tear: no redo record (one write, one flush).
  {
    test::FileFaults counted;
    std::string near = fresh;
    near[200] = 'x';  // byte 500 of the file
    ASSERT_TRUE(file.Write(2, reinterpret_cast<const uint8_t*>(near.data())).ok());
    EXPECT_EQ(counted.Calls(), 2u);
    ASSERT_TRUE(file.Write(2, reinterpret_cast<const uint8_t*>(fresh.data())).ok());
    EXPECT_EQ(counted.Calls(), 4u);
  }

  // The redo record as a write leaves it on the disk, the file torn after the first sector.
  std::string record;
  {
    test::FileFaults faults;
    faults.StopAt(5);  // the write in place, after write, flush, rename, folder flush
    const std::string again(300, 'm');
    EXPECT_THROW((void)file.Write(2, reinterpret_cast<const uint8_t*>(again.data())),
                 test::SimulatedCrash);
    record = dir.Read(".r.dat.redo");
  }
  // Torn: the first sector of record 2 new, the rest as before.
  const std::string torn =
      std::string(300, 'a') + std::string(212, 'm') + std::string(88, 'n') + std::string(300, 'a');
  const struct {
    const char* name;
    std::string redo;
    std::string finished;
  } cases[] = {
      {"whole", record, std::string(300, 'a') + std::string(300, 'm') + std::string(300, 'a')},
      {"cut short", record.substr(0, record.size() - 1), torn},
      {"one byte changed", record.substr(0, 20) + "x" + record.substr(21), torn},
  };
  for (const auto& c : cases) {
    dir.Write("r.dat", torn);
    dir.Write(".r.dat.redo", c.redo);
    EXPECT_TRUE(FinishInterruptedRecordWrite(path).ok()) << c.name;
    EXPECT_EQ(dir.Read("r.dat"), c.finished) << c.name;
    EXPECT_FALSE(dir.Exists(".r.dat.redo")) << c.name;
  }
  EXPECT_TRUE(FinishInterruptedRecordWrite(path).ok()) << "none is no failure";
}

}  // namespace
}  // namespace quend
