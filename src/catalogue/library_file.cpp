/*
 * Keeps the catalogue as fixed-size records and reads the whole file anew for each operation,
 * holding no records between calls. Find, Save, Delete and ReadAll share ReadRecords, which treats
 * a missing file as an empty one and passes on other failures. Save writes a single record, while
 * Delete replaces the file and so shifts the numbers of later records; that is why Save compares
 * the remembered bytes before it relies on a record number.
 */
#include "catalogue/library_file.h"

#include <algorithm>

namespace quend {

// The name is appended directly, so programDir must already end with a path separator.
LibraryFile::LibraryFile(const std::string& programDir)
    : file_(programDir + kLibraryFileName, kBookRecordSize) {}

FileResult LibraryFile::ReadRecords(std::vector<uint8_t>& bytes, uint32_t& count) {
  FileResult r = file_.ReadAll(bytes, count);
  if (r.missing()) {
    bytes.clear();
    count = 0;
    return {};
  }
  return r;
}

FileResult LibraryFile::Find(std::string_view signatur, BookRecord& entry, bool& found,
                             LibraryEntryPlace* place) {
  found = false;
  std::vector<uint8_t> bytes;
  uint32_t count = 0;
  if (FileResult r = ReadRecords(bytes, count); !r.ok()) return r;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* record = bytes.data() + size_t{i} * kBookRecordSize;
    // Compares the stored bytes and decodes only the match; entry and place stay untouched without
    // one.
    if (StoredSignatur(record) == signatur) {
      entry = DecodeBookRecord(record);
      found = true;
      if (place) {
        // Record numbers start at 1, which leaves 0 to mean "not in the file".
        place->number = i + 1;
        std::copy_n(record, kBookRecordSize, place->bytes.begin());
        place->unsure.reset();
      }
      break;
    }
  }
  return {};
}

FileResult LibraryFile::Save(const BookRecord& entry, std::string_view previousSignatur) {
  LibraryEntryPlace place;
  return Save(entry, previousSignatur, place);
}

FileResult LibraryFile::Save(const BookRecord& entry, std::string_view previousSignatur,
                             LibraryEntryPlace& place) {
  std::array<uint8_t, kBookRecordSize> record{};
  EncodeBookRecord(entry, record.data());
  if (!file_.Exists()) {
    if (FileResult r = file_.Create(); !r.ok()) return r;
  }
  std::vector<uint8_t> bytes;
  uint32_t count = 0;
  if (FileResult r = ReadRecords(bytes, count); !r.ok()) return r;
  // Record n starts at (n - 1) records, so n must lie between 1 and count.
  auto at = [&bytes](uint32_t n) { return bytes.data() + size_t{n - 1} * kBookRecordSize; };
  auto holds = [&](uint32_t n, const std::array<uint8_t, kBookRecordSize>& b) {
    return std::equal(b.begin(), b.end(), at(n));
  };

  uint32_t n = 0;
  // The place decides while nothing else has been written there (a delete moves the entries
  // behind the deleted ones).
  if (place.number >= 1 && place.number <= count &&
      (holds(place.number, place.bytes) || (place.unsure && holds(place.number, *place.unsure))))
    n = place.number;
  // If record 2 of 5 was deleted, the entry remembered as 5 now stands at 4 and is found by its
  // mark. An empty mark is not searched, or a new entry could overwrite one stored without a mark.
  if (n == 0 && !previousSignatur.empty()) {
    for (uint32_t i = 1; i <= count && n == 0; ++i)
      if (StoredSignatur(at(i)) == previousSignatur) n = i;
  }
  // Appending is writing one past the end: with 2 records, n is 3.
  if (n == 0) n = count + 1;

  std::array<uint8_t, kBookRecordSize> old{};
  if (n <= count) std::copy_n(at(n), kBookRecordSize, old.begin());
  bool mayStand = false;
  FileResult r = file_.WriteOrTakeBack(n, record.data(), &mayStand);
  if (r.ok()) {
    // The new bytes let the next save recognise the record even if its shelf mark has changed.
    place = {n, record, std::nullopt};
  } else if (mayStand) {
    // An append may stand whole or in part (a part is overwritten by the next append); a
    // record written in place holds the old entry or the new one.
    place =
        n > count ? LibraryEntryPlace{n, record, std::nullopt} : LibraryEntryPlace{n, old, record};
  }
  // After a failure that was taken back, place is unchanged and still describes the file.
  return r;
}

FileResult LibraryFile::Delete(std::string_view signatur, int* removed) {
  if (removed) *removed = 0;
  std::vector<uint8_t> bytes;
  uint32_t count = 0;
  if (FileResult r = ReadRecords(bytes, count); !r.ok()) return r;
  std::string kept;
  kept.reserve(bytes.size());
  int gone = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* record = bytes.data() + size_t{i} * kBookRecordSize;
    if (StoredSignatur(record) == signatur)
      ++gone;
    else
      kept.append(reinterpret_cast<const char*>(record), kBookRecordSize);
  }
  if (gone == 0) return {};
  if (FileResult r = file_.ReplaceAll(kept); !r.ok()) return r;
  // Reported only once the new file stands, so a failed replacement leaves the count at 0.
  if (removed) *removed = gone;
  return {};
}

FileResult LibraryFile::ReadAll(std::vector<BookRecord>& entries) {
  entries.clear();
  std::vector<uint8_t> bytes;
  uint32_t count = 0;
  if (FileResult r = ReadRecords(bytes, count); !r.ok()) return r;
  entries.reserve(count);
  for (uint32_t i = 0; i < count; ++i)
    entries.push_back(DecodeBookRecord(bytes.data() + size_t{i} * kBookRecordSize));
  return {};
}

}  // namespace quend
