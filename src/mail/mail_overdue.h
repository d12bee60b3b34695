#pragma once
// Letters whose reply is overdue: an incoming letter whose "Antwort bis" has passed with no
// later outgoing letter to its person, and an outgoing letter whose "Antwort bis" has passed
// with no later incoming letter from its person. Pure rules over the letters of every year, and
// a reader of those letters that writes nothing.
#include <string>
#include <string_view>
#include <vector>

#include "mail/mail_record.h"
#include "shared/file_result.h"

namespace quend {

// A letter and the year of the mail file it is kept in ("1997").
struct FiledLetter {
  std::string year;
  MailRecord mail;
};

struct OverdueLetter {
  FiledLetter letter;
  int daysOver = 0;  // days since "Antwort bis"
};

// Who a letter is to or from: Name, Vorname and Institution line 1, in capitals and without
// blanks at either end. Two letters are to the same person when their keys are equal; a letter
// with none of the three has no person, and nothing answers it.
std::string MailPersonKey(const AddressFields& address);

// The day a letter counts from: an incoming letter's day of entry (else its date of writing), an
// outgoing letter's date of writing (else its day of entry).
std::string_view LetterDay(const MailRecord& mail);

// Every letter of either kind whose "Antwort bis" lies before today and that no letter of the
// other kind to the same person answers, one dated on or after the letter's day. Ordered by
// "Antwort bis", the longest overdue first.
std::vector<OverdueLetter> OverdueLetters(const std::vector<FiledLetter>& letters,
                                          std::string_view today);

// The letters of every year's mail files in the program directory (1995 to 2079), incoming and
// outgoing, in file order. A file that is not there holds none; one that cannot be read fails.
// Nothing is created or written.
FileResult ReadAllLetters(const std::string& programDir, std::vector<FiledLetter>& letters);

}  // namespace quend
