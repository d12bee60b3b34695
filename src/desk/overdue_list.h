#pragma once
// What is overdue, from the desk: replies to letters and books lent, read from the mail log's
// and the library's files without writing.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/book_record.h"
#include "catalogue/library_loans.h"
#include "mail/mail_overdue.h"
#include "shared/file_result.h"
#include "shared/page_layout.h"

namespace quend {

struct OverdueState {
  std::vector<FiledLetter> letters;
  std::vector<BookRecord> entries;
  std::vector<OverdueLetter> overdueLetters;  // point into nothing: copies of the letters
  std::vector<LoanLine> overdueLoans;         // point into entries

  size_t Count() const { return overdueLetters.size() + overdueLoans.size(); }
};

// Reads the letters of every year and the library, and finds what is overdue on today.
FileResult ReadOverdue(const std::string& programDir, std::string_view today, OverdueState& state);

// "Antwort an Huber, Anna (Betreff) seit 10.03.97": a line of the list on the screen.
std::string OverdueLetterLine(const OverdueLetter& letter);
std::string OverdueLoanLine(const LoanLine& loan);

// The list on paper: the letters, then the books.
std::unique_ptr<LayoutPrintout> OverdueSheet(const OverdueState& state, std::string_view today);

}  // namespace quend
