// Expansion and plain copy: whole files or none, the short last block included.
#include "installer/file_transfer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

// Bytes that do not repeat in a short pattern, so that a lost or doubled block shows.
std::string Sample(size_t size) {
  std::string s(size, '\0');
  // A fixed start value gives the same bytes for the same size, so a test can call Sample again
  // for the expected content instead of keeping it.
  uint32_t x = 12345;
  for (auto& c : s) {
    x = x * 1103515245u + 12345u;
    // The top byte is used because the low bits of such a generator repeat quickly: the lowest
    // eight come round again after 256 steps.
    c = static_cast<char>(x >> 24);
  }
  return s;
}

// The file compressed by the platform's tool under the name it gets on the disk.
std::string Compress(const test::TempDir& dir, const std::string& plain, const std::string& packed,
                     const std::string& bytes) {
  // The tool puts its result beside the source with "_" added to the name. The rename gives it the
  // wanted name, and the plain file stays in the folder too.
  dir.Write(plain, bytes);
  std::string command = std::string(QUEND_MSCOMPRESS) + " '" + dir.File(plain) + "' >/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::filesystem::rename(dir.File(plain + "_"), dir.File(packed));
  return dir.File(packed);
}

// Nothing but the named files in the folder: no temporary file stayed.
std::vector<std::string> Names(const test::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.push_back(e.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileTransferTest, CopyKeepsTheShortLastBlockAndPumpsBetweenBlocks) {
  test::TempDir src, dst;
  // An empty file, a single byte, exactly one block, and two full blocks with a short third one.
  for (size_t size : {size_t{0}, size_t{1}, kCopyBlock, 2 * kCopyBlock + 904}) {
    SCOPED_TRACE(size);
    src.Write("liesmich.txt", Sample(size));
    int pumps = 0;
    TransferResult r =
        CopyFile(src.File("liesmich.txt"), dst.File("liesmich.txt"), false, [&] { ++pumps; });
    ASSERT_EQ(r.outcome, TransferOutcome::kDone);
    EXPECT_EQ(dst.Read("liesmich.txt"), Sample(size));
    // The block count rounded up: 0, 1, 1 and 3 for the four sizes.
    EXPECT_EQ(pumps, static_cast<int>((size + kCopyBlock - 1) / kCopyBlock));
  }
  EXPECT_EQ(Names(dst), std::vector<std::string>{"liesmich.txt"});
}

TEST(FileTransferTest, ExpandGivesTheOriginalBytesAndTheMode) {
  test::TempDir src, dst;
  // Bytes that hardly compress followed by one long run, so that the expansion meets both literal
  // bytes and repeats.
  const std::string bytes = Sample(200000) + std::string(50000, 'a');
  std::string packed = Compress(src, "quend.exe", "quend.ex_", bytes);
  TransferResult r = ExpandFile(packed, dst.File("quend"), true, [] {});
  ASSERT_EQ(r.outcome, TransferOutcome::kDone);
  EXPECT_EQ(dst.Read("quend"), bytes);
  EXPECT_EQ(
      std::filesystem::status(dst.File("quend")).permissions() & std::filesystem::perms::owner_exec,
      std::filesystem::perms::owner_exec);
}

TEST(FileTransferTest, MissingSourcesAreSkippedAndLeaveTheOldFile) {
  test::TempDir src, dst;
  dst.Write("bwcc.dll", "alt");
  // A missing source has an outcome of its own, apart from a failure, and the destination must not
  // be touched for it.
  EXPECT_EQ(ExpandFile(src.File("bwcc.dl_"), dst.File("bwcc.dll"), false, {}).outcome,
            TransferOutcome::kSourceMissing);
  EXPECT_EQ(CopyFile(src.File("liesmich.txt"), dst.File("bwcc.dll"), false, {}).outcome,
            TransferOutcome::kSourceMissing);
  EXPECT_EQ(dst.Read("bwcc.dll"), "alt");
}

TEST(FileTransferTest, ACorruptSourceFailsOnItsNameAndLeavesNoFile) {
  test::TempDir src, dst;
  std::string packed = Compress(src, "alarm.wav", "alarm.wa_", Sample(30000));
  std::string bytes = src.Read("alarm.wa_");
  // Two bytes of the signature change while the length stays the same, so the content is at fault
  // and not a short file.
  src.Write("alarm.wa_", bytes.substr(0, 4) + "XX" + bytes.substr(6));  // not SZDD any more
  TransferResult r = ExpandFile(packed, dst.File("alarm.wav"), false, {});
  ASSERT_EQ(r.outcome, TransferOutcome::kFailed);
  EXPECT_EQ(r.failure.op, FileOp::kRead);
  EXPECT_EQ(r.failure.file, packed);
  EXPECT_TRUE(Names(dst).empty());
}

// A disk that fills up half-way: the old file stays whole and no half file is left.
TEST(FileTransferTest, AFullDiskFailsOnTheDestinationAndKeepsTheOldFile) {
  test::TempDir src, dst;
  std::string packed = Compress(src, "quend.exe", "quend.ex_", Sample(300000));
  src.Write("liesmich.txt", Sample(300000));
  dst.Write("quend", "alte Version");
  dst.Write("liesmich.txt", "alter Text");
  // Declared outside the braces so that the results outlive the limit, which must be lifted before
  // the checks.
  TransferResult expand, copy;
  {
    // Both outputs are 300000 bytes long and so break off at a third.
    test::FileSizeLimit limit(100000);
    expand = ExpandFile(packed, dst.File("quend"), true, {});
    copy = CopyFile(src.File("liesmich.txt"), dst.File("liesmich.txt"), false, {});
  }
  for (const TransferResult& r : {expand, copy}) {
    ASSERT_EQ(r.outcome, TransferOutcome::kFailed);
    EXPECT_EQ(r.failure.op, FileOp::kWrite);
    // Writing beyond the file size limit of the process gives EFBIG.
    EXPECT_EQ(r.failure.err, EFBIG);
  }
  EXPECT_EQ(expand.failure.file, dst.File("quend"));
  EXPECT_EQ(dst.Read("quend"), "alte Version");
  EXPECT_EQ(dst.Read("liesmich.txt"), "alter Text");
  // Just the two old files: the partly written data is gone.
  EXPECT_EQ(Names(dst), (std::vector<std::string>{"liesmich.txt", "quend"}));
}

}  // namespace
}  // namespace quend
