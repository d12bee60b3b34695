#pragma once
// bibo.dat, the catalogue: a sequence of BookRecords without a header, opened and closed by
// every operation. An entry is found by its shelf mark; the file keeps the order in which the
// entries were first saved.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/book_record.h"
#include "shared/file_result.h"
#include "shared/record_file.h"

namespace quend {

inline constexpr const char* kLibraryFileName = "bibo.dat";
inline constexpr const char* kLibraryBackupName = "bibo.bak";

// Where an entry stands in bibo.dat: its record number and the record's bytes as they were read
// there or last written. An entry is saved at its place as long as the record there is still
// these bytes, so that an entry is found again whatever its shelf mark (an empty one included).
struct LibraryEntryPlace {
  uint32_t number = 0;  // 0: not in the file (a new entry)
  std::array<uint8_t, kBookRecordSize> bytes{};
  // A write there that failed and could not be taken back: the record may hold these instead.
  std::optional<std::array<uint8_t, kBookRecordSize>> unsure;
};

class LibraryFile {
 public:
  explicit LibraryFile(const std::string& programDir);

  const std::string& path() const { return file_.path(); }

  // The first entry whose shelf mark equals signatur byte for byte. found is false (and entry
  // unchanged) when there is none; a missing file holds no entry. *place (when given) is where
  // the entry was found.
  FileResult Find(std::string_view signatur, BookRecord& entry, bool& found,
                  LibraryEntryPlace* place = nullptr);
  // Overwrites the entry at its place while the record there is unchanged; else the first entry
  // stored under previousSignatur; else (a new entry, or one gone meanwhile) appends it. A
  // missing file is created. On success place is where the entry now stands. A write that fails
  // is taken back, so that the file stays as it was; where that fails too, place says what may
  // stand there, so that saving again does not store the entry twice.
  FileResult Save(const BookRecord& entry, std::string_view previousSignatur,
                  LibraryEntryPlace& place);
  // As above for an entry without a known place.
  FileResult Save(const BookRecord& entry, std::string_view previousSignatur);
  // Removes every entry with this shelf mark: the whole file is replaced (temporary file,
  // flush, rename), so that a failure leaves it as it was. removed counts them; when there is
  // none the file is left alone.
  FileResult Delete(std::string_view signatur, int* removed = nullptr);
  // Every entry in file order; a missing file holds none.
  FileResult ReadAll(std::vector<BookRecord>& entries);

 private:
  // The stored records; a missing file gives none and no failure.
  FileResult ReadRecords(std::vector<uint8_t>& bytes, uint32_t& count);

  RecordFile file_;
};

}  // namespace quend
