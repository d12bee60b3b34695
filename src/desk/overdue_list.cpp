/*
 * Gathers letters awaiting a reply and books not returned by a given day, and words them in German
 * for the screen and for paper. ReadOverdue fills an OverdueState from the files; the line
 * functions and OverdueSheet only format what it found, so it has to run first. The loan lines
 * point into the state's entries, so that vector must stay alive and unchanged while they are
 * used.
 */
#include "desk/overdue_list.h"

#include "catalogue/library_file.h"
#include "platform/ansi_text.h"

namespace quend {

namespace {

// Both emptiness tests see the name before the append, so brackets come in pairs: "Huber, Anna
// (Verlag)", but plain "Verlag" without a person.
std::string Person(const MailRecord& m) {
  std::string name = m.name.str();
  if (!m.vorname.empty()) name += (name.empty() ? "" : ", ") + m.vorname.str();
  if (!m.institution1.empty())
    name += (name.empty() ? "" : " (") + m.institution1.str() + (name.empty() ? "" : ")");
  return name.empty() ? std::string("ohne Namen") : name;
}

std::string Days(int n) {
  return std::to_string(n) + (n == 1 ? " Tag" : " Tage");
}

}  // namespace

// Starts from an empty state and stops at the first failed read, so after a failure both overdue
// lists are empty, though letters may already be filled.
FileResult ReadOverdue(const std::string& programDir, std::string_view today, OverdueState& state) {
  state = OverdueState();
  if (FileResult r = ReadAllLetters(programDir, state.letters); !r.ok()) return r;
  LibraryFile library(programDir);
  if (FileResult r = library.ReadAll(state.entries); !r.ok()) return r;
  state.overdueLetters = OverdueLetters(state.letters, today);
  state.overdueLoans = OverdueLoans(state.entries, today);
  return {};
}

// An incoming letter is one the desk must answer, hence "an"; for others the reply is expected
// from the correspondent. The byte \x96 is the Windows-1252 dash.
std::string OverdueLetterLine(const OverdueLetter& o) {
  const MailRecord& m = o.letter.mail;
  std::string line = (m.kind == kMailIncoming ? "Antwort an " : "Antwort von ") + Person(m);
  if (!m.betreff.empty()) line += " \x96 " + m.betreff.str();
  return line + " (bis " + m.antwort.str() + ", " + Days(o.daysOver) + " überfällig)"_ansi;
}

std::string OverdueLoanLine(const LoanLine& l) {
  const BookRecord& b = *l.entry;
  return b.signatur.str() + " : " + b.titel.str() + " \x96 bei " + BorrowerName(b) + " (bis " +
         b.lentUntil.str() + ", " + Days(l.daysOver) + " überfällig)"_ansi;
}

std::unique_ptr<LayoutPrintout> OverdueSheet(const OverdueState& state, std::string_view today) {
  auto out = std::make_unique<LayoutPrintout>("Fällig"_ansi, "Fällig"_ansi, std::string(today));
  out->AddSubheading(std::to_string(state.overdueLetters.size()) +
                     (state.overdueLetters.size() == 1 ? " Brief, " : " Briefe, ") +
                     std::to_string(state.overdueLoans.size()) +
                     (state.overdueLoans.size() == 1 ? " Buch" : " Bücher"_ansi) +
                     " überfällig"_ansi);
  out->AddHeading("Briefe: Antwort fällig"_ansi);
  if (state.overdueLetters.empty()) {
    out->AddParagraph("Keine Antwort ist überfällig."_ansi, 10, true);
  } else {
    out->BeginTable(
        {{"Brief", 3}, {"An / Von", 6}, {"Betreff", 7}, {"Datum", 2}, {"Antwort bis", 3}}, 9);
    for (const OverdueLetter& o : state.overdueLetters) {
      const MailRecord& m = o.letter.mail;
      // Five cells, matching the columns above. Days() does not fit here because "seit" needs the
      // dative: "seit 3 Tagen", not "3 Tage".
      out->AddRow({{{m.kind == kMailIncoming ? "Eingang" : "Ausgang"},
                    {m.kind == kMailIncoming ? "zu beantworten" : "Antwort erbeten", 400, true, 8}},
                   {{Person(m), 700}},
                   {{m.betreff.str()}},
                   {{std::string(LetterDay(m))}},
                   {{m.antwort.str()},
                    {"seit " + std::to_string(o.daysOver) + (o.daysOver == 1 ? " Tag" : " Tagen"),
                     700, true, 8}}});
    }
    out->EndTable();
  }
  out->AddHeading("Bücher: Rückgabe fällig"_ansi);
  if (state.overdueLoans.empty())
    out->AddParagraph("Kein Buch ist überfällig."_ansi, 10, true);
  else
    AddLoanTable(*out, state.overdueLoans);
  return out;
}

}  // namespace quend
