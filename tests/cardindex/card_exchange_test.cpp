// The card index as a vCard file and back through the card file: exported cards read by
// independent readers (python3-vobject field by field, khard), imported into an empty card
// index equal to the originals, a second export byte for byte the first; the preview's
// duplicates and limits; the backup copy before the import.
#include "cardindex/card_exchange.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::TempDir;

// A fixed clock makes repeated exports comparable byte for byte, and it decides the century of
// two-digit birthdays in ExpectedFields.
const ClockTime kNow{2027, 1, 2, 19, 20, 0, 6};

// A deterministic variety of cards: umlauts and the euro sign, the characters vCard escapes,
// texts at their capacity (folded lines over UTF-8 characters), organisations, empty fields.
struct Sample {
  CardRecord card;
  // The text is kept beside the card because the record itself holds only a note number.
  std::string note;
};

// The draws come from one seeded sequence, so adding, removing or reordering a call of next
// changes all cards after that point. No test relies on a particular card's content, only on the
// keys being distinct and on the variety.
std::vector<Sample> SampleCards(int count) {
  const char* names[] = {"Müller", "Meier-Schulz", "Ölberg", "O'Neill", "Zoë", "Weiß",
                         "Smith, Jr.", "Back\\slash", "Semi;kolon", ""};
  const char* vornamen[] = {"Anna", "Jürgen", "Renée", "", "Hans-Peter", "Åse"};
  const char* orte[] = {"Köln", "München", "Berlin", "Zürich", "", "Frankfurt am Main"};
  std::vector<Sample> out;
  uint32_t seed = 12345;
  // A linear congruential generator whose unsigned arithmetic wraps on purpose. The low 8 bits are
  // dropped because the low bits of such a generator repeat after short periods; n must not be 0.
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int i = 0; i < count; ++i) {
    Sample s;
    CardRecord& c = s.card;
    // Each card its own duplicate key: the number in the Name or in Institution 1.
    c.name = Utf8ToCp1252(names[next(std::size(names))]);
    // The empty name stays empty, so that organisation cards occur; the number then goes into
    // Institution 1 below, which such a card always gets.
    if (!c.name.empty()) c.name = c.name.str() + " " + std::to_string(i);
    c.vorname = Utf8ToCp1252(vornamen[next(std::size(vornamen))]);
    if (c.name.empty() || next(4) == 0)
      c.institution1 = Utf8ToCp1252("Stadtwerke Groß-Gerau " + std::to_string(i));
    if (next(3) == 0) c.institution2 = "Abteilung " + std::to_string(next(100));
    if (next(5) == 0) c.institution3 = "Referat; III";
    if (next(2)) c.anrede = next(2) ? "Herrn" : "Frau";
    if (next(3) == 0) c.titel = "Dr.";
    if (next(3) == 0) c.amtsbezeichnung = Utf8ToCp1252("Bürgermeisterin");
    if (next(2)) {
      char geb[16];
      // Days stop at 28 so that each drawn date exists in each month.
      std::snprintf(geb, sizeof geb, "%02u.%02u.%02u", 1 + next(28), 1 + next(12), next(100));
      c.geb = geb;
    } else if (next(8) == 0) {
      c.geb = "24.12.";
    }
    if (next(2)) {
      // 82 characters ending in an umlaut: the line folds next to a two-byte character.
      std::string street = Utf8ToCp1252("Hauptstraße ") + std::to_string(i) + " ";
      // In code page 1252 the street is exactly 82 bytes: for card 7 the start "Hauptstraße 7 "
      // takes 14, then come 67 times x and one byte for the umlaut. In UTF-8 that last byte
      // becomes two, which a fold must not separate.
      street += std::string(82 - street.size() - 1, 'x') + "\xE4";
      c.postStreet = street;
      c.postPlz = std::to_string(10000 + next(89999));
      c.postOrt = Utf8ToCp1252(orte[next(std::size(orte))]);
    }
    if (next(2)) {
      // The house address never gets a Plz and the private one never an Ort, so addresses with
      // empty parts are exported and must come back empty.
      c.hausStreet = "Am Werk " + std::to_string(next(99));
      c.hausOrt = Utf8ToCp1252(orte[next(std::size(orte))]);
    }
    if (next(2)) {
      c.privatStreet = Utf8ToCp1252("Gartenweg ") + std::to_string(next(99));
      c.privatPlz = "D-" + std::to_string(10000 + next(89999));
    }
    c.land = next(4) ? "Germany" : (next(2) ? Utf8ToCp1252("Österreich") : "");
    if (next(2)) c.vorwahlDienst = "0" + std::to_string(30 + next(900));
    if (next(2)) c.telefon1Dienst = std::to_string(100000 + next(900000));
    if (next(3) == 0) c.telefon2Dienst = std::to_string(100000 + next(900000));
    if (next(3) == 0) c.zentrale = "0";
    if (next(3) == 0) c.faxDienst = std::to_string(200 + next(700));
    if (next(2)) c.vorwahlPrivat = "0" + std::to_string(30 + next(900));
    if (next(2)) c.telefon1Privat = std::to_string(100000 + next(900000));
    if (next(4) == 0) c.telefon2Privat = "12 34 56";
    if (next(4) == 0) c.faxPrivat = "99";
    if (next(2)) c.mobil1 = "+49 170 " + std::to_string(1000000 + next(9000000));
    if (next(4) == 0) c.mobil2 = "0171/555";
    if (next(2)) c.email = "person" + std::to_string(i) + "@example.org";
    if (next(3)) {
      // The first two lines carry a line break, a euro sign, a semicolon, quotes and a backslash.
      // The size is tested before each further line of 2 + 90 bytes, so a note ends at 891 bytes
      // at most.
      std::string note = Utf8ToCp1252("Bemerkung zu Karte ") + std::to_string(i) +
                         "\r\nzweite Zeile: 5 \x80, Preis; \"Zitat\" \\ Ende";
      while (next(3) == 0 && note.size() < 800) note += "\r\n" + std::string(90, 'a' + next(26));
      s.note = note;
    }
    out.push_back(std::move(s));
  }
  return out;
}

// The fields of a card in the form vcard_fields.py prints them, built from the card itself.
std::string ExpectedFields(const CardRecord& c, const std::string& note) {
  auto u = [](std::string_view s) { return Cp1252ToUtf8(s); };
  // Brings a value onto one output line: a backslash is doubled, LF becomes a backslash and n, and
  // CR is dropped, so CR LF counts as one break. The result is built in a second string, so an
  // added backslash is not doubled again.
  auto esc = [](std::string s) {
    std::string o;
    for (char ch : s) {
      if (ch == '\\') o += "\\\\";
      else if (ch == '\n') o += "\\n";
      else if (ch != '\r') o += ch;
    }
    return o;
  };
  std::vector<std::string> lines;
  // Without a Name, one filled institution is enough to make the card an organisation, even if a
  // Vorname is present.
  const bool org =
      c.name.empty() && !(c.institution1.empty() && c.institution2.empty() && c.institution3.empty());
  std::string person;
  // The filled parts are joined by single spaces, as in "Dr. Anna Müller 3"; when all three are
  // empty, FN falls back to the e-mail address below.
  for (std::string_view p : {c.titel.view(), c.vorname.view(), c.name.view()})
    if (!p.empty()) person += (person.empty() ? "" : " ") + u(p);
  if (org) {
    lines.push_back("KIND=org");
    lines.push_back("FN=" + esc(u(c.institution1)));
  } else {
    lines.push_back("FN=" + esc(person.empty() ? u(c.email) : person));
  }
  // An organisation has an N only if Vorname or Titel would otherwise be lost. The five parts of N
  // are joined by bars, with the additional names and the suffix left empty: "Müller
  // 3|Anna||Dr.|".
  if (!org || !c.vorname.empty() || !c.titel.empty())
    lines.push_back("N=" + esc(u(c.name) + "|" + u(c.vorname) + "||" + u(c.titel) + "|"));
  if (!c.anrede.empty()) lines.push_back("X-QUEND-ANREDE=" + esc(u(c.anrede)));
  if (!(c.institution1.empty() && c.institution2.empty() && c.institution3.empty())) {
    std::string o = u(c.institution1);
    // The place of an empty Institution 2 is kept when Institution 3 is filled, as in "Stadtwerke
    // Groß-Gerau 4||Referat; III"; without it the third institution would come back as the second.
    if (!c.institution2.empty() || !c.institution3.empty()) o += "|" + u(c.institution2);
    if (!c.institution3.empty()) o += "|" + u(c.institution3);
    lines.push_back("ORG=" + esc(o));
  }
  if (!c.amtsbezeichnung.empty()) lines.push_back("TITLE=" + esc(u(c.amtsbezeichnung)));
  if (c.geb.size() == 8) {
    int yy = std::stoi(c.geb.str().substr(6, 2));
    // Years below 80 are first put into 2000 to 2079, then moved back a century if the date lies
    // after kNow. 15.03.27 gives 2027 and 315, which is more than 102 for 2 January, so it becomes
    // 1927; 02.01.27 stays 2027, 60 becomes 1960 and 85 is 1985 at once.
    int year = yy < 80 ? 2000 + yy : 1900 + yy;
    int mmdd = std::stoi(c.geb.str().substr(3, 2)) * 100 + std::stoi(c.geb.str().substr(0, 2));
    if (year > kNow.year || (year == kNow.year && mmdd > kNow.month * 100 + kNow.day)) year -= 100;
    char b[16];
    std::snprintf(b, sizeof b, "%04d%04d", year, mmdd);
    lines.push_back(std::string("BDAY=") + b);
  } else if (c.geb == "24.12.") {
    lines.push_back("BDAY=--1224");
  }
  // Views into the card, which outlives the table. The members stand as street, Plz, Ort, while
  // the ADR line needs the street third, the Ort fourth, the Plz sixth and the Land seventh.
  struct A {
    const char* type;
    std::string_view s, p, o;
  } adr[] = {{"postal", c.postStreet, c.postPlz, c.postOrt},
             {"work", c.hausStreet, c.hausPlz, c.hausOrt},
             {"home", c.privatStreet, c.privatPlz, c.privatOrt}};
  bool any = false;
  for (const A& a : adr) {
    if (a.s.empty() && a.p.empty() && a.o.empty()) continue;
    any = true;
    lines.push_back(std::string("ADR=") + a.type + "=" +
                    esc("||" + u(a.s) + "|" + u(a.o) + "||" + u(a.p) + "|" + u(c.land)));
  }
  // A Land without an address would have nowhere to go, so it is expected in a home address of its
  // own whose first six parts are empty.
  if (!any && !c.land.empty()) lines.push_back("ADR=home=" + esc("||||||" + u(c.land)));
  // The area codes are expected as lines of their own as well as in front of the numbers: a card
  // may have an area code and no number, and a joined "030 123456" does not say where the code
  // ends.
  if (!c.vorwahlDienst.empty()) lines.push_back("X-QUEND-VORWAHL=" + u(c.vorwahlDienst));
  if (!c.vorwahlPrivat.empty()) lines.push_back("X-QUEND-VORWAHL=" + u(c.vorwahlPrivat));
  // One row for each number field, with the area code that belongs to it. The field name tells
  // apart numbers of the same type, such as the two work numbers and the Zentrale; the mobile
  // numbers have no area code.
  struct T {
    const char* types;
    const char* field;
    std::string_view vorwahl, number;
  } tel[] = {{"work,voice", "telefon1-dienst", c.vorwahlDienst, c.telefon1Dienst},
             {"work,voice", "telefon2-dienst", c.vorwahlDienst, c.telefon2Dienst},
             {"work,voice", "zentrale", c.vorwahlDienst, c.zentrale},
             {"work,fax", "fax-dienst", c.vorwahlDienst, c.faxDienst},
             {"home,voice", "telefon1-privat", c.vorwahlPrivat, c.telefon1Privat},
             {"home,voice", "telefon2-privat", c.vorwahlPrivat, c.telefon2Privat},
             {"home,fax", "fax-privat", c.vorwahlPrivat, c.faxPrivat},
             {"cell", "mobil1", "", c.mobil1},
             {"cell", "mobil2", "", c.mobil2}};
  for (const T& t : tel) {
    if (t.number.empty()) continue;
    std::string v = t.vorwahl.empty() ? u(t.number) : u(t.vorwahl) + " " + u(t.number);
    lines.push_back(std::string("TEL=") + t.types + " " + t.field + "=" + v);
  }
  if (!c.email.empty()) lines.push_back("EMAIL=" + u(c.email));
  if (!note.empty()) lines.push_back("NOTE=" + esc(u(note)));
  // Sorting takes the order of properties within a card out of the comparison; the order of the
  // cards still counts, because each card is sorted by itself and closed by an empty line.
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out + "\n";
}

// Collects standard output only, so a command that wants its errors in the result must redirect
// them. The pipe is read to its end before pclose, otherwise a long output could break off the
// child. A command ended by a signal gives the status -1.
std::string RunCommand(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int st = pclose(p);
  if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

// Works on a copy because WriteCard may change the card it is given, and the samples are needed
// unchanged later. Position 0 appends, and an empty text is passed as no note at all.
void Store(CardFile& cards, const std::vector<Sample>& samples) {
  for (const Sample& s : samples) {
    CardRecord c = s.card;
    NoteEdit note;
    note.text = s.note;
    note.state = NoteState::kEdited;
    ASSERT_EQ(cards.WriteCard(0, c, s.note.empty() ? nullptr : &note).status, CardStatus::kFound);
  }
}

// Returns the cards in index order, not in the order they were stored. The note number is cleared
// only after it has served to read the note: it says where the note lies in one particular card
// index and would make equal cards from two of them differ.
std::vector<Sample> ReadAll(CardFile& cards) {
  std::vector<Sample> out;
  for (int p = 1; p <= cards.EntryCount(); ++p) {
    Sample s;
    EXPECT_EQ(cards.ReadCard(p, s.card), CardStatus::kFound);
    EXPECT_EQ(cards.notes().ReadNote(s.card.noteNumber, s.note), CardStatus::kFound);
    s.card.noteNumber = 0;
    out.push_back(std::move(s));
  }
  return out;
}

// The expected values come from the stored cards read back in index order, since the export
// follows the index and not the order of the samples. The steps build on each other: the text of
// the first export feeds both readers, the import and the later comparisons.
TEST(CardExchangeTest, RoundTripThroughIndependentReadersAndBack) {
  TempDir dir, empty;
  CardFile cards(dir.path(), dir.path());
  ASSERT_TRUE(cards.OpenCardFile().ok());
  std::vector<Sample> samples = SampleCards(300);
  Store(cards, samples);

  // A null hit list means the whole index. The same cards, salt and clock must give the same
  // bytes; further down another salt must give a different text.
  CardExport first = ExportCards(cards, nullptr, "salz", kNow);
  EXPECT_EQ(first.cards, 300);
  EXPECT_EQ(first.unreadable, 0);
  ASSERT_TRUE(WriteCardExport(first, dir.File("kartei.vcf")).ok());
  // Physical lines of at most 75 octets, CRLF only.
  {
    const std::string& t = first.text;
    size_t start = 0;
    // The length counts bytes without the CRLF. After the loop start stands behind the last CRLF,
    // so its equality with the size shows that no unfinished line follows; the equal counts below
    // catch a lone CR or LF.
    for (size_t e; (e = t.find("\r\n", start)) != std::string::npos; start = e + 2)
      ASSERT_LE(e - start, 75u);
    EXPECT_EQ(start, t.size());
    EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), std::count(t.begin(), t.end(), '\r'));
  }

  // python3-vobject, field by field, in the order of the index.
  std::string expected;
  for (const Sample& s : ReadAll(cards)) expected += ExpectedFields(s.card, s.note);
  int status = -1;
  // Error output is merged in, so that a failing script explains itself in the assertion message.
  std::string fields = RunCommand(std::string(QUEND_SYSTEM_PYTHON) + " " + QUEND_VCARD_FIELDS + " " +
                               dir.File("kartei.vcf") + " 2>&1",
                           &status);
  ASSERT_EQ(status, 0) << fields;
  EXPECT_EQ(fields, expected);

  // khard: one file per card in a vdir, a configuration of its own.
  ASSERT_EQ(mkdir(dir.File("vdir").c_str(), 0700), 0);
  {
    // The parse confirms 300 cards before the text is cut up below, so that each search for an END
    // line has something to find.
    VCardFile parsed = ReadVCards(first.text);
    ASSERT_TRUE(parsed.ok());
    ASSERT_EQ(parsed.cards.size(), 300u);
    size_t pos = 0;
    for (int i = 0; i < 300; ++i) {
      // The 11 is the length of "END:VCARD" with its CRLF, 9 + 2 bytes; each piece ends behind it,
      // where the next card begins.
      size_t end = first.text.find("END:VCARD\r\n", pos) + 11;
      dir.Write("vdir/" + std::to_string(i) + ".vcf", first.text.substr(pos, end - pos));
      pos = end;
    }
    dir.Write("khard.conf", "[addressbooks]\n[[kartei]]\npath = " + dir.File("vdir") +
                                "\n[general]\neditor = /bin/false\nmerge_editor = /bin/false\n"
                                "default_action = list\n");
  }
  // HOME points into the test folder so that khard does not use files of the person running the
  // test. Errors go to their own file: the list can then be counted line by line, and even a
  // warning without an error status is noticed.
  std::string listed = RunCommand("HOME=" + dir.path() + " khard -c " + dir.File("khard.conf") +
                               " list --parsable 2>" + dir.File("khard.err"),
                           &status);
  EXPECT_EQ(status, 0) << dir.Read("khard.err");
  EXPECT_EQ(dir.Read("khard.err"), "");
  EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 300) << listed;
  EXPECT_NE(listed.find("urn:uuid:"), std::string::npos);
  // Any sample would do for this check; the first is looked up by its Name, or by Institution 1 if
  // it has none, and turned into UTF-8, which khard prints.
  EXPECT_NE(listed.find(Cp1252ToUtf8(samples[0].card.name.empty()
                                         ? samples[0].card.institution1.view()
                                         : samples[0].card.name.view())),
            std::string::npos);

  // Into an empty card index: every card and note as it was.
  CardFile fresh(empty.path(), empty.path());
  ASSERT_TRUE(fresh.OpenCardFile().ok());
  // Planning decides the fate of each card without storing it. That all are kAdd rests on the
  // distinct keys from SampleCards: a repeated key would be reported as already present.
  CardImportPlan plan = PlanCardImport(fresh, first.text, "kartei.vcf");
  ASSERT_TRUE(plan.file.ok());
  ASSERT_EQ(plan.toStore.size(), 300u);
  for (const ImportPreviewLine& l : plan.preview.lines) {
    EXPECT_EQ(l.fate, ImportFate::kAdd) << l.what << ": " << l.reason;
  }
  // Each character of the samples exists in code page 1252, so the way through UTF-8 and back must
  // not replace one.
  EXPECT_EQ(plan.preview.replacedCharacters, 0);
  CardImportResult result = ImportCards(fresh, plan);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.stored, 300);
  // Both lists are in index order, so equal positions hold the same card although the two files
  // were filled in different orders.
  std::vector<Sample> before = ReadAll(cards), after = ReadAll(fresh);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].card, before[i].card) << i;
    EXPECT_EQ(after[i].note, before[i].note) << i;
  }
  EXPECT_EQ(ExportCards(fresh, nullptr, "salz", kNow).text, first.text);
  EXPECT_EQ(ExportCards(cards, nullptr, "salz", kNow).text, first.text);
  EXPECT_NE(ExportCards(cards, nullptr, "anders", kNow).text, first.text);

  // The hit list: only those cards, in the hits' order.
  std::vector<int> hits = {5, 2};
  // Hits count from 1 while the vector counts from 0, so hit 5 is before[4] and hit 2 is
  // before[1].
  CardExport some = ExportCards(cards, &hits, "salz", kNow);
  ASSERT_EQ(some.cards, 2);
  VCardFile two = ReadVCards(some.text);
  ASSERT_TRUE(two.ok());
  EXPECT_EQ(CardFromVCard(two.cards[0]).card, before[4].card);
  EXPECT_EQ(CardFromVCard(two.cards[1]).card, before[1].card);
}

// Lays the records end to end as kartei.dat holds them. Written before the file is opened, they
// give an index of thousands of cards without storing them one at a time, and a deleted card can
// be included directly.
std::string RawCards(const std::vector<CardRecord>& list) {
  std::string bytes;
  uint8_t raw[kCardRecordSize];
  for (const CardRecord& c : list) {
    EncodeCard(c, raw);
    bytes.append(reinterpret_cast<const char*>(raw), kCardRecordSize);
  }
  return bytes;
}

// The card has 5 lines with a birthday and 4 without; the line numbers expected in the preview
// depend on this. Name and Vorname go in unescaped, so they must not contain characters that vCard
// escapes.
std::string VCardOf(const char* name, const char* vorname, const char* bday = "") {
  std::string t = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + std::string(name) + ";" + vorname + ";;;\r\n";
  if (*bday) t += "BDAY:" + std::string(bday) + "\r\n";
  return t + "END:VCARD\r\n";
}

TEST(CardExchangeTest, PreviewFindsDuplicatesAndTheLimitAndWritesNothing) {
  TempDir dir;
  // The duplicate key includes the birthday: 24.12.60 matches 1960-12-24 in the file, while the
  // same name with 1961-12-24 is a different person.
  CardRecord berg;
  berg.name = "Berg";
  berg.vorname = "Anna";
  berg.geb = "24.12.60";
  CardRecord gone;
  gone.name = "Weg";
  gone.inUse = kCardDeleted;
  // 4998 cards (one deleted, which still takes its slot): room for two more.
  std::vector<CardRecord> list(4996);
  for (size_t i = 0; i < list.size(); ++i) list[i].name = "Karte " + std::to_string(i);
  list.push_back(berg);
  list.push_back(gone);
  dir.Write("kartei.dat", RawCards(list));
  CardFile cards(dir.path(), dir.path());
  ASSERT_TRUE(cards.OpenCardFile().ok());
  ASSERT_EQ(cards.EntryCount(), 4998);
  const std::string before = dir.Read("kartei.dat");

  const std::string file = VCardOf("Berg", "Anna", "1960-12-24") +  // in the index
                           VCardOf("Berg", "Anna", "1961-12-24") +  // another birthday
                           "BEGIN:VCARD\r\nVERSION:4.0\r\nPRODID:x\r\nEND:VCARD\r\n" +
                           VCardOf("Neu", "Nina") +
                           VCardOf("Neu", "Nina") +  // twice in the file
                           "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:Verein\r\n"
                           "MEMBER:urn:uuid:1\r\nEND:VCARD\r\n" +
                           VCardOf("Dritte", "Dora");  // no room left
  CardImportPlan plan = PlanCardImport(cards, file, "neu.vcf");
  ASSERT_TRUE(plan.file.ok());
  EXPECT_EQ(plan.preview.fileName, "neu.vcf");
  // One row for each vCard in file order. Cards already present take no room, so the two free
  // places go to the second Berg and the first Neu, and Dritte finds the index full.
  struct Expect {
    ImportFate fate;
    const char* what;
    bool stored;
    const char* reason;
  } expected[] = {
      {ImportFate::kPresent, "Berg, Anna", false, ""},
      {ImportFate::kAdd, "Berg, Anna", true, ""},
      {ImportFate::kNotFitting, "(ohne Namen)", false, "leere vCard (Zeile 11)"},
      {ImportFate::kAdd, "Neu, Nina", true, ""},
      {ImportFate::kPresent, "Neu, Nina", false, ""},
      {ImportFate::kNotFitting, "Verein", false,
       "eine Gruppe von Kontakten, keine Karte (Zeile 23)"},
      {ImportFate::kNotFitting, "Dritte, Dora", false,
       "die Kartei ist voll (5000 Eintr\xE4ge, gel\xF6schte Karten eingeschlossen)"},
  };
  // Must stop the test on a mismatch, because the loop below indexes the preview lines by the
  // table's size.
  ASSERT_EQ(plan.preview.lines.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const ImportPreviewLine& l = plan.preview.lines[i];
    EXPECT_EQ(l.fate, expected[i].fate) << i;
    EXPECT_EQ(l.what, expected[i].what) << i;
    EXPECT_EQ(l.stored, expected[i].stored) << i;
    EXPECT_EQ(l.reason, expected[i].reason) << i;
  }
  EXPECT_EQ(plan.toStore.size(), 2u);
  // The preview ("Abbruch") writes nothing.
  EXPECT_EQ(dir.Read("kartei.dat"), before);
  EXPECT_FALSE(dir.Exists("kartei.bak"));

  // The plan made above is carried out as it stands: 4998 entries and 2 new ones reach exactly the
  // limit of 5000.
  CardImportResult r = ImportCards(cards, plan);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.stored, 2);
  EXPECT_EQ(cards.EntryCount(), 5000);
  EXPECT_EQ(dir.Read("kartei.bak"), before);  // the copy from before the import
}

TEST(CardExchangeTest, ImportWritesNothingWhenTheCopyCannotBeMadeOrTheFileIsDamaged) {
  TempDir dir;
  CardRecord a;
  a.name = "Alt";
  dir.Write("kartei.dat", RawCards({a}));
  CardFile cards(dir.path(), dir.path());
  ASSERT_TRUE(cards.OpenCardFile().ok());
  const std::string before = dir.Read("kartei.dat");

  CardImportPlan damaged = PlanCardImport(cards, "BEGIN:VCARD\r\nN:X;;;;\r\nkaputt\r\n", "x.vcf");
  EXPECT_FALSE(damaged.file.ok());
  EXPECT_TRUE(damaged.toStore.empty());
  EXPECT_EQ(ImportCards(cards, damaged).stored, 0);

  // Made while the copy is still possible and used only at the end of the test, so that the
  // failure there comes from the copy and not from the plan.
  CardImportPlan plan = PlanCardImport(cards, VCardOf("Neu", ""), "neu.vcf");
  ASSERT_EQ(plan.toStore.size(), 1u);
  // Asked to stop (the program is being ended), it stops between two cards.
  {
    TempDir other;
    other.Write("kartei.dat", "");
    CardFile more(other.path(), other.path());
    ASSERT_TRUE(more.OpenCardFile().ok());
    CardImportPlan three =
        PlanCardImport(more, VCardOf("Eins", "") + VCardOf("Zwei", "") + VCardOf("Drei", ""), "x");
    int asked = 0;
    // The callback is asked before each card: the first call makes asked 1 and lets Eins through,
    // the second makes it 2 and stops before Zwei, so one of three cards is stored.
    CardImportResult stopped = ImportCards(more, three, [&] { return ++asked > 1; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.stored, 1);
    EXPECT_EQ(more.EntryCount(), 1);
  }

  // A folder where the copy belongs: the copy fails, and with it the import.
  ASSERT_EQ(mkdir(dir.File("kartei.bak").c_str(), 0700), 0);
  // A folder cannot be overwritten by a file of the same name. The copy comes before the first
  // write, so its failure must leave both kartei.dat and the index untouched.
  CardImportResult r = ImportCards(cards, plan);
  EXPECT_FALSE(r.backup.ok());
  EXPECT_EQ(r.stored, 0);
  EXPECT_EQ(dir.Read("kartei.dat"), before);
  EXPECT_EQ(cards.EntryCount(), 1);
}

}  // namespace
}  // namespace quend
