#pragma once
// bibo.dat, the catalogue: a sequence of BookRecords without a header, opened and closed by
// every operation. A book is found by its shelf mark; the file keeps the order in which the
// books were first saved.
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

// Where a book stands in bibo.dat: its record number and the record's bytes as they were read
// there or last written. A book is saved at its place as long as the record there is still
// these bytes, so that a book is found again whatever its shelf mark (an empty one included).
struct BookPlace {
  uint32_t number = 0;  // 0: not in the file (a new book)
  std::array<uint8_t, kBookRecordSize> bytes{};
  // A write there that failed and could not be taken back: the record may hold these instead.
  std::optional<std::array<uint8_t, kBookRecordSize>> unsure;
};

class LibraryFile {
 public:
  explicit LibraryFile(const std::string& programDir);

  const std::string& path() const { return file_.path(); }

  // The first book whose shelf mark equals signatur byte for byte. found is false (and book
  // unchanged) when there is none; a missing file holds no book. *place (when given) is where
  // the book was found.
  FileResult Find(std::string_view signatur, BookRecord& book, bool& found,
                  BookPlace* place = nullptr);
  // Overwrites the book at its place while the record there is unchanged; else the first book
  // stored under previousSignatur; else (a new book, or one gone meanwhile) appends it. A
  // missing file is created. On success place is where the book now stands. A write that fails
  // is taken back, so that the file stays as it was; where that fails too, place says what may
  // stand there, so that saving again does not store the book twice.
  FileResult Save(const BookRecord& book, std::string_view previousSignatur, BookPlace& place);
  // As above for a book without a known place.
  FileResult Save(const BookRecord& book, std::string_view previousSignatur);
  // Removes every book with this shelf mark: the whole file is replaced (temporary file,
  // flush, rename), so that a failure leaves it as it was. removed counts them; when there is
  // none the file is left alone.
  FileResult Delete(std::string_view signatur, int* removed = nullptr);
  // Every book in file order; a missing file holds none.
  FileResult ReadAll(std::vector<BookRecord>& books);

 private:
  // The stored records; a missing file gives none and no failure.
  FileResult ReadRecords(std::vector<uint8_t>& bytes, uint32_t& count);

  RecordFile file_;
};

}  // namespace quend
