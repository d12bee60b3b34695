#pragma once
// The entries that are lent out, and those whose return date has passed: pure rules over the
// library's entries.
#include <string_view>
#include <vector>

#include "catalogue/book_record.h"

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

}  // namespace quend
