#include "catalogue/library_loans.h"

#include <algorithm>

#include "shared/date_time.h"
#include "shared/day_count.h"

namespace quend {

std::vector<LoanLine> LentEntries(const std::vector<BookRecord>& entries, std::string_view today) {
  std::vector<LoanLine> out;
  for (const BookRecord& b : entries) {
    if (!b.Lent()) continue;
    const bool over = !b.lentUntil.empty() && CompareDates(b.lentUntil.view(), today) == -1;
    out.push_back({&b, over ? std::max(DaysBetween(b.lentUntil.view(), today), 1) : 0});
  }
  std::stable_sort(out.begin(), out.end(), [](const LoanLine& x, const LoanLine& y) {
    const bool xd = !x.entry->lentUntil.empty(), yd = !y.entry->lentUntil.empty();
    if (xd != yd) return xd;
    if (xd) {
      const int32_t kx = DateOrderKey(x.entry->lentUntil.view()),
                    ky = DateOrderKey(y.entry->lentUntil.view());
      if (kx != ky) return kx < ky;
    }
    return x.entry->signatur.view() < y.entry->signatur.view();
  });
  return out;
}

std::vector<LoanLine> OverdueLoans(const std::vector<BookRecord>& entries,
                                   std::string_view today) {
  std::vector<LoanLine> out;
  for (const LoanLine& l : LentEntries(entries, today))
    if (l.daysOver > 0) out.push_back(l);
  return out;
}

}  // namespace quend
