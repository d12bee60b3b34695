#include "shared/record_file.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace quend {
namespace {

std::vector<uint8_t> Rec(char c) {
  return std::vector<uint8_t>(4, static_cast<uint8_t>(c));
}

TEST(RecordFileTest, CountsReadsWritesAndAppendsWholeRecords) {
  test::TempDir dir;
  RecordFile f(dir.File("a.dat"), 4);
  uint32_t count = 7;
  EXPECT_EQ(f.Count(count), FileStatus::kMissing);
  EXPECT_EQ(f.Create(), FileStatus::kOk);
  EXPECT_EQ(f.Count(count), FileStatus::kOk);
  EXPECT_EQ(count, 0u);

  uint32_t n = 0;
  ASSERT_EQ(f.Append(Rec('a').data(), &n), FileStatus::kOk);
  EXPECT_EQ(n, 1u);
  ASSERT_EQ(f.Write(2, Rec('b').data()), FileStatus::kOk);  // count + 1 appends
  ASSERT_EQ(f.Write(1, Rec('c').data()), FileStatus::kOk);
  EXPECT_EQ(dir.Read("a.dat"), "ccccbbbb");
  EXPECT_EQ(f.Write(4, Rec('x').data()), FileStatus::kError);  // no holes

  std::vector<uint8_t> out(4);
  EXPECT_EQ(f.Read(2, out.data()), FileStatus::kOk);
  EXPECT_EQ(out, Rec('b'));
  EXPECT_EQ(f.Read(0, out.data()), FileStatus::kError);
  EXPECT_EQ(f.Read(3, out.data()), FileStatus::kError);
}

TEST(RecordFileTest, PartialTailIsNeverCountedAndIsOverwrittenByAppend) {
  test::TempDir dir;
  dir.Write("a.dat", "aaaabbbbcc");  // a truncated third record
  RecordFile f(dir.File("a.dat"), 4);
  uint32_t count = 0;
  ASSERT_EQ(f.Count(count), FileStatus::kOk);
  EXPECT_EQ(count, 2u);
  std::vector<uint8_t> all;
  ASSERT_EQ(f.ReadAll(all, count), FileStatus::kOk);
  EXPECT_EQ(all.size(), 8u);
  std::vector<uint8_t> out(4);
  EXPECT_EQ(f.Read(3, out.data()), FileStatus::kError);
  uint32_t n = 0;
  ASSERT_EQ(f.Append(Rec('d').data(), &n), FileStatus::kOk);
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(dir.Read("a.dat"), "aaaabbbbdddd");
}

TEST(RecordFileTest, ReplaceAllAndErrorsNameTheReason) {
  test::TempDir dir;
  RecordFile f(dir.File("a.dat"), 4);
  ASSERT_EQ(f.ReplaceAll("11112222"), FileStatus::kOk);
  EXPECT_EQ(dir.Read("a.dat"), "11112222");
  RecordFile lost(dir.File("no/such/folder.dat"), 4);
  EXPECT_EQ(lost.ReplaceAll("1111"), FileStatus::kError);
  EXPECT_FALSE(lost.lastError().empty());
  EXPECT_EQ(lost.Write(1, Rec('a').data()), FileStatus::kMissing);
}

}  // namespace
}  // namespace quend
