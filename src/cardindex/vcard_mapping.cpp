#include "cardindex/vcard_mapping.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <set>

#include "cardindex/card_notes.h"

#include "platform/codepage.h"
#include "shared/content_lines.h"

namespace quend {
namespace {

// ---------------------------------------------------------------- writing

std::string Esc(std::string_view cp1252) { return EscapeContentText(Cp1252ToUtf8(cp1252)); }

ContentLine Line(std::string name, std::string value,
                 std::vector<ContentParam> params = {}) {
  ContentLine l;
  l.name = std::move(name);
  l.params = std::move(params);
  l.value = std::move(value);
  return l;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int DaysInMonth(int month, int year) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kDays[month - 1];
}

// BDAY of a Geb.: "TT.MM.JJ" (or "TT.MM.JJJJ") as a date, "TT.MM." as --MMDD, anything else
// as text.
ContentLine BirthdayLine(std::string_view geb, const ClockTime& now) {
  auto two = [&](size_t at) { return (geb[at] - '0') * 10 + (geb[at + 1] - '0'); };
  const bool dm = geb.size() >= 6 && IsDigit(geb[0]) && IsDigit(geb[1]) && geb[2] == '.' &&
                  IsDigit(geb[3]) && IsDigit(geb[4]) && geb[5] == '.';
  if (dm) {
    const int day = two(0);
    int month = two(3);
    int year = -1;
    if (geb.size() == 8 && IsDigit(geb[6]) && IsDigit(geb[7])) {
      const int yy = two(6);
      year = yy < 80 ? 2000 + yy : 1900 + yy;
      // A birthday does not lie in the future: 24.12.60 is 1960, not 2060.
      const bool later = year > now.year ||
                         (year == now.year && (month > now.month ||
                                               (month == now.month && day > now.day)));
      if (later) year -= 100;
    } else if (geb.size() == 10 && IsDigit(geb[6]) && IsDigit(geb[7]) && IsDigit(geb[8]) &&
               IsDigit(geb[9])) {
      year = two(6) * 100 + two(8);
    } else if (geb.size() != 6) {
      month = 0;  // neither: text
    }
    if (month >= 1 && month <= 12 && day >= 1 &&
        day <= DaysInMonth(month, year < 0 ? 2000 : year)) {
      char buf[16];
      if (year < 0) std::snprintf(buf, sizeof buf, "--%02d%02d", month, day);
      else std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
      return Line("BDAY", buf);
    }
  }
  return Line("BDAY", Esc(geb), {{"VALUE", {"text"}}});
}

std::string JoinBlank(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += ' ';
    out.append(p);
  }
  return out;
}

struct PhoneField {
  const char* field;  // X-QUEND-FELD
  std::vector<std::string> types;
  bool dienst;        // Vorwahl dienstlich (true), privat (false); mobile numbers have none
  bool mobile;
};

const PhoneField kPhones[] = {
    {"telefon1-dienst", {"work", "voice"}, true, false},
    {"telefon2-dienst", {"work", "voice"}, true, false},
    {"zentrale", {"work", "voice"}, true, false},
    {"fax-dienst", {"work", "fax"}, true, false},
    {"telefon1-privat", {"home", "voice"}, false, false},
    {"telefon2-privat", {"home", "voice"}, false, false},
    {"fax-privat", {"home", "fax"}, false, false},
    {"mobil1", {"cell"}, false, true},
    {"mobil2", {"cell"}, false, true},
};

std::string_view PhoneText(const CardRecord& c, size_t k) {
  switch (k) {
    case 0: return c.telefon1Dienst.view();
    case 1: return c.telefon2Dienst.view();
    case 2: return c.zentrale.view();
    case 3: return c.faxDienst.view();
    case 4: return c.telefon1Privat.view();
    case 5: return c.telefon2Privat.view();
    case 6: return c.faxPrivat.view();
    case 7: return c.mobil1.view();
    default: return c.mobil2.view();
  }
}

void SetPhoneText(CardRecord& c, size_t k, std::string_view text) {
  switch (k) {
    case 0: c.telefon1Dienst = text; break;
    case 1: c.telefon2Dienst = text; break;
    case 2: c.zentrale = text; break;
    case 3: c.faxDienst = text; break;
    case 4: c.telefon1Privat = text; break;
    case 5: c.telefon2Privat = text; break;
    case 6: c.faxPrivat = text; break;
    case 7: c.mobil1 = text; break;
    default: c.mobil2 = text; break;
  }
}

size_t PhoneCapacity(size_t k) { return k >= 7 ? 42 : 20; }

// The mapped lines of a card, in the order they are written. version 40 for a file of ours; a
// patched 3.0 card gets no KIND, which 3.0 does not know.
std::vector<ContentLine> CardLines(const CardRecord& c, std::string_view note,
                                   const ClockTime& now, int version, bool preferEmail = false) {
  std::vector<ContentLine> out;
  const bool org = c.name.empty() &&
                   !(c.institution1.empty() && c.institution2.empty() && c.institution3.empty());
  if (org && version == 40) out.push_back(Line("KIND", "org"));
  std::string fn = org ? std::string(c.institution1.view())
                       : JoinBlank({c.titel.view(), c.vorname.view(), c.name.view()});
  if (fn.empty()) fn = JoinBlank({c.institution1.view(), c.institution2.view(),
                                  c.institution3.view()});
  if (fn.empty()) fn = std::string(c.email.view());
  out.push_back(Line("FN", Esc(fn)));
  // Every card but an organisation's names a person (perhaps an empty one), so that a reader
  // never takes its FN for a Name.
  if (!(org && c.name.empty() && c.vorname.empty() && c.titel.empty()) || version != 40)
    out.push_back(
        Line("N", Esc(c.name) + ';' + Esc(c.vorname) + ";;" + Esc(c.titel) + ';'));
  if (!c.anrede.empty()) out.push_back(Line("X-QUEND-ANREDE", Esc(c.anrede)));
  if (!(c.institution1.empty() && c.institution2.empty() && c.institution3.empty())) {
    std::string v = Esc(c.institution1);
    if (!c.institution2.empty() || !c.institution3.empty()) v += ';' + Esc(c.institution2);
    if (!c.institution3.empty()) v += ';' + Esc(c.institution3);
    out.push_back(Line("ORG", v));
  }
  if (!c.amtsbezeichnung.empty()) out.push_back(Line("TITLE", Esc(c.amtsbezeichnung)));
  if (!c.geb.empty()) out.push_back(BirthdayLine(c.geb.view(), now));

  struct Address {
    const char* type;
    std::string_view street, plz, ort;
  } addresses[] = {
      {"postal", c.postStreet, c.postPlz, c.postOrt},
      {"work", c.hausStreet, c.hausPlz, c.hausOrt},
      {"home", c.privatStreet, c.privatPlz, c.privatOrt},
  };
  bool anyAddress = false;
  for (const Address& a : addresses) {
    if (a.street.empty() && a.plz.empty() && a.ort.empty()) continue;
    anyAddress = true;
    out.push_back(Line("ADR", ";;" + Esc(a.street) + ';' + Esc(a.ort) + ";;" + Esc(a.plz) + ';' +
                                  Esc(c.land),
                       {{"TYPE", {a.type}}}));
  }
  // A Land without any address still has its place: a home address of only the country.
  if (!anyAddress && !c.land.empty())
    out.push_back(Line("ADR", ";;;;;;" + Esc(c.land), {{"TYPE", {"home"}}}));

  if (!c.vorwahlDienst.empty())
    out.push_back(Line("X-QUEND-VORWAHL", Esc(c.vorwahlDienst), {{"TYPE", {"work"}}}));
  if (!c.vorwahlPrivat.empty())
    out.push_back(Line("X-QUEND-VORWAHL", Esc(c.vorwahlPrivat), {{"TYPE", {"home"}}}));
  for (size_t k = 0; k < std::size(kPhones); ++k) {
    std::string_view number = PhoneText(c, k);
    if (number.empty()) continue;
    const PhoneField& f = kPhones[k];
    std::string_view vorwahl = f.mobile ? std::string_view{}
                               : f.dienst ? c.vorwahlDienst.view()
                                          : c.vorwahlPrivat.view();
    out.push_back(Line("TEL", Esc(JoinBlank({vorwahl, number})),
                       {{"TYPE", f.types}, {"X-QUEND-FELD", {f.field}}}));
  }
  if (!c.email.empty()) {
    std::vector<ContentParam> params;
    // Beside the server's further addresses the card's own is the preferred one.
    if (preferEmail) params.push_back(version == 40 ? ContentParam{"PREF", {"1"}}
                                                    : ContentParam{"TYPE", {"pref"}});
    out.push_back(Line("EMAIL", Esc(c.email), std::move(params)));
  }
  if (!note.empty()) out.push_back(Line("NOTE", Esc(note)));
  char rev[32];
  std::snprintf(rev, sizeof rev, "%04d%02d%02dT%02d%02d%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  out.push_back(Line("REV", rev));
  return out;
}

// ---------------------------------------------------------------- reading

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// vCard 2.1 writes "TEL;WORK;FAX", 3.0 "TYPE=work,fax" or "type=WORK;type=FAX": all the same.
bool HasType(const ContentLine& l, std::string_view type) {
  if (l.HasParamValue("TYPE", type)) return true;
  // TYPE="work,voice" as vCard 4.0 allows it.
  for (const ContentParam& p : l.params) {
    if (!EqualsNoCase(p.name, "TYPE")) continue;
    for (const std::string& v : p.values)
      if (v.find(',') != std::string::npos)
        for (const std::string& part : SplitContentValue(v, ','))
          if (EqualsNoCase(part, type)) return true;
  }
  return false;
}

bool Preferred(const ContentLine& l) {
  return HasType(l, "pref") || l.Param("PREF") == "1";
}

// One line of a single-line field: a line break becomes ", ", other control characters but the
// tab a blank. Blanks stay as they are: a card's field may end in one.
std::string SingleLine(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
      if (i + 1 < utf8.size()) out += ", ";
      continue;
    }
    out += (static_cast<unsigned char>(c) < 0x20 && c != '\t') ? ' ' : c;
  }
  return out;
}

class Reader {
 public:
  explicit Reader(ImportedCard& r) : r_(r) {}

  std::string In(std::string_view utf8) {
    std::string out;
    r_.replacedCharacters += Utf8ToCp1252Counted(utf8, out);
    return out;
  }

  // A text for a field of capacity N: cut when longer, the full text noted in front of the
  // note.
  template <size_t N>
  void Put(CountedString<N>& field, std::string_view utf8, const char* label) {
    std::string text = In(SingleLine(utf8));
    field = text;
    if (text.size() > N) {
      AddToNote(std::string(label) + ": " + text);
      r_.changes.push_back(std::string(label) + " auf " + std::to_string(N) +
                           " Zeichen gek\xFCrzt, vollst\xE4ndig in der Bemerkung");
    }
  }

  void AddToNote(const std::string& cp1252Line) {
    r_.notePrefix += cp1252Line;
    r_.notePrefix += "\r\n";
  }

 private:
  ImportedCard& r_;
};

// Geb. of a BDAY: "19601224", "1960-12-24", "1960-12-24T00:00:00Z", "--1224", "--12-24" and
// Apple's 1604 for a birthday without year. Empty when it is no date.
std::string GebOfBirthday(const ContentLine& l, std::string_view v, bool& centuryLost) {
  std::string digits;
  std::string_view date = v.substr(0, v.find('T'));
  bool noYear = date.starts_with("--");
  if (noYear) date.remove_prefix(2);
  for (char c : date) {
    if (IsDigit(c)) digits += c;
    else if (c != '-') return {};
  }
  int year = -1, month = 0, day = 0;
  if (noYear && digits.size() == 4) {
    month = std::stoi(digits.substr(0, 2));
    day = std::stoi(digits.substr(2, 2));
  } else if (!noYear && digits.size() == 8) {
    year = std::stoi(digits.substr(0, 4));
    month = std::stoi(digits.substr(4, 2));
    day = std::stoi(digits.substr(6, 2));
    if (year == 1604 || !l.Param("X-APPLE-OMIT-YEAR").empty()) year = -1;
  } else {
    return {};
  }
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(month, year < 0 ? 2000 : year))
    return {};
  char buf[16];
  if (year < 0) {
    std::snprintf(buf, sizeof buf, "%02d.%02d.", day, month);
  } else {
    std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", day, month, year % 100);
    // Read back through the date rule this gives a year of the last hundred years only.
    centuryLost = year < 1900;
  }
  return buf;
}

// Properties that hold nothing a user would miss on the card.
bool Technical(std::string_view name) {
  static const char* const kNames[] = {"VERSION", "PRODID", "UID",  "REV",    "FN",
                                       "KIND",    "LABEL",  "SORT-STRING", "CLIENTPIDMAP",
                                       "NAME",    "PROFILE", "SOURCE", "MAILER", "XML"};
  if (name.starts_with("X-")) return true;
  for (const char* n : kNames)
    if (name == n) return true;
  return false;
}

std::string NoteOf(std::string_view utf8) {
  // The note's lines end with CRLF, as the note dialog writes them.
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r') {
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
      out += "\r\n";
    } else if (utf8[i] == '\n') {
      out += "\r\n";
    } else {
      out += utf8[i];
    }
  }
  return out;
}

}  // namespace

std::string CardUid(const CardRecord& card, std::string_view note, std::string_view salt,
                    int occurrence) {
  // Two FNV-1a hashes of different starts over salt and content: 128 bits, stable everywhere.
  uint64_t a = 0xcbf29ce484222325ull, b = 0x84222325cbf29ce4ull;
  auto feed = [&](std::string_view s) {
    for (unsigned char ch : s) {
      a = (a ^ ch) * 0x100000001b3ull;
      b = (b ^ static_cast<unsigned char>(ch + 0x5Bu)) * 0x100000001b3ull;
    }
    a = (a ^ 0xFFu) * 0x100000001b3ull;  // field end
    b = (b ^ 0xA5u) * 0x100000001b3ull;
  };
  feed(salt);
  ForEachCardText(card, [&](const auto& field, const auto&) { feed(field.view()); });
  feed(note);
  feed(std::to_string(occurrence));
  char buf[48];
  std::snprintf(buf, sizeof buf, "urn:uuid:%08x-%04x-8%03x-%04x-%012llx",
                static_cast<unsigned>(a >> 32), static_cast<unsigned>((a >> 16) & 0xFFFF),
                static_cast<unsigned>(a & 0xFFF),
                static_cast<unsigned>(0x8000 | ((b >> 48) & 0x3FFF)),
                static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
  return buf;
}

std::string CardToVCard(const CardRecord& card, std::string_view note, std::string_view uid,
                        const ClockTime& now) {
  std::string out = "BEGIN:VCARD\r\nVERSION:4.0\r\n";
  out += FoldContentLine("PRODID:-//Quendelhof//Kartei//DE");
  out += FoldContentLine("UID:" + std::string(uid));
  for (const ContentLine& l : CardLines(card, note, now, 40)) out += FormatContentLine(l);
  out += "END:VCARD\r\n";
  return out;
}

ImportedCard CardFromVCard(const VCard& v) {
  ImportedCard r;
  Reader in(r);
  CardRecord& c = r.card;
  c.land.Clear();
  r.mapped.assign(v.lines.size(), false);
  std::string note;
  const ContentLine* n = nullptr;
  const ContentLine* fn = nullptr;
  const ContentLine* org = nullptr;
  const ContentLine* email = nullptr;
  bool kindOrg = false;
  std::vector<std::string> dropped;
  std::vector<std::string> extras;  // further things, in the note
  auto index = [&](const ContentLine* l) { return static_cast<size_t>(l - v.lines.data()); };

  for (const ContentLine& l : v.lines) {
    const std::string& name = l.name;
    if (name == "N") {
      if (!n) n = &l;
    } else if (name == "FN") {
      if (!fn) fn = &l;
    } else if (name == "ORG") {
      if (!org) org = &l;
    } else if (name == "KIND" || name == "X-ADDRESSBOOKSERVER-KIND") {
      kindOrg = EqualsNoCase(TextValue(l), "org");
      r.group |= EqualsNoCase(TextValue(l), "group");
    } else if (name == "EMAIL") {
      // An empty one holds nothing: it is neither the card's nor a further one.
      if (TextValue(l).empty()) continue;
      if (!email || (Preferred(l) && !Preferred(*email))) email = &l;
    } else if (!Technical(name) && name != "TEL" && name != "ADR" && name != "TITLE" &&
               name != "BDAY" && name != "NOTE") {
      bool seen = false;
      for (const std::string& d : dropped) seen |= d == name;
      if (!seen) dropped.push_back(name);
    }
  }

  // The person.
  std::vector<std::string> parts;
  if (n) parts = SplitContentValue(DecodedValue(*n), ';');
  parts.resize(5);
  if (n) {
    r.mapped[index(n)] = true;
    in.Put(c.name, parts[0], "Name");
    in.Put(c.vorname, JoinBlank({SingleLine(parts[1]), SingleLine(parts[2])}), "Vorname");
    in.Put(c.titel, JoinBlank({SingleLine(parts[3]), SingleLine(parts[4])}), "Titel");
  } else if (!org && fn && !kindOrg) {
    // Only a display name (vCard 4.0 needs no N): it becomes the Name.
    in.Put(c.name, TextValue(*fn), "Name");
  }
  if (fn) r.mapped[index(fn)] = true;
  if (org) {
    r.mapped[index(org)] = true;
    std::vector<std::string> units = SplitContentValue(DecodedValue(*org), ';');
    units.resize(std::max<size_t>(units.size(), 3));
    in.Put(c.institution1, units[0], "Institution 1");
    in.Put(c.institution2, units[1], "Institution 2");
    // A fourth unit and more join the third.
    std::string third = units[2];
    for (size_t i = 3; i < units.size(); ++i)
      if (!units[i].empty()) third += (third.empty() ? "" : ", ") + units[i];
    in.Put(c.institution3, third, "Institution 3");
  }
  if (email) {
    r.mapped[index(email)] = true;
    in.Put(c.email, TextValue(*email), "E-Mail");
  }

  const ContentLine* vorwahl[2] = {nullptr, nullptr};  // dienst, privat
  for (const ContentLine& l : v.lines)
    if (l.name == "X-QUEND-VORWAHL") {
      vorwahl[HasType(l, "home") ? 1 : 0] = &l;
      r.mapped[index(&l)] = true;
    }
  if (vorwahl[0]) in.Put(c.vorwahlDienst, TextValue(*vorwahl[0]), "Vorwahl dienstlich");
  if (vorwahl[1]) in.Put(c.vorwahlPrivat, TextValue(*vorwahl[1]), "Vorwahl privat");

  bool anrede = false, title = false, bday = false;
  bool phoneUsed[9] = {};
  bool addressUsed[3] = {};  // post, haus, privat
  bool landSet = false;
  std::vector<std::pair<const ContentLine*, size_t>> phones;
  for (const ContentLine& l : v.lines) {
    const std::string& name = l.name;
    if (name == "X-QUEND-ANREDE" && !anrede) {
      anrede = true;
      r.mapped[index(&l)] = true;
      in.Put(c.anrede, TextValue(l), "Anrede");
    } else if (name == "TITLE" && !title) {
      title = true;
      r.mapped[index(&l)] = true;
      in.Put(c.amtsbezeichnung, TextValue(l), "Amtsbezeichnung");
    } else if (name == "TITLE") {
      extras.push_back("Amtsbezeichnung: " + in.In(SingleLine(TextValue(l))));
    } else if (name == "BDAY" && !bday) {
      bday = true;
      r.mapped[index(&l)] = true;
      const std::string text = SingleLine(TextValue(l));
      bool centuryLost = false;
      std::string geb = EqualsNoCase(l.Param("VALUE"), "text")
                            ? std::string()
                            : GebOfBirthday(l, text, centuryLost);
      if (geb.empty()) {
        in.Put(c.geb, text, "Geb.");
      } else {
        c.geb = geb;
        if (centuryLost) {
          extras.push_back("Geb.: " + in.In(text));
          r.changes.push_back("Geburtsjahr " + text.substr(0, 4) +
                              " ohne Jahrhundert gespeichert, vollst\xE4ndig in der Bemerkung");
        }
      }
    } else if (name == "NOTE") {
      std::string text = in.In(NoteOf(TextValue(l)));
      if (!note.empty()) note += "\r\n";
      note += text;
    } else if (name == "ADR") {
      std::vector<std::string> a = SplitContentValue(DecodedValue(l), ';');
      // Parts beyond the seventh belong to no field: they join the street line.
      std::string beyond;
      for (size_t k = 7; k < a.size(); ++k) beyond = JoinBlank({beyond, SingleLine(a[k])});
      a.resize(7);
      // Post office box, extended and street make the street line; a region joins the Ort.
      std::string street = JoinBlank({SingleLine(a[0]), SingleLine(a[1]), SingleLine(a[2]), beyond});
      std::string ort = JoinBlank({SingleLine(a[3]), SingleLine(a[4])});
      const std::string plz = SingleLine(a[5]);
      const std::string country = SingleLine(a[6]);
      if (street.empty() && plz.empty() && ort.empty()) {
        // No address, at most a country: it takes no place of the three.
        if (country.empty()) continue;
        r.mapped[index(&l)] = true;
        if (!landSet) {
          landSet = true;
          in.Put(c.land, country, "Land");
        } else if (in.In(country) != c.land.view()) {
          extras.push_back("Land: " + in.In(country));
        }
        continue;
      }
      int slot = -1;
      if (HasType(l, "postal") && !addressUsed[0]) slot = 0;
      else if (HasType(l, "work") && !addressUsed[1]) slot = 1;
      else if (HasType(l, "home") && !addressUsed[2]) slot = 2;
      else if (!HasType(l, "work") && !HasType(l, "postal") && !addressUsed[2]) slot = 2;
      else
        for (int s : {2, 1, 0})
          if (slot < 0 && !addressUsed[s]) slot = s;
      if (slot < 0) {
        extras.push_back("Anschrift: " + in.In(JoinBlank({street, plz, ort, country})));
        continue;
      }
      addressUsed[slot] = true;
      r.mapped[index(&l)] = true;
      static const char* const kLabels[3][3] = {{"Post Stra\xDF" "e", "Post PLZ", "Post Ort"},
                                                {"Haus Stra\xDF" "e", "Haus PLZ", "Haus Ort"},
                                                {"Privat Stra\xDF" "e", "Privat PLZ",
                                                 "Privat Ort"}};
      auto& s = slot == 0 ? c.postStreet : slot == 1 ? c.hausStreet : c.privatStreet;
      auto& p = slot == 0 ? c.postPlz : slot == 1 ? c.hausPlz : c.privatPlz;
      auto& o = slot == 0 ? c.postOrt : slot == 1 ? c.hausOrt : c.privatOrt;
      in.Put(s, street, kLabels[slot][0]);
      in.Put(p, plz, kLabels[slot][1]);
      in.Put(o, ort, kLabels[slot][2]);
      if (!country.empty()) {
        if (!landSet) {
          landSet = true;
          in.Put(c.land, country, "Land");
        } else if (in.In(country) != c.land.view()) {
          static const char* const kAddress[] = {"Post", "Haus", "Privat"};
          extras.push_back(std::string("Land ") + kAddress[slot] + ": " + in.In(country));
        }
      }
    } else if (name == "TEL" && !TextValue(l).empty()) {
      phones.emplace_back(&l, 0);
    }
  }

  // Telephones: first those that name their field (files of ours), then by their types.
  auto place = [&](const ContentLine& l, int k) {
    phoneUsed[k] = true;
    r.mapped[index(&l)] = true;
    std::string number = SingleLine(TextValue(l));
    // vCard 4.0 may write a number as a URI.
    while (number.size() > 4 && EqualsNoCase(number.substr(0, 4), "tel:")) number.erase(0, 4);
    if (k < 7) {
      const bool dienst = kPhones[k].dienst;
      std::string_view vw = dienst ? c.vorwahlDienst.view() : c.vorwahlPrivat.view();
      std::string cpNumber = in.In(number);
      if (!vw.empty() && cpNumber.size() > vw.size() && cpNumber.starts_with(vw) &&
          cpNumber[vw.size()] == ' ')
        number = number.substr(Cp1252ToUtf8(vw).size() + 1);
    }
    static const char* const kLabels[] = {"Telefon 1 dienstlich", "Telefon 2 dienstlich",
                                          "Zentrale",             "Fax dienstlich",
                                          "Telefon 1 privat",     "Telefon 2 privat",
                                          "Fax privat",           "Mobiltelefon 1",
                                          "Mobiltelefon 2"};
    std::string text = in.In(SingleLine(number));
    SetPhoneText(c, static_cast<size_t>(k), text);
    if (text.size() > PhoneCapacity(static_cast<size_t>(k))) {
      in.AddToNote(std::string(kLabels[k]) + ": " + text);
      r.changes.push_back(std::string(kLabels[k]) + " auf " +
                          std::to_string(PhoneCapacity(static_cast<size_t>(k))) +
                          " Zeichen gek\xFCrzt, vollst\xE4ndig in der Bemerkung");
    }
  };
  std::vector<const ContentLine*> rest;
  for (auto& [l, unused] : phones) {
    (void)unused;
    const std::string field = l->Param("X-QUEND-FELD");
    int k = -1;
    for (size_t i = 0; i < std::size(kPhones); ++i)
      if (EqualsNoCase(field, kPhones[i].field)) k = static_cast<int>(i);
    if (k >= 0 && !phoneUsed[k]) place(*l, k);
    else rest.push_back(l);
  }
  for (const ContentLine* l : rest) {
    std::vector<int> order;
    const bool work = HasType(*l, "work"), home = HasType(*l, "home");
    if (HasType(*l, "cell") || HasType(*l, "mobile") || HasType(*l, "iphone")) order = {7, 8};
    else if (HasType(*l, "fax")) order = home ? std::vector<int>{6, 3} : std::vector<int>{3, 6};
    else if (HasType(*l, "main")) order = {2, 0, 1};
    else if (work) order = {0, 1, 2};
    else if (home) order = {4, 5};
    else order = {4, 5, 0, 1};
    int k = -1;
    for (int o : order)
      if (k < 0 && !phoneUsed[o]) k = o;
    if (k >= 0) place(*l, k);
    else extras.push_back("Telefon: " + in.In(SingleLine(TextValue(*l))));  // all nine in use
  }

  for (const ContentLine& l : v.lines)
    if (l.name == "EMAIL" && &l != email && !TextValue(l).empty())
      extras.push_back("E-Mail: " + in.In(SingleLine(TextValue(l))));

  if (!extras.empty()) {
    // "in der Bemerkung: E-Mail, Telefon": what went there, each kind once.
    std::vector<std::string> kindList;
    for (const std::string& e : extras) {
      in.AddToNote(e);
      const std::string kind = e.substr(0, e.find(':'));
      if (std::find(kindList.begin(), kindList.end(), kind) == kindList.end())
        kindList.push_back(kind);
    }
    std::string kinds;
    for (const std::string& k : kindList) kinds += (kinds.empty() ? "" : ", ") + k;
    r.changes.push_back(std::to_string(extras.size()) +
                        (extras.size() == 1 ? " weitere Angabe" : " weitere Angaben") +
                        " in der Bemerkung (" + kinds + ")");
  }
  if (!dropped.empty()) {
    std::string list;
    for (const std::string& d : dropped) list += (list.empty() ? "" : ", ") + d;
    r.changes.push_back("nicht \xFC" "bernommen: " + list);
  }

  r.note = r.notePrefix + note;
  if (r.note.size() > kNoteTextMax) {
    r.note.resize(kNoteTextMax);
    // Never half a line end: a lone CR would come back as a whole one.
    if (r.note.back() == '\r') r.note.pop_back();
    r.changes.push_back("Bemerkung auf 1000 Zeichen gek\xFCrzt");
  }
  if (r.replacedCharacters > 0)
    r.changes.push_back(std::to_string(r.replacedCharacters) +
                        " Zeichen" +
                        " au\xDF" "erhalb Windows-1252 als \x84?\x93");

  bool anything = !r.note.empty();
  ForEachCardText(c, [&](const auto& f, const auto&) { anything |= !f.empty(); });
  r.empty = !anything;
  c.inUse = kCardInUse;
  c.noteNumber = 0;
  return r;
}

bool CardFromVCardText(std::string_view text, ImportedCard& out) {
  VCardFile file = ReadVCards(text);
  if (!file.ok() || file.cards.size() != 1) return false;
  out = CardFromVCard(file.cards.front());
  return true;
}

bool SameCardKey(const CardRecord& a, const CardRecord& b) {
  return a.name == b.name && a.vorname == b.vorname && a.institution1 == b.institution1 &&
         a.geb == b.geb;
}

bool PatchVCard(std::string_view original, const CardRecord& card, std::string_view note,
                const ClockTime& now, std::string& patched) {
  VCardFile file = ReadVCards(original);
  if (!file.ok() || file.cards.size() != 1) return false;
  const VCard& v = file.cards.front();
  ImportedCard before = CardFromVCard(v);
  // What the import put in front of the note stays out of the server's NOTE, as long as the
  // note still begins with it: the properties it came from stay.
  std::string_view ownNote = note;
  if (!before.notePrefix.empty() && ownNote.starts_with(before.notePrefix))
    ownNote.remove_prefix(before.notePrefix.size());
  const int version = v.version == 40 ? 40 : 30;

  // The card's own lines come first, so that a reader meets them before the server's further
  // addresses and numbers of the same kind.
  patched = "BEGIN:VCARD\r\n";
  patched += version == 40 ? "VERSION:4.0\r\n" : "VERSION:3.0\r\n";
  for (const ContentLine& l : CardLines(card, ownNote, now, version, true))
    patched += FormatContentLine(l);
  static const std::set<std::string> kReplaced = {"N",   "FN",   "ORG",  "TITLE", "BDAY",
                                                  "KIND", "NOTE", "REV", "X-QUEND-ANREDE",
                                                  "X-QUEND-VORWAHL"};
  for (size_t i = 0; i < v.lines.size(); ++i) {
    const ContentLine& l = v.lines[i];
    if (l.name == "VERSION" || before.mapped[i] || kReplaced.count(l.name)) continue;
    // Kept as it came; vCard 2.1's encoded values are written as plain text of today.
    ContentLine keep = l;
    if (keep.name == "EMAIL") {
      std::erase_if(keep.params, [](const ContentParam& p) { return p.name == "PREF"; });
      for (ContentParam& p : keep.params)
        if (p.name == "TYPE")
          std::erase_if(p.values, [](const std::string& t) { return EqualsNoCase(t, "pref"); });
      std::erase_if(keep.params, [](const ContentParam& p) { return p.values.empty(); });
    }
    if (!keep.Param("ENCODING").empty() && EqualsNoCase(keep.Param("ENCODING"), "QUOTED-PRINTABLE")) {
      // Decoded line breaks are written as vCard 3.0 and 4.0 write them: "\n".
      keep.value.clear();
      const std::string decoded = DecodedValue(l);
      for (size_t k = 0; k < decoded.size(); ++k) {
        if (decoded[k] == '\r' || decoded[k] == '\n') {
          if (decoded[k] == '\r' && k + 1 < decoded.size() && decoded[k + 1] == '\n') ++k;
          keep.value += "\\n";
        } else {
          keep.value += decoded[k];
        }
      }
      std::erase_if(keep.params, [](const ContentParam& p) {
        return p.name == "ENCODING" || p.name == "CHARSET";
      });
    }
    patched += FormatContentLine(keep);
  }
  patched += "END:VCARD\r\n";
  return true;
}

}  // namespace quend
