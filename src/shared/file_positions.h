#pragma once
// Where records lie in a file, kept in memory while the file is as this program left it, so
// that an operation touches only the records it needs instead of reading the whole file. The
// file's identity (inode, size, change times) is taken after every write of our own; a file
// that differs from it (changed by another program, or after a write that failed) is read
// whole again.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shared/file_result.h"

namespace quend {

class RecordFile;

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  int64_t modified = 0, changed = 0;  // nanoseconds
  // false when the file cannot be looked at (missing).
  static bool Of(const std::string& path, FileIdentity& out);
  bool operator==(const FileIdentity&) const = default;
};

// The chunks of every note number of a notes file (a 16-bit number at the start of each
// record, 0 for a free record), in file order.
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

// The records of the numbers (1-based, in file order) and their bytes. Through the map when it
// describes the file and the records it names still carry their numbers; else the file is
// read whole and the map built anew. Fails as the whole read fails (a missing file: ENOENT).
FileResult GatherChunks(RecordFile& file, ChunkMap& map, const std::vector<uint16_t>& numbers,
                        std::vector<uint32_t>& records, std::vector<uint8_t>& bytes);

}  // namespace quend
