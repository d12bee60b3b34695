#pragma once
// bibo.dat, the catalogue: a sequence of BookRecords without a header, opened and closed by
// every operation. A book is found by its shelf mark; the file keeps the order in which the
// books were first saved.
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/book_record.h"
#include "shared/application.h"
#include "shared/backup.h"
#include "shared/file_result.h"
#include "shared/record_file.h"

namespace quend {

inline constexpr const char* kLibraryFileName = "bibo.dat";
inline constexpr const char* kLibraryBackupName = "bibo.bak";

class LibraryFile {
 public:
  explicit LibraryFile(const std::string& programDir);

  const std::string& path() const { return file_.path(); }

  // The first book whose shelf mark equals signatur byte for byte. found is false (and book
  // unchanged) when there is none; a missing file holds no book.
  FileResult Find(std::string_view signatur, BookRecord& book, bool& found);
  // Overwrites the first book stored under previousSignatur, or appends the book when there is
  // none; an empty previousSignatur (a new book) always appends. A missing file is created.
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

// The start-up check: a missing bibo.dat is restored from bibo.bak or created empty, with the
// book's messages.
Recovery OpenLibrary(Application& app);

}  // namespace quend
