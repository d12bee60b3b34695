/*
 * Finds the records of given note numbers by keeping one linked chain of records per 16-bit number
 * in memory. GatherChunks follows the chains while the file's identity equals the stamped one;
 * otherwise it reads the whole file and rebuilds them. After a write, Appended or Dropped adjusts
 * the chains and Stamp must follow, or the next gather rebuilds. Indexes are 0-based inside the
 * chains and 1-based outside.
 */
#include "shared/file_positions.h"

#include <sys/stat.h>

#include <algorithm>

#include "shared/record_file.h"

namespace quend {

bool FileIdentity::Of(const std::string& path, FileIdentity& out) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  out.device = st.st_dev;
  out.inode = st.st_ino;
  out.size = st.st_size;
  out.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  out.changed = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return true;
}

bool ChunkMap::Valid(const std::string& path) const {
  if (!valid_) return false;
  FileIdentity now;
  return FileIdentity::Of(path, now) && now == identity_;
}

void ChunkMap::Build(const std::string& path, const uint8_t* bytes, uint32_t count,
                     size_t recordSize) {
  head_.assign(0x10000, kNone);
  tail_.assign(0x10000, kNone);
  next_.assign(count, kNone);
  count_ = count;
  // Going backwards and putting each record at the front leaves every chain in file order. With
  // number 7 in records 0 and 2, record 2 becomes head and tail, then record 0 becomes head and
  // links to 2.
  for (uint32_t n = count; n-- > 0;) {
    const uint8_t* at = bytes + static_cast<size_t>(n) * recordSize;
    uint16_t number = static_cast<uint16_t>(at[0] | (at[1] << 8));
    if (number == 0) continue;
    if (head_[number] == kNone) tail_[number] = n;
    next_[n] = head_[number];
    head_[number] = n;
  }
  Stamp(path);
}

void ChunkMap::Stamp(const std::string& path) {
  // If the file cannot be looked at, the map turns invalid.
  valid_ = FileIdentity::Of(path, identity_);
}

std::vector<uint32_t> ChunkMap::Records(uint16_t number) const {
  std::vector<uint32_t> records;
  if (number == 0 || head_.empty()) return records;
  for (uint32_t n = head_[number]; n != kNone; n = next_[n]) records.push_back(n + 1);
  return records;
}

void ChunkMap::Appended(uint16_t number, uint32_t first, uint32_t k) {
  if (head_.empty()) {
    head_.assign(0x10000, kNone);
    tail_.assign(0x10000, kNone);
  }
  // Records behind a partial tail replace it: the file holds first - 1 whole records before.
  count_ = first - 1 + k;
  next_.resize(count_, kNone);
  for (uint32_t i = 0; i < k; ++i) {
    uint32_t n = first - 1 + i;
    // The resize sets only new entries, so an index that existed before would keep its old link.
    next_[n] = kNone;
    if (number == 0) continue;
    if (head_[number] == kNone)
      head_[number] = n;
    else
      next_[tail_[number]] = n;
    tail_[number] = n;
  }
}

void ChunkMap::Dropped(uint16_t number) {
  if (number == 0 || head_.empty()) return;
  // The old links stay in next_ but no head reaches them.
  head_[number] = tail_[number] = kNone;
}

namespace {

uint16_t NumberAt(const uint8_t* at) {
  // Low byte first: 0x34 0x12 gives 0x1234.
  return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

bool Wanted(const std::vector<uint16_t>& numbers, uint16_t n) {
  return n != 0 && std::find(numbers.begin(), numbers.end(), n) != numbers.end();
}

}  // namespace

FileResult GatherChunks(RecordFile& file, ChunkMap& map, const std::vector<uint16_t>& numbers,
                        std::vector<uint32_t>& records, std::vector<uint8_t>& bytes) {
  records.clear();
  bytes.clear();
  const size_t size = file.recordSize();
  if (map.Valid(file.path())) {
    std::vector<uint16_t> distinct;
    for (uint16_t n : numbers)
      if (n != 0 && std::find(distinct.begin(), distinct.end(), n) == distinct.end())
        distinct.push_back(n);
    for (uint16_t n : distinct) {
      std::vector<uint32_t> r = map.Records(n);
      records.insert(records.end(), r.begin(), r.end());
    }
    // Each chain is in file order, but joined chains are not: 1, 4 and 2 become 1, 2, 4.
    if (distinct.size() > 1) std::sort(records.begin(), records.end());
    bytes.resize(records.size() * size);
    bool whole = file.ReadEach(records, bytes.data()).ok();
    // A failed read or a record now carrying another number, 0 included, leads to the whole read
    // below.
    for (size_t i = 0; whole && i < records.size(); ++i)
      whole = Wanted(distinct, NumberAt(bytes.data() + i * size));
    if (whole) return {};
    records.clear();
    bytes.clear();
  }
  RecordView all;
  if (FileResult r = file.View(all); !r.ok()) {
    map.Invalidate();
    return r;
  }
  const uint32_t count = all.count();
  map.Build(file.path(), all.data(), count, size);
  for (uint32_t n = 0; n < count; ++n) {
    const uint8_t* at = all.record(n);
    if (!Wanted(numbers, NumberAt(at))) continue;
    records.push_back(n + 1);
    bytes.insert(bytes.end(), at, at + size);
  }
  return {};
}

}  // namespace quend
