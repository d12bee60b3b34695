#pragma once
// The entries that are lent out, and those whose return date has passed: pure rules over the
// library's entries.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/book_record.h"
#include "shared/page_layout.h"

namespace quend {

struct LoanLine {
  const BookRecord* entry = nullptr;
  int daysOver = 0;  // days since the return date; 0 while it has not passed
};

// Every lent entry, by return date (entries without one last), then by shelf mark.
std::vector<LoanLine> LentEntries(const std::vector<BookRecord>& entries, std::string_view today);
// The lent entries whose return date lies before today, the longest overdue first. An entry
// that is back (no borrower) or has no return date is never overdue.
std::vector<LoanLine> OverdueLoans(const std::vector<BookRecord>& entries, std::string_view today);

// "Name, Vorname" of the borrower.
std::string BorrowerName(const BookRecord& entry);
// The loan list on paper: every lent entry with its borrower and dates, the overdue ones marked.
// today (TT.MM.JJ) decides what is overdue; stand is the date the pages show.
std::unique_ptr<LayoutPrintout> LoanList(const std::vector<BookRecord>& entries,
                                         std::string_view today, std::string_view stand);
// The table of loans, for a list that holds other things too.
void AddLoanTable(LayoutPrintout& out, const std::vector<LoanLine>& lines);

}  // namespace quend
