#pragma once
// The note files of the books (kalbem.dat, bemerk.dat): records of 53 bytes without a header,
// each a 16-bit note number (0 marks a free record) and a counted string of capacity 50 that
// holds up to 47 characters of a note. A note is the chain, in file order, of the chunks of every
// record with its number; it grows by appending, and freeing only clears the numbers until a
// compaction drops the records. The books differ only in whether the characters are scrambled
// and in how they choose a new number; that choice stays with them.
//
// Where each number's records lie is kept in memory after the first operation and in step with
// every write of our own, so that an operation reads and writes only the records it concerns.
// Every operation opens and closes the file and returns its result; nothing is shown.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/counted_string.h"
#include "shared/file_positions.h"
#include "shared/file_result.h"
#include "shared/record_file.h"

namespace quend {

// The records of every note number of a chunk file, in file order.
class ChunkMap {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // Whether the map still describes the file at path.
  bool Valid(const std::string& path) const;
  void Invalidate() { valid_ = false; }
  // From the whole file as read; then valid for the file as it is now.
  void Build(const std::string& path, const uint8_t* bytes, uint32_t count, size_t recordSize);
  // After a write of our own that succeeded: the map describes the file as it is now.
  void Stamp(const std::string& path);

  uint32_t count() const { return count_; }
  // The 1-based record numbers of the number's chunks, in file order.
  std::vector<uint32_t> Records(uint16_t number) const;
  // k records of the number appended, the first as record number first (1-based).
  void Appended(uint16_t number, uint32_t first, uint32_t k);
  // The number's chunks were freed (or removed).
  void Dropped(uint16_t number);

 private:
  bool valid_ = false;
  FileIdentity identity_;
  uint32_t count_ = 0;
  // head_[number]: its first record (0-based), next_[record]: the next of the same number.
  std::vector<uint32_t> head_, tail_, next_;
};

// One record of a chunk file, its text plain.
struct ChunkRecord {
  static constexpr size_t kBytes = 53;
  static constexpr size_t kChars = 47;  // characters written per record

  uint16_t number = 0;  // 0: free
  CountedString<50> text;
};

// How the characters of a chunk lie on the disk; the number and the length byte are plain.
enum class ChunkText : uint8_t { kPlain, kScrambled };

// The characters behind the length are written as zeros.
void EncodeChunkRecord(const ChunkRecord& record, ChunkText form, uint8_t* out);
ChunkRecord DecodeChunkRecord(const uint8_t* in, ChunkText form);

// The note numbers whose records a compaction keeps; 0 stands for the free records.
class ChunkSet {
 public:
  ChunkSet() : bits_(0x10000, false) {}
  // Every number but 0: a compaction that only drops the free records.
  static ChunkSet AllNotes();

  void Add(uint16_t number) { bits_[number] = true; }
  void Drop(uint16_t number) { bits_[number] = false; }
  bool Has(uint16_t number) const { return bits_[number]; }

 private:
  std::vector<bool> bits_;
};

class ChunkFile {
 public:
  ChunkFile(std::string path, ChunkText form)
      : file_(std::move(path), ChunkRecord::kBytes), form_(form) {}

  const std::string& path() const { return file_.path(); }
  RecordFile& file() { return file_; }
  ChunkText form() const { return form_; }

  // The chunks of the number (0 has none), in file order, at most maxChunks of them. Fails as
  // the file cannot be read (a missing file: missing()).
  FileResult Gather(uint16_t number, std::vector<ChunkRecord>& chunks, size_t maxChunks = SIZE_MAX);
  // The number's chunks joined, cut at limit characters; *chunks (when given) tells how many
  // records the number has.
  FileResult GatherText(uint16_t number, std::string& text, size_t limit = SIZE_MAX,
                        size_t* chunks = nullptr);

  // The text under the number, 47 characters a record, appended behind the last whole record
  // with one flush; the file is created when missing. Records left under the number before
  // (by a crash or a failed save) are freed first, so that they never join the text. Meant for
  // a number nothing refers to yet: on a failure what came of the text is freed again, or by
  // the next append under the number. Number 0 is refused (EINVAL).
  FileResult Append(uint16_t number, std::string_view text);
  // The same with the chunks as they are, one record each.
  FileResult Append(uint16_t number, const std::vector<ChunkRecord>& chunks);

  // Marks every record of the numbers free (0 is no note), with one flush; the texts stay until
  // a compaction. Ok when the file is missing or holds none of them.
  FileResult Free(const std::vector<uint16_t>& numbers);
  FileResult Free(uint16_t number) { return Free(std::vector<uint16_t>{number}); }

  // Keeps the records whose numbers keep holds, in file order, and drops the rest. The file is
  // replaced (temporary file, flush, rename) only by a complete copy and only when something
  // goes; ok when the file is missing.
  FileResult Compact(const ChunkSet& keep);
  // Drops the free records.
  FileResult Compact() { return Compact(ChunkSet::AllNotes()); }

 private:
  // The records (1-based) of the numbers and their bytes, through the map where it describes
  // the file, else from the whole file (the map is built anew).
  FileResult GatherRecords(const std::vector<uint16_t>& numbers, std::vector<uint32_t>& records,
                           std::vector<uint8_t>& bytes);
  // The records with their bytes as read, written back free.
  FileResult FreeRecords(const std::vector<uint32_t>& records, const std::vector<uint8_t>& bytes);

  RecordFile file_;
  ChunkText form_;
  ChunkMap map_;
};

}  // namespace quend
