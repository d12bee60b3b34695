/*
 * Keeps notes as chains of fixed-size records and finds a note's records through a map in memory,
 * reading the whole file when the map does not fit it. Gathering, appending and freeing start in
 * GatherRecords, which either follows the map's chains or scans the file and builds the map anew.
 * Before a write the map is invalidated; after the write has succeeded it is brought up to date
 * and stamped with the file's new identity, so a failure in between leads to a fresh scan. Record
 * numbers are 1-based towards the record file and 0-based inside the map.
 */
#include "shared/chunk_file.h"

#include <algorithm>

#include "shared/text_ops.h"

namespace quend {

namespace {

// Low byte first, put together byte by byte, so neither the host's byte order nor the alignment of
// at matters: 0x34 0x12 reads as 0x1234.
uint16_t NumberAt(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

void PutNumber(uint8_t* at, uint16_t number) {
  at[0] = static_cast<uint8_t>(number & 0xFF);
  at[1] = static_cast<uint8_t>(number >> 8);
}

// 0 is refused even when it stands in numbers, so free records are not gathered as a note.
bool Wanted(const std::vector<uint16_t>& numbers, uint16_t n) {
  return n != 0 && std::find(numbers.begin(), numbers.end(), n) != numbers.end();
}

}  // namespace

// An identity that cannot be taken counts as a mismatch; GatherRecords then reads the file whole.
bool ChunkMap::Valid(const std::string& path) const {
  if (!valid_) return false;
  FileIdentity now;
  return FileIdentity::Of(path, now) && now == identity_;
}

// Walks the records backwards and puts each at the head of its chain, so the chains come out in
// file order. Numbers 5, 0, 5 give head_[5] = 0, next_[0] = 2 and tail_[5] = 2; the free record
// joins no chain.
void ChunkMap::Build(const std::string& path, const uint8_t* bytes, uint32_t count,
                     size_t recordSize) {
  head_.assign(0x10000, kNone);
  tail_.assign(0x10000, kNone);
  next_.assign(count, kNone);
  count_ = count;
  for (uint32_t n = count; n-- > 0;) {
    uint16_t number = NumberAt(bytes + static_cast<size_t>(n) * recordSize);
    if (number == 0) continue;
    if (head_[number] == kNone) tail_[number] = n;
    next_[n] = head_[number];
    head_[number] = n;
  }
  Stamp(path);
}

// When the identity cannot be taken the map turns invalid, which costs a full read next time but
// gives no stale answer.
void ChunkMap::Stamp(const std::string& path) {
  valid_ = FileIdentity::Of(path, identity_);
}

std::vector<uint32_t> ChunkMap::Records(uint16_t number) const {
  std::vector<uint32_t> records;
  if (number == 0 || head_.empty()) return records;
  for (uint32_t n = head_[number]; n != kNone; n = next_[n]) records.push_back(n + 1);
  return records;
}

// first is 1-based: with 10 whole records before, first = 11 and k = 2 fill the entries 10 and 11,
// and count_ becomes 12. The new records are linked behind the number's tail, so chunks still in
// its chain would stay in front.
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
    next_[n] = kNone;
    if (number == 0) continue;
    if (head_[number] == kNone)
      head_[number] = n;
    else
      next_[tail_[number]] = n;
    tail_[number] = n;
  }
}

// The next_ links of the dropped records stay, but no head leads to them any more.
void ChunkMap::Dropped(uint16_t number) {
  if (number == 0 || head_.empty()) return;
  head_[number] = tail_[number] = kNone;
}

void EncodeChunkRecord(const ChunkRecord& record, ChunkText form, uint8_t* out) {
  PutNumber(out, record.number);
  // The scrambling works on a copy, so the caller's record stays plain.
  CountedString<50> text(record.text.view());
  if (form == ChunkText::kScrambled) ScrambleText(text);
  text.Encode(out + 2);
}

ChunkRecord DecodeChunkRecord(const uint8_t* in, ChunkText form) {
  ChunkRecord record;
  record.number = NumberAt(in);
  // The length byte is clamped to the capacity: a damaged one never reads past the record.
  record.text = CountedString<50>::Decode(in + 2);
  // The same call scrambles and restores, so the round trip rests on ScrambleText undoing itself.
  if (form == ChunkText::kScrambled) ScrambleText(record.text);
  return record;
}

ChunkSet ChunkSet::AllNotes() {
  ChunkSet set;
  set.bits_.assign(0x10000, true);
  set.bits_[0] = false;
  return set;
}

FileResult ChunkFile::GatherRecords(const std::vector<uint16_t>& numbers,
                                    std::vector<uint32_t>& records, std::vector<uint8_t>& bytes) {
  records.clear();
  bytes.clear();
  const size_t size = ChunkRecord::kBytes;
  if (map_.Valid(path())) {
    // A number listed twice must not bring its records twice; the scan further down takes each
    // record once anyway.
    std::vector<uint16_t> distinct;
    for (uint16_t n : numbers)
      if (n != 0 && std::find(distinct.begin(), distinct.end(), n) == distinct.end())
        distinct.push_back(n);
    for (uint16_t n : distinct) {
      std::vector<uint32_t> r = map_.Records(n);
      records.insert(records.end(), r.begin(), r.end());
    }
    // Each chain is in file order, but two joined need not be: 1, 4 and 2, 3 have to become 1, 2,
    // 3, 4, as the scan would give them.
    if (distinct.size() > 1) std::sort(records.begin(), records.end());
    bytes.resize(records.size() * size);
    // The records the map names must still carry their numbers; else the file is read whole.
    bool whole = file_.ReadEach(records, bytes.data()).ok();
    for (size_t i = 0; whole && i < records.size(); ++i)
      whole = Wanted(distinct, NumberAt(bytes.data() + i * size));
    if (whole) return {};
    records.clear();
    bytes.clear();
  }
  RecordView all;
  if (FileResult r = file_.View(all); !r.ok()) {
    map_.Invalidate();
    return r;
  }
  const uint32_t count = all.count();
  // Covers every number in the file, not just the wanted ones, so the next call can take the short
  // way for any of them.
  map_.Build(path(), all.data(), count, size);
  for (uint32_t n = 0; n < count; ++n) {
    const uint8_t* at = all.record(n);
    if (!Wanted(numbers, NumberAt(at))) continue;
    records.push_back(n + 1);
    bytes.insert(bytes.end(), at, at + size);
  }
  return {};
}

// Number 0 succeeds with no chunks before the file is touched, so success there says nothing about
// the file. maxChunks limits only the decoding; the number's records are all read.
FileResult ChunkFile::Gather(uint16_t number, std::vector<ChunkRecord>& chunks, size_t maxChunks) {
  chunks.clear();
  if (number == 0) return {};
  std::vector<uint32_t> records;
  std::vector<uint8_t> bytes;
  if (FileResult r = GatherRecords({number}, records, bytes); !r.ok()) return r;
  const size_t n = std::min(records.size(), maxChunks);
  chunks.reserve(n);
  for (size_t i = 0; i < n; ++i)
    chunks.push_back(DecodeChunkRecord(bytes.data() + i * ChunkRecord::kBytes, form_));
  return {};
}

FileResult ChunkFile::GatherText(uint16_t number, std::string& text, size_t limit, size_t* chunks) {
  text.clear();
  if (chunks) *chunks = 0;
  std::vector<ChunkRecord> found;
  if (FileResult r = Gather(number, found); !r.ok()) return r;
  for (const ChunkRecord& chunk : found) {
    // With limit 60 and three chunks of 47 characters the rooms are 60, 13 and 0: 60 characters
    // are joined, while *chunks still becomes 3.
    const size_t room = limit - std::min(limit, text.size());
    text.append(chunk.text.view().substr(0, room));
  }
  if (chunks) *chunks = found.size();
  return {};
}

FileResult ChunkFile::FreeRecords(const std::vector<uint32_t>& records,
                                  const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> freed(bytes);
  for (size_t i = 0; i < records.size(); ++i)
    PutNumber(freed.data() + i * ChunkRecord::kBytes, 0);  // the text stays, free
  return file_.WriteEach(records, freed.data());
}

// 100 characters give chunks of 47, 47 and 6. Empty text gives none, yet the other Append still
// frees what the number had.
FileResult ChunkFile::Append(uint16_t number, std::string_view text) {
  std::vector<ChunkRecord> chunks;
  for (size_t at = 0; at < text.size(); at += ChunkRecord::kChars) {
    ChunkRecord chunk;
    chunk.text = text.substr(at, ChunkRecord::kChars);
    chunks.push_back(chunk);
  }
  return Append(number, chunks);
}

FileResult ChunkFile::Append(uint16_t number, const std::vector<ChunkRecord>& chunks) {
  if (number == 0) return FileResult::Failed(FileOp::kWrite, path(), EINVAL);
  // Created first, since the gather below fails on a missing file.
  if (!file_.Exists())
    if (FileResult r = file_.Create(); !r.ok()) return r;
  std::vector<uint32_t> left;
  std::vector<uint8_t> leftBytes;
  if (FileResult r = GatherRecords({number}, left, leftBytes); !r.ok()) return r;
  // The gather left the map describing the file; it does so again only once the writes are in.
  const bool mapped = map_.Valid(path());
  map_.Invalidate();
  if (FileResult r = FreeRecords(left, leftBytes); !r.ok()) return r;
  std::string records;
  records.reserve(chunks.size() * ChunkRecord::kBytes);
  uint8_t raw[ChunkRecord::kBytes];
  for (ChunkRecord chunk : chunks) {
    chunk.number = number;
    EncodeChunkRecord(chunk, form_, raw);
    records.append(reinterpret_cast<const char*>(raw), ChunkRecord::kBytes);
  }
  uint32_t first = 0;
  if (FileResult r = file_.AppendAll(records, &first); !r.ok()) {
    // Nothing refers to the number yet: what the failed append left goes again now, or with
    // the next append under the number, which frees it first.
    (void)Free(number);
    return r;
  }
  // Dropped comes before Appended, or the new chain would hang on the freed records; the stamp
  // comes last, since it has to take the identity the file has after the writes.
  if (mapped) {
    map_.Dropped(number);
    map_.Appended(number, first, static_cast<uint32_t>(chunks.size()));
    map_.Stamp(path());
  }
  return {};
}

FileResult ChunkFile::Free(const std::vector<uint16_t>& numbers) {
  std::vector<uint32_t> records;
  std::vector<uint8_t> bytes;
  if (FileResult r = GatherRecords(numbers, records, bytes); !r.ok())
    return r.missing() ? FileResult{} : r;
  // Nothing to write, so the map stays as the gather left it.
  if (records.empty()) return {};
  map_.Invalidate();
  if (FileResult r = FreeRecords(records, bytes); !r.ok()) return r;
  for (uint16_t n : numbers) map_.Dropped(n);
  map_.Stamp(path());
  return {};
}

FileResult ChunkFile::Compact(const ChunkSet& keep) {
  std::vector<uint8_t> bytes;
  uint32_t count = 0;
  if (FileResult r = file_.ReadAll(bytes, count); !r.ok()) return r.missing() ? FileResult{} : r;
  std::string kept;
  kept.reserve(bytes.size());
  for (uint32_t n = 0; n < count; ++n) {
    const uint8_t* at = bytes.data() + static_cast<size_t>(n) * ChunkRecord::kBytes;
    if (keep.Has(NumberAt(at))) kept.append(reinterpret_cast<const char*>(at), ChunkRecord::kBytes);
  }
  // The kept records are copied unchanged and in order, so equal size means equal content.
  if (kept.size() == bytes.size()) {  // nothing goes: the file stays
    map_.Build(path(), bytes.data(), count, ChunkRecord::kBytes);
    return {};
  }
  map_.Invalidate();
  if (FileResult r = file_.ReplaceAll(kept); !r.ok()) return r;
  // Dropping moves the later records: of the numbers 5, 0, 7 the 7 goes from record 3 to record 2,
  // so the map is built anew from the bytes just written.
  map_.Build(path(), reinterpret_cast<const uint8_t*>(kept.data()),
             static_cast<uint32_t>(kept.size() / ChunkRecord::kBytes), ChunkRecord::kBytes);
  return {};
}

}  // namespace quend
