#pragma once
// The library's lists: the pick lists by author and by title, the entries lent to a person, and
// the two printouts (the borrower's list and the catalogue through print.tmp).
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/book_record.h"
#include "platform/dialog_template.h"
#include "shared/application.h"
#include "shared/file_result.h"
#include "shared/result_list.h"
#include "shared/text_printout.h"

namespace quend {

enum class LibraryListOrder { kByAuthor, kByTitle };

// "Goethe / Faust :A7" by author, "Faust / Goethe :A7" by title.
std::string LibraryListLine(const BookRecord& entry, LibraryListOrder order);
// "A7 : Faust / Goethe".
std::string BorrowedLine(const BookRecord& entry);

// The lines of a list of entries, each keyed by the entry's shelf mark; made with
// LineOrder::kBytes.
using LibraryLines = KeyedLines<std::string>;

// How the borrower's Name is compared: exactly, whole field and case-sensitive ("Suchen"), or
// as a name spelt or sounding alike, with wildcards ("Ähnlich", MatchName).
enum class NameMatch { kExact, kSimilar };

// The pick list's lines of every entry, and the lines of the entries lent to the person of that
// Name.
void FillLibraryLines(const std::vector<BookRecord>& entries, LibraryListOrder order,
                      LibraryLines& lines);
void FillBorrowedLines(const std::vector<BookRecord>& entries, std::string_view name,
                       LibraryLines& lines, NameMatch match = NameMatch::kExact);

// Up to 10 lines in the list of that kind, more in the overview by letters; an empty collection
// gives the kind's message. Notes the list in the application's record.
ListAnswer ShowLibraryLines(Application& app, ListKind kind, const ResultLines& lines);

// The search form DLG_SUCHNAME: the searched name and how to compare it (by the button that
// ended the form), or false for Abbruch.
bool AskBorrowerName(Application& app, std::string& name, NameMatch* match = nullptr);
const DialogTemplate& SearchNameTemplate();

// The borrower's printout "Bücherliste": the name, a line of text, an empty line, the list.
TextLines BorrowedPrintLines(std::string_view name, const ResultLines& lines);
// The printed catalogue: heading with the date, an empty line, four lines per entry, the
// entries by title (equal titles in file order).
std::vector<std::string> CatalogueText(const std::vector<BookRecord>& entries,
                                       std::string_view today);
// The text goes through print.tmp and back (PassThroughPrintFile). When the file cannot be
// written or read, the lines come from the text itself: the file is only a way station.
TextLines ThroughPrintFile(const std::string& path, const std::vector<std::string>& text);

// Prints the lines under the title through the application's printer.
void PrintLines(Application& app, const std::string& title, const TextLines& lines);

}  // namespace quend
