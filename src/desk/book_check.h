#pragma once
// The check of the books: every file of the four books read as it lies on the disk, and what
// does not fit named in German. A function over the files, with no window: the desk shows its
// report, and `quend --pruefen` prints it. The check only reads; the repair replaces each damaged
// file in one step, so that every file is either as it was or whole.
#include <string>
#include <vector>

#include "shared/file_result.h"

namespace quend {

enum class BookFault {
  kUnreadable,      // the file is there but cannot be read
  kPartialRecord,   // its size is no whole number of records
  kIndexMismatch,   // index.dat or kalindex.dat does not fit its data file
  kNoteMissing,     // a card or an appointment names a note its note file does not hold
  kNoteOrphaned,    // the chunks of a note nothing names
  kDateTwice,       // a day with two records in kalend.dat
  kRecordDamaged,   // a letter or a library entry with a text longer than its field
};

struct BookFinding {
  BookFault fault;
  std::string file;  // the file's name in the program directory
  std::string text;  // one German line, Windows-1252
};

struct BookCheck {
  std::vector<BookFinding> findings;
  bool Whole() const { return findings.empty(); }
};

// The files of the books in programDir (ending with "/"): the card file, its index and notes,
// the calendar's four files, every mail file and the library. A file that is not there is no
// finding: the books create or restore it at start.
BookCheck CheckBooks(const std::string& programDir);

// The report: a first line that tells the outcome, then one line per finding (at most
// maxLines of them, then how many more). Lines end with '\n'; Windows-1252.
std::string BookCheckReport(const BookCheck& check, size_t maxLines = 40);

struct BookRepair {
  FileResult failed;  // the first file that could not be replaced; the rest stayed as they were
  int filesChanged = 0;
};
// Makes every damaged file whole, one replacement a file: a partial last record is cut off, a
// damaged letter or entry keeps what can be read of it, the later record of a day that is
// there twice is freed, a note number that names nothing is cleared, the chunks of notes that
// nothing names are dropped, an index that does not fit is removed (the book builds it anew).
// Only while no book holds the files.
BookRepair RepairBooks(const std::string& programDir);

}  // namespace quend
