// The chunk store of both note files: records as the files hold them, plain and scrambled; a
// damaged or foreign file; writes that fail or crash at every call.
#include "shared/chunk_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shared/text_ops.h"
#include "support/file_faults.h"
#include "support/printers.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

constexpr size_t kRec = ChunkRecord::kBytes;

// One record as a file holds it, made by hand: number little-endian, the length byte (given
// apart, for a damaged one), 50 character bytes.
std::string Record(uint16_t number, std::string chars, ChunkText form, int length = -1) {
  std::string r(kRec, '\0');
  r[0] = static_cast<char>(number & 0xFF);
  r[1] = static_cast<char>(number >> 8);
  r[2] = static_cast<char>(length < 0 ? chars.size() : length);
  if (form == ChunkText::kScrambled) ScrambleText(chars.data(), chars.size());
  r.replace(3, chars.size(), chars);
  return r;
}

using Layout = std::vector<std::pair<int, int>>;  // (number, length byte) of each whole record

Layout LayoutOf(const std::string& bytes) {
  Layout v;
  for (size_t at = 0; at + kRec <= bytes.size(); at += kRec)
    v.push_back({static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8,
                 static_cast<uint8_t>(bytes[at + 2])});
  return v;
}

std::string TextOf(ChunkFile& f, uint16_t number) {
  std::string text;
  EXPECT_TRUE(f.GatherText(number, text).ok());
  return text;
}

class ChunkFileTest : public ::testing::TestWithParam<ChunkText> {
 protected:
  ChunkText form() const { return GetParam(); }
  std::string Bytes() const { return dir.Exists("n.dat") ? dir.Read("n.dat") : ""; }

  test::TempDir dir;
  ChunkFile file{dir.File("n.dat"), GetParam()};
};

INSTANTIATE_TEST_SUITE_P(BothForms, ChunkFileTest,
                         ::testing::Values(ChunkText::kPlain, ChunkText::kScrambled),
                         [](const auto& info) {
                           return info.param == ChunkText::kPlain ? "Plain" : "Scrambled";
                         });

TEST_P(ChunkFileTest, AppendGatherFreeAndCompact) {
  const std::string a47(47, 'a'), b95 = std::string(47, 'b') + std::string(47, 'c') + "\r";
  std::string text;
  EXPECT_TRUE(file.GatherText(1, text).missing());
  EXPECT_TRUE(file.Free(1).ok());
  EXPECT_TRUE(file.Compact().ok());
  EXPECT_FALSE(dir.Exists("n.dat"));  // nothing of that creates the file

  ASSERT_TRUE(file.Append(1, a47).ok());  // creates it
  ASSERT_TRUE(file.Append(0x0102, b95).ok());
  EXPECT_EQ(Bytes(), Record(1, a47, form()) + Record(0x0102, b95.substr(0, 47), form()) +
                         Record(0x0102, b95.substr(47, 47), form()) + Record(0x0102, "\r", form()));
  EXPECT_EQ(TextOf(file, 1), a47);
  EXPECT_EQ(TextOf(file, 0x0102), b95);
  EXPECT_EQ(TextOf(file, 3), "");
  size_t chunks = 0;
  ASSERT_TRUE(file.GatherText(0x0102, text, 50, &chunks).ok());
  EXPECT_EQ(text, b95.substr(0, 50));
  EXPECT_EQ(chunks, 3u);
  std::vector<ChunkRecord> first;
  ASSERT_TRUE(file.Gather(0x0102, first, 2).ok());
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[1].text, b95.substr(47, 47));

  // A second append under a number frees what lay under it first: only the new text reads.
  ASSERT_TRUE(file.Append(1, "neu").ok());
  EXPECT_EQ(TextOf(file, 1), "neu");
  // Freeing clears the numbers only; an unknown number and 0 change nothing.
  const std::string before = Bytes();
  ASSERT_TRUE(file.Free({0x0102, 7, 0}).ok());
  EXPECT_EQ(LayoutOf(Bytes()), (Layout{{0, 47}, {0, 47}, {0, 47}, {0, 1}, {1, 3}}));
  std::string freed = before;
  for (size_t k = 1; k <= 3; ++k) freed[k * kRec] = freed[k * kRec + 1] = '\0';
  EXPECT_EQ(Bytes(), freed);
  EXPECT_EQ(TextOf(file, 0x0102), "");

  ASSERT_TRUE(file.Compact().ok());
  EXPECT_EQ(Bytes(), Record(1, "neu", form()));
  EXPECT_EQ(TextOf(file, 1), "neu");

  // Chunks gathered and appended under another number (a copy) carry their characters only,
  // not what a foreign file held behind them.
  std::string foreign = Record(4, "abcdef", form(), 3);
  dir.Write("n.dat", foreign);
  ASSERT_TRUE(file.Gather(4, first).ok());
  ASSERT_TRUE(file.Append(5, first).ok());
  EXPECT_EQ(Bytes(), foreign + Record(5, "abc", form()));
  dir.Write("n.dat", Record(1, "neu", form()));

  // Number 0 marks a free record: no note is appended under it.
  FileResult zero = file.Append(0, "x");
  EXPECT_EQ(zero.err, EINVAL);
  EXPECT_EQ(Bytes(), Record(1, "neu", form()));
}

TEST_P(ChunkFileTest, CompactionKeepsASetInFileOrder) {
  dir.Write("n.dat", Record(3, "drei", form()) + Record(0, "frei", form()) +
                         Record(1, "eins", form()) + Record(2, "zwei", form()) +
                         Record(3, "DREI", form()));
  const std::string before = Bytes();
  ChunkSet keep;
  keep.Add(3);
  keep.Add(1);
  ASSERT_TRUE(file.Compact(keep).ok());
  EXPECT_EQ(Bytes(),
            Record(3, "drei", form()) + Record(1, "eins", form()) + Record(3, "DREI", form()));
  EXPECT_EQ(TextOf(file, 3), "dreiDREI");
  EXPECT_EQ(TextOf(file, 2), "");

  // With 0 in the set the free records stay; a set that drops nothing leaves the file alone.
  dir.Write("n.dat", before);
  ChunkSet allButTwo = ChunkSet::AllNotes();
  allButTwo.Add(0);
  allButTwo.Drop(2);
  ASSERT_TRUE(file.Compact(allButTwo).ok());
  EXPECT_EQ(LayoutOf(Bytes()), (Layout{{3, 4}, {0, 4}, {1, 4}, {3, 4}}));
  const ino_t inode = test::InodeOf(dir.File("n.dat"));
  test::FileFaults counted;
  ASSERT_TRUE(file.Compact(allButTwo).ok());
  EXPECT_EQ(counted.Calls(), 0u);
  EXPECT_EQ(test::InodeOf(dir.File("n.dat")), inode);
}

// A file as another program or a broken disk may leave it: nothing is read past a record,
// nothing trusted, and the file is still written sound.
TEST_P(ChunkFileTest, DamagedFile) {
  const struct {
    const char* what;
    std::string bytes;
    uint16_t number;
    std::string text;
  } cases[] = {
      // A length byte beyond the capacity reads 50 characters, never the next record.
      {"length 200", Record(1, std::string(50, 'a'), form(), 200) + Record(1, "b", form()), 1,
       std::string(50, 'a') + "b"},
      // Within the capacity, more than 47 characters are read as they are.
      {"length 50", Record(1, std::string(50, 'a'), form()), 1, std::string(50, 'a')},
      // Numbers no note of ours has are notes of their own.
      {"bad numbers",
       Record(0xFFFF, "ff", form()) + Record(1, "eins", form()) + Record(0x8000, "80", form()) +
           Record(0xFFFF, "FF", form()),
       0xFFFF, "ffFF"},
      // A record cut short is no record.
      {"cut short", Record(1, "eins", form()) + Record(1, "zwei", form()).substr(0, 20), 1, "eins"},
      {"only a part of a record", Record(1, "eins", form()).substr(0, 52), 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("n.dat", c.bytes);
    ChunkFile damaged(dir.File("n.dat"), form());
    EXPECT_EQ(TextOf(damaged, c.number), c.text);
    // An append goes behind the last whole record, over a part of one.
    ASSERT_TRUE(damaged.Append(9, "neu").ok());
    const std::string now = dir.Read("n.dat");
    const size_t whole = c.bytes.size() / kRec;
    EXPECT_EQ(now, c.bytes.substr(0, whole * kRec) + Record(9, "neu", form()));
    EXPECT_EQ(TextOf(damaged, c.number), c.text);
    ASSERT_TRUE(damaged.Free(c.number).ok());
    EXPECT_EQ(TextOf(damaged, c.number), "");
    ASSERT_TRUE(damaged.Compact().ok());
    for (const auto& [number, length] : LayoutOf(dir.Read("n.dat"))) EXPECT_NE(number, 0);
    EXPECT_EQ(dir.Read("n.dat").size() % kRec, 0u);
    EXPECT_EQ(TextOf(damaged, 9), "neu");
  }
}

TEST_P(ChunkFileTest, AFolderInPlaceOfTheFileFailsEveryOperation) {
  ASSERT_EQ(mkdir(dir.File("n.dat").c_str(), 0700), 0);
  std::string text;
  FileResult read = file.GatherText(1, text);
  EXPECT_FALSE(read.ok());
  EXPECT_FALSE(read.missing());
  EXPECT_FALSE(file.Append(1, "x").ok());
  EXPECT_FALSE(file.Free(1).ok());
  EXPECT_FALSE(file.Compact().ok());
}

// Every write, flush and rename of each operation fails or crashes in turn. A failed append
// never joins the next one, the other notes never change, a compaction leaves the old file or
// the complete new one, and the positions kept in memory still describe the file.
TEST_P(ChunkFileTest, WritesThatFailAtEveryCall) {
  const std::string eins(60, 'e');
  const std::string before = Record(1, eins.substr(0, 47), form()) + Record(3, "alt", form()) +
                             Record(2, "zwei", form()) + Record(0, "frei", form()) +
                             Record(1, eins.substr(47), form());
  ChunkSet keep;
  keep.Add(1);
  keep.Add(2);
  const std::string compacted = Record(1, eins.substr(0, 47), form()) + Record(2, "zwei", form()) +
                                Record(1, eins.substr(47), form());
  const std::string neu(100, 'n');  // three records
  enum Kind { kAppend, kFree, kCompact };
  const struct {
    const char* what;
    Kind kind;
    std::function<FileResult(ChunkFile&)> run;
    std::function<void(ChunkFile&)> check;  // after it succeeded
  } ops[] = {
      {"append", kAppend, [&](ChunkFile& f) { return f.Append(3, neu); },
       [&](ChunkFile& f) { EXPECT_EQ(TextOf(f, 3), neu); }},
      {"free", kFree,
       [&](ChunkFile& f) {
         return f.Free({1, 3});
       },
       [&](ChunkFile& f) {
         EXPECT_EQ(TextOf(f, 1), "");
         EXPECT_EQ(TextOf(f, 3), "");
       }},
      {"compact", kCompact, [&](ChunkFile& f) { return f.Compact(keep); },
       [&](ChunkFile&) { EXPECT_EQ(dir.Read("n.dat"), compacted); }},
  };
  for (const auto& op : ops) {
    for (const test::Fault& fault : test::kFaults) {
      for (size_t n = 1;; ++n) {
        SCOPED_TRACE(std::string(op.what) + ", " + fault.name + " at call " + std::to_string(n));
        dir.Write("n.dat", before);
        ChunkFile f(dir.File("n.dat"), form());
        ASSERT_EQ(TextOf(f, 1), eins);  // the positions are known before the operation
        FileResult r;
        bool crashed = false, hit = false;
        {
          test::FileFaults faults;
          test::Arm(faults, fault, n);
          try {
            r = op.run(f);
          } catch (const test::SimulatedCrash&) {
            crashed = true;
          }
          hit = faults.Hit();
        }
        const bool failed = crashed || !r.ok();
        ChunkFile fresh(dir.File("n.dat"), form());
        // A free that fails half-way may have freed a part of the note: it was going anyway.
        if (op.kind != kFree) {
          EXPECT_EQ(TextOf(fresh, 1), eins);
        }
        EXPECT_EQ(TextOf(fresh, 2), "zwei");
        if (failed && op.kind == kCompact) {
          const std::string now = dir.Read("n.dat");
          EXPECT_TRUE(now == before || now == compacted) << "neither the old file nor the new";
        }
        if (!crashed && !r.ok() && !fault.forGood && op.kind == kAppend) {
          const std::string left = TextOf(fresh, 3);
          EXPECT_TRUE(left == "alt" || left.empty()) << "the failed text is left: " << left;
        }
        if (!crashed && !r.ok()) {
          for (uint16_t k = 1; k <= 3; ++k) EXPECT_EQ(TextOf(f, k), TextOf(fresh, k)) << k;
        }
        ChunkFile& again = crashed ? fresh : f;  // after a crash the program starts anew
        if (failed) {
          ASSERT_TRUE(op.run(again).ok()) << "doing it again failed";
        }
        op.check(again);
        for (uint16_t k = 1; k <= 3; ++k)
          EXPECT_EQ(TextOf(again, k), TextOf(fresh, k)) << "the positions kept went astray: " << k;
        if (!hit) break;
      }
    }
  }
}

}  // namespace
}  // namespace quend
