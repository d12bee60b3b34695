/*
 * Turns the library's entries into loan lines and prints them. LentEntries filters, counts the
 * days over and sorts; OverdueLoans narrows its result, and LoanList counts from it and hands it
 * to AddLoanTable. A LoanLine only points at its entry, so the vector of entries must outlive the
 * lines and must not be changed while they are in use.
 */
#include "catalogue/library_loans.h"

#include <algorithm>

#include "platform/ansi_text.h"
#include "shared/date_time.h"
#include "shared/day_count.h"

namespace quend {

std::vector<LoanLine> LentEntries(const std::vector<BookRecord>& entries, std::string_view today) {
  std::vector<LoanLine> out;
  for (const BookRecord& b : entries) {
    if (!b.Lent()) continue;
    // An entry due today is not yet over, and one without a return date never is.
    const bool over = !b.lentUntil.empty() && CompareDates(b.lentUntil.view(), today) == -1;
    // Once the date has passed the count is at least 1, because callers read daysOver > 0 as
    // "overdue".
    out.push_back({&b, over ? std::max(DaysBetween(b.lentUntil.view(), today), 1) : 0});
  }
  std::stable_sort(out.begin(), out.end(), [](const LoanLine& x, const LoanLine& y) {
    // Dated entries come before undated ones. Dates compare by DateOrderKey because the text
    // starts with the day: as text "02.03.27" would sort before "15.01.27". Entries equal in date
    // and shelf mark keep the order of the input.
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

std::vector<LoanLine> OverdueLoans(const std::vector<BookRecord>& entries, std::string_view today) {
  std::vector<LoanLine> out;
  for (const LoanLine& l : LentEntries(entries, today))
    if (l.daysOver > 0) out.push_back(l);
  return out;
}

std::string BorrowerName(const BookRecord& entry) {
  std::string name = entry.name.str();
  // The comma appears only between two names; a borrower with just a first name gets no leading
  // comma.
  if (!entry.vorname.empty()) name += (name.empty() ? "" : ", ") + entry.vorname.str();
  return name;
}

void AddLoanTable(LayoutPrintout& out, const std::vector<LoanLine>& lines) {
  out.BeginTable(
      {{"Signatur", 2}, {"Titel / Autor", 6}, {"Entliehen von", 4}, {"seit", 2}, {"bis", 4}}, 9);
  for (const LoanLine& l : lines) {
    const BookRecord& b = *l.entry;
    Cell title{{b.titel.str(), 700}};
    if (!b.autor.empty()) title.push_back({b.autor.str()});
    Cell until{{b.lentUntil.str()}};
    if (l.daysOver > 0)
      until.push_back({"überfällig seit "_ansi + std::to_string(l.daysOver) +
                           (l.daysOver == 1 ? " Tag" : " Tagen"),
                       700, true, 8});
    out.AddRow({{{b.signatur.str()}},
                std::move(title),
                {{BorrowerName(b)}},
                {{b.lentFrom.str()}},
                std::move(until)},
               l.daysOver > 0);
  }
  out.EndTable();
}

std::unique_ptr<LayoutPrintout> LoanList(const std::vector<BookRecord>& entries,
                                         std::string_view today, std::string_view stand) {
  auto out = std::make_unique<LayoutPrintout>("Ausleihliste", "Ausleihliste", std::string(stand));
  const std::vector<LoanLine> lines = LentEntries(entries, today);
  size_t over = 0;
  // Each comparison adds 0 or 1, so this counts the overdue lines, not their days.
  for (const LoanLine& l : lines) over += l.daysOver > 0;
  if (lines.empty()) {
    out->AddParagraph("Kein Buch ist verliehen.", 10, true);
    return out;
  }
  out->AddSubheading(std::to_string(lines.size()) +
                     (lines.size() == 1 ? " Buch verliehen" : " Bücher verliehen"_ansi) +
                     (over > 0 ? ", davon " + std::to_string(over) + " überfällig"_ansi : ""));
  AddLoanTable(*out, lines);
  return out;
}

}  // namespace quend
