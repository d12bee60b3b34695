// What is overdue: replies to letters and books lent, over the letters and entries as the stores
// read them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/library_loans.h"
#include "mail/mail_files.h"
#include "mail/mail_overdue.h"
#include "platform/clock.h"
#include "shared/day_count.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

// Both date fields get the same day, so a case does not depend on which of them is compared. The
// fixed vorname and betreff leave kind, name, institution and dates as the only differences
// between letters.
MailRecord Letter(uint16_t kind, const char* name, const char* day, const char* antwort = "",
                  const char* institution = "") {
  MailRecord m;
  m.kind = kind;
  m.name = std::string_view(name);
  m.vorname = std::string_view("Anna");
  m.institution1 = std::string_view(institution);
  m.eingang = std::string_view(day);
  m.schreiben = std::string_view(day);
  m.antwort = std::string_view(antwort);
  m.betreff = std::string_view("Betreff");
  return m;
}

struct LetterCase {
  const char* what;
  std::vector<MailRecord> others;  // the letters besides the one asked about
  MailRecord asked;
  bool overdue;
};

// A letter is due when its reply date lies before today and no letter of the opposite kind, with
// the same person and institution, is dated on its day or later. Names are compared without regard
// to capitals and outer blanks.
TEST(OverdueLetters, TableOfCases) {
  const char* today = "20.03.97";
  // In the case across the century, 10.01.00 has to be read as 2000, which is after today. Read as
  // 1900 it would make the letter long overdue.
  const std::vector<LetterCase> cases = {
      {"a reply came after the letter",
       {Letter(kMailOutgoing, "Huber", "05.03.97")},
       Letter(kMailIncoming, "Huber", "01.03.97", "10.03.97"),
       false},
      {"a reply on the day the letter came counts",
       {Letter(kMailOutgoing, "Huber", "01.03.97")},
       Letter(kMailIncoming, "Huber", "01.03.97", "10.03.97"),
       false},
      {"no reply", {}, Letter(kMailIncoming, "Huber", "01.03.97", "10.03.97"), true},
      {"the only outgoing letter is older than the one to answer",
       {Letter(kMailOutgoing, "Huber", "20.02.97")},
       Letter(kMailIncoming, "Huber", "01.03.97", "10.03.97"),
       true},
      {"a reply to another person",
       {Letter(kMailOutgoing, "Maier", "05.03.97")},
       Letter(kMailIncoming, "Huber", "01.03.97", "10.03.97"),
       true},
      {"the same person written in other capitals and with blanks",
       {Letter(kMailOutgoing, "  HUBER ", "05.03.97")},
       Letter(kMailIncoming, "Huber", "01.03.97", "10.03.97"),
       false},
      {"the same name at another institution is another person",
       {Letter(kMailOutgoing, "Huber", "05.03.97", "", "Stadtwerke")},
       Letter(kMailIncoming, "Huber", "01.03.97", "10.03.97", "Finanzamt"),
       true},
      {"an incoming letter is no reply to an incoming one",
       {Letter(kMailIncoming, "Huber", "05.03.97")},
       Letter(kMailIncoming, "Huber", "01.03.97", "10.03.97"),
       true},
      {"no reply date", {}, Letter(kMailIncoming, "Huber", "01.03.97"), false},
      {"the reply date is today",
       {},
       Letter(kMailIncoming, "Huber", "01.03.97", "20.03.97"),
       false},
      {"a reply date across the turn of the century",
       {},
       Letter(kMailIncoming, "Huber", "01.12.99", "10.01.00"),
       false},
      {"an outgoing letter awaiting an answer that came",
       {Letter(kMailIncoming, "Huber", "12.03.97")},
       Letter(kMailOutgoing, "Huber", "01.03.97", "10.03.97"),
       false},
      {"an outgoing letter awaiting an answer that did not come",
       {Letter(kMailOutgoing, "Huber", "12.03.97")},
       Letter(kMailOutgoing, "Huber", "01.03.97", "10.03.97"),
       true},
      {"a letter without a person is never answered",
       {Letter(kMailOutgoing, "", "05.03.97")},
       [] {
         // Letter sets vorname to Anna, so it is cleared here to leave the record without either
         // name.
         MailRecord m = Letter(kMailIncoming, "", "01.03.97", "10.03.97");
         m.vorname = std::string_view("");
         return m;
       }(),
       true},
  };
  for (const LetterCase& c : cases) {
    std::vector<FiledLetter> letters;
    for (const MailRecord& m : c.others) letters.push_back({"1997", m});
    // The letter asked about is in the list as well, so it must not count as its own reply.
    letters.push_back({"1997", c.asked});
    const std::vector<OverdueLetter> due = OverdueLetters(letters, today);
    const bool listed = std::any_of(
        due.begin(), due.end(), [&](const OverdueLetter& o) { return o.letter.mail == c.asked; });
    EXPECT_EQ(listed, c.overdue) << c.what;
    // Only the letter asked about can be due: the others have no reply date.
    EXPECT_LE(due.size(), 1u) << c.what;
    if (listed) {
      // With at most one letter due, the first entry is the one asked about. From 10.03.97 to
      // 20.03.97 the result is 10 days.
      EXPECT_EQ(due[0].daysOver, DaysBetween(c.asked.antwort.view(), today)) << c.what;
    }
  }
}

TEST(OverdueLetters, LongestOverdueFirstAndReadFromEveryYear) {
  test::TempDir dir;
  class Fixed : public Clock {
   public:
    ClockTime Now() const override { return {1997, 3, 20, 9, 0, 0, 4}; }
  } clock;
  MailFiles files(dir.path(), clock);
  // SelectYear decides which year's files the following Write calls go to, so the old letter has
  // to be written before the switch to 1997.
  ASSERT_TRUE(files.SelectYear("1996").ok());
  MailRecord old = Letter(kMailIncoming, "Alt", "01.12.96", "15.12.96");
  old.recordNo = 1;
  ASSERT_TRUE(files.Write(old).ok());
  ASSERT_TRUE(files.SelectYear("1997").ok());
  MailRecord recent = Letter(kMailIncoming, "Neu", "01.03.97", "10.03.97");
  recent.recordNo = 1;
  ASSERT_TRUE(files.Write(recent).ok());
  // The reply to the old letter came in the new year's file.
  MailRecord reply = Letter(kMailOutgoing, "Alt", "05.01.97");
  // Number 1 again, in the same year as the incoming letter above: each kind has its own file and
  // its own numbering.
  reply.recordNo = 1;
  ASSERT_TRUE(files.Write(reply).ok());
  MailRecord waiting = Letter(kMailIncoming, "Mittel", "01.03.97", "01.03.97");
  // Second record of the incoming file of 1997. It is written after Neu but has waited longer, so
  // a list in file order would fail the checks below.
  waiting.recordNo = 2;
  ASSERT_TRUE(files.Write(waiting).ok());

  std::vector<FiledLetter> letters;
  ASSERT_TRUE(ReadAllLetters(dir.path(), letters).ok());
  // One letter from 1996 and three from 1997.
  ASSERT_EQ(letters.size(), 4u);
  const auto due = OverdueLetters(letters, "20.03.97");
  // Alt drops out because its reply is found in another year's file. Mittel has 19 days, from
  // 01.03. to 20.03., and Neu has 10.
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(due[0].letter.mail.name.str(), "Mittel");
  EXPECT_EQ(due[0].letter.year, "1997");
  EXPECT_EQ(due[0].letter.mail.recordNo, 2);
  EXPECT_EQ(due[0].daysOver, 19);
  EXPECT_EQ(due[1].letter.mail.name.str(), "Neu");
}

TEST(OverdueLoans, TableOfCases) {
  // daysOver holds three answers in one number: -1 for an entry in neither list, 0 for one that is
  // lent but not overdue, and more than 0 for one in both lists.
  struct Case {
    const char* what;
    const char* name;
    const char* until;
    int daysOver;  // -1: not lent
  };
  // The leap day case: 28.02.96 to 28.02.97 is 366 days, since 29.02.96 lies between, and 20 more
  // lead to 20.03.97, which makes 386.
  const std::vector<Case> cases = {
      {"returned: no borrower", "", "01.03.97", -1},
      {"lent, due later", "Huber", "25.03.97", 0},
      {"lent, due today", "Huber", "20.03.97", 0},
      {"lent, overdue", "Huber", "10.03.97", 10},
      {"lent over a leap day", "Huber", "28.02.96", 386},
      {"lent without a return date", "Huber", "", 0},
  };
  std::vector<BookRecord> entries;
  for (const Case& c : cases) {
    BookRecord b;
    // Cut to ten characters, two of the marks are the same ("lent, due "), so they cannot identify
    // a case.
    b.signatur = std::string_view(c.what).substr(0, 10);
    b.name = std::string_view(c.name);
    b.lentUntil = std::string_view(c.until);
    entries.push_back(b);
  }
  // The lines point into entries, so the vector must not grow or be reordered from here on.
  const auto lent = LentEntries(entries, "20.03.97");
  const auto over = OverdueLoans(entries, "20.03.97");
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    // Finds the line of case k by the address of its entry, or null if the entry is not listed.
    auto find = [&](const std::vector<LoanLine>& lines) -> const LoanLine* {
      for (const LoanLine& l : lines)
        if (l.entry == &entries[k]) return &l;
      return nullptr;
    };
    const LoanLine* l = find(lent);
    EXPECT_EQ(l != nullptr, c.daysOver >= 0) << c.what;
    if (l) {
      EXPECT_EQ(l->daysOver, c.daysOver) << c.what;
    }
    EXPECT_EQ(find(over) != nullptr, c.daysOver > 0) << c.what;
  }
  // Overdue the longest first; entries without a return date at the end of the list.
  ASSERT_EQ(over.size(), 2u);
  EXPECT_EQ(over[0].entry->lentUntil.str(), "28.02.96");
  EXPECT_TRUE(lent.back().entry->lentUntil.empty());
}

}  // namespace
}  // namespace quend
