/*
 * Finds letters whose reply date has passed unanswered. ReadAllLetters gathers the letters of all
 * years into one list, so an answer filed in a later year still counts. OverdueLetters goes
 * through that list twice: first to note the latest letter of each kind per person, then to test
 * each letter against the latest one of the opposite kind.
 */
#include "mail/mail_overdue.h"

#include <algorithm>
#include <unordered_map>

#include "shared/date_time.h"
#include "shared/day_count.h"
#include "shared/record_file.h"
#include "shared/text_ops.h"

namespace quend {

namespace {

// Trims blanks only, not other white space; a text of nothing but blanks becomes empty.
std::string Key(std::string_view text) {
  size_t a = 0, b = text.size();
  while (a < b && text[a] == ' ') ++a;
  while (b > a && text[b - 1] == ' ') --b;
  std::string s(text.substr(a, b - a));
  UpcaseText(s);
  return s;
}

}  // namespace

std::string MailPersonKey(const AddressFields& address) {
  const std::string name = Key(address.name.view()), vorname = Key(address.vorname.view()),
                    institution = Key(address.institution1.view());
  // Without this, all letters lacking a person would share a key of two separators and appear to
  // answer each other.
  if (name.empty() && vorname.empty() && institution.empty()) return {};
  // The separator keeps the parts apart: "AB" with no first name differs from "A" with first name
  // "B".
  return name + '\x1f' + vorname + '\x1f' + institution;
}

std::string_view LetterDay(const MailRecord& mail) {
  const bool outgoing = mail.kind == kMailOutgoing;
  std::string_view first = outgoing ? mail.schreiben.view() : mail.eingang.view();
  std::string_view second = outgoing ? mail.eingang.view() : mail.schreiben.view();
  return first.empty() ? second : first;
}

std::vector<OverdueLetter> OverdueLetters(const std::vector<FiledLetter>& letters,
                                          std::string_view today) {
  // The latest day of a letter of each kind to each person.
  std::unordered_map<std::string, std::string> latest[2];
  for (const FiledLetter& f : letters) {
    const std::string key = MailPersonKey(f.mail);
    const std::string_view day = LetterDay(f.mail);
    if (key.empty() || day.empty()) continue;
    // Index 1 is for outgoing letters; the lookup below reverses the test and so gets the opposite
    // kind. The latest day is enough: if that one is too early to be an answer, so are the rest.
    std::string& last = latest[f.mail.kind == kMailOutgoing][key];
    if (last.empty() || CompareDates(day, last) > 0) last = std::string(day);
  }
  std::vector<OverdueLetter> out;
  for (const FiledLetter& f : letters) {
    const MailRecord& m = f.mail;
    if (m.kind != kMailIncoming && m.kind != kMailOutgoing) continue;
    // A letter due today is not yet overdue.
    if (m.antwort.empty() || CompareDates(m.antwort.view(), today) != -1) continue;
    const std::string key = MailPersonKey(m);
    if (!key.empty()) {
      // An answer is a letter of the other kind, dated on or after this one.
      const auto& other = latest[m.kind == kMailIncoming];
      auto it = other.find(key);
      const std::string_view day = LetterDay(m);
      // A letter of the same day counts as an answer, and for a letter without a day any dated one
      // does.
      if (it != other.end() && (day.empty() || CompareDates(it->second, day) >= 0)) continue;
    }
    out.push_back({f, DaysBetween(m.antwort.view(), today)});
  }
  // Stable, so letters with equal reply dates stay in file order.
  std::stable_sort(out.begin(), out.end(), [](const OverdueLetter& a, const OverdueLetter& b) {
    return DateOrderKey(a.letter.mail.antwort.view()) < DateOrderKey(b.letter.mail.antwort.view());
  });
  return out;
}

FileResult ReadAllLetters(const std::string& programDir, std::vector<FiledLetter>& letters) {
  letters.clear();
  for (int year = 1995; year <= 2079; ++year) {
    const std::string y = std::to_string(year);
    for (const char* prefix : {"poe", "poa"}) {
      // No separator is added, so programDir must end with one.
      RecordFile file(programDir + prefix + y + ".dat", kMailRecordSize);
      if (!file.Exists()) continue;
      std::vector<uint8_t> bytes;
      uint32_t count = 0;
      // Stops at the first unreadable file; letters already gathered stay in the vector.
      if (FileResult r = file.ReadAll(bytes, count); !r.ok()) return r;
      for (uint32_t k = 0; k < count; ++k) {
        MailRecord m = DecodeMail(bytes.data() + static_cast<size_t>(k) * kMailRecordSize);
        // The number comes from the position, not from the stored bytes: the first record is 1.
        m.recordNo = static_cast<int32_t>(k + 1);
        // The file says which kind its letters are, whatever a record claims.
        m.kind = prefix[2] == 'a' ? kMailOutgoing : kMailIncoming;
        letters.push_back({y, std::move(m)});
      }
    }
  }
  return {};
}

}  // namespace quend
