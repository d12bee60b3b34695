// One card as one vCard and back: the files other programs write (vCard 2.1, 3.0, 4.0), what
// does not fit, the birth date's century, stable UIDs, damaged files, and the patch of a
// server's vCard.
#include "cardindex/vcard_mapping.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "cardindex/vcard.h"
#include "platform/codepage.h"

namespace quend {
namespace {

// The bytes stay as stored: binary mode keeps the CR LF pairs and text in other character sets. A
// file that can't be opened gives an empty string, which shows up later as a failed read in the
// test.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(QUEND_VCARD_FIXTURES) + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A failed read is not fatal: the text is printed and the test goes on with whatever r holds by
// then.
ImportedCard ReadOne(const std::string& text) {
  ImportedCard r;
  EXPECT_TRUE(CardFromVCardText(text, r)) << text;
  return r;
}

// Card fields hold Windows-1252 while the literals here are UTF-8. Plain ASCII is the same in
// both, so such values are assigned without this.
std::string Ansi(const char* utf8) { return Utf8ToCp1252(utf8); }

// Compares a part of the message, in Windows-1252, so that umlauts in the callers' texts are
// written as byte escapes.
bool HasChange(const ImportedCard& r, const std::string& part) {
  for (const std::string& c : r.changes)
    if (c.find(part) != std::string::npos) return true;
  return false;
}

// A fixed clock makes REV and the choice of the birth century repeatable. The expected dates below
// depend on this day, 2 January 2027.
const ClockTime kNow{2027, 1, 2, 19, 20, 0, 6};

// The institution lines hold a semicolon, a comma and a backslash, the characters vCard gives a
// meaning of its own, so a lost or doubled escape changes the card. Umlauts do the same for the
// change of character set.
CardRecord FullCard() {
  CardRecord c;
  c.institution1 = Ansi("Müller & Söhne; Werkstätten");
  c.institution2 = "Abteilung, Einkauf";
  c.institution3 = "Lager 3\\B";
  c.anrede = "Herrn";
  c.name = Ansi("Müller");
  c.vorname = Ansi("Jürgen");
  c.titel = "Dr.";
  c.amtsbezeichnung = "Einkaufsleiter";
  c.geb = "24.12.60";
  c.postStreet = "Postfach 12 34";
  c.postPlz = "10001";
  c.postOrt = "Berlin";
  c.hausStreet = Ansi("Werkstraße 7");
  c.hausPlz = "10115";
  c.hausOrt = "Berlin";
  c.privatStreet = Ansi("Gartenweg 3");
  c.privatPlz = "14467";
  c.privatOrt = "Potsdam";
  c.land = "Germany";
  c.vorwahlDienst = "030";
  c.telefon1Dienst = "123456";
  c.telefon2Dienst = "123457";
  c.zentrale = "1230";
  c.faxDienst = "123459";
  c.vorwahlPrivat = "0331";
  c.telefon1Privat = "98765";
  c.telefon2Privat = "98766";
  c.faxPrivat = "98767";
  c.mobil1 = "0170 1111111";
  c.mobil2 = "0171 2222222";
  c.email = "j.mueller@example.org";
  return c;
}

// Export and import must cancel out exactly: same card, same note, nothing reported as changed and
// no character replaced. A new card field needs a value in FullCard, or its loss would go
// unnoticed here.
TEST(VCardMappingTest, EveryFieldAndTheNoteComeBackFromOwnExport) {
  struct Case {
    const char* what;
    CardRecord card;
    std::string note;
  };
  CardRecord org;
  org.institution1 = "Stadtwerke Beispiel";
  org.institution2 = "Kundendienst";
  org.land = "Germany";
  CardRecord onlyLand;  // a blank card: Land is "Germany" and nothing else
  onlyLand.land = "Germany";
  CardRecord vorwahlOnly;
  vorwahlOnly.name = "Ohnenummer";
  vorwahlOnly.vorwahlDienst = "089";
  vorwahlOnly.telefon2Dienst = "777";  // the second number alone stays the second
  CardRecord mailOnly;
  mailOnly.email = "nur@example.org";
  CardRecord textBirthday;
  textBirthday.name = "Irgendwann";
  textBirthday.geb = "um 1950";
  CardRecord blanks;  // blanks at the ends of a field are the user's
  blanks.name = "Berg ";
  blanks.vorname = " Anna";
  blanks.privatStreet = "Weg 1\t2 ";
  CardRecord noYear;
  noYear.name = "Jahrlos";
  noYear.geb = "24.12.";
  // The first note has an empty line, escaped characters and the euro sign, which Windows-1252
  // contains, so it must come back without being counted as replaced.
  Case cases[] = {
      {"full", FullCard(), Ansi("Zeile 1\r\nZeile 2; mit, Zeichen \\ und €\r\n\r\nEnde")},
      {"organisation", org, ""},
      {"only Land", onlyLand, ""},
      {"Vorwahl without its first number", vorwahlOnly, ""},
      {"only e-mail", mailOnly, "x"},
      {"birthday as text", textBirthday, ""},
      {"birthday without year", noYear, ""},
      {"blanks at the ends", blanks, ""},
  };
  for (const Case& c : cases) {
    const std::string text = CardToVCard(c.card, c.note, "urn:uuid:x", kNow);
    ImportedCard back = ReadOne(text);
    EXPECT_EQ(back.card, c.card) << c.what << "\n" << text;
    EXPECT_EQ(back.note, c.note) << c.what;
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(back.changes.empty()) << c.what << ": " << back.changes.front();
    EXPECT_EQ(back.replacedCharacters, 0);
  }
}

// The output is UTF-8, so these literals are compared without Ansi. Semicolons between the parts
// of N, ORG and ADR stand bare while one inside a part is escaped. The CR LF around a needle makes
// it match a whole line rather than a piece of a longer one.
TEST(VCardMappingTest, WritesTheMappedPropertiesAsOtherProgramsExpectThem) {
  const std::string text = CardToVCard(FullCard(), "", "urn:uuid:1", kNow);
  for (const char* line : {
           "BEGIN:VCARD\r\nVERSION:4.0\r\n",
           "\r\nFN:Dr. Jürgen Müller\r\n",
           "\r\nN:Müller;Jürgen;;Dr.;\r\n",
           "\r\nX-QUEND-ANREDE:Herrn\r\n",
           "\r\nORG:Müller & Söhne\\; Werkstätten;Abteilung\\, Einkauf;Lager 3\\\\B\r\n",
           "\r\nTITLE:Einkaufsleiter\r\n",
           "\r\nBDAY:19601224\r\n",
           "\r\nADR;TYPE=postal:;;Postfach 12 34;Berlin;;10001;Germany\r\n",
           "\r\nADR;TYPE=work:;;Werkstraße 7;Berlin;;10115;Germany\r\n",
           "\r\nADR;TYPE=home:;;Gartenweg 3;Potsdam;;14467;Germany\r\n",
           "\r\nTEL;TYPE=work,voice;X-QUEND-FELD=telefon1-dienst:030 123456\r\n",
           "\r\nTEL;TYPE=work,fax;X-QUEND-FELD=fax-dienst:030 123459\r\n",
           "\r\nTEL;TYPE=home,voice;X-QUEND-FELD=telefon1-privat:0331 98765\r\n",
           "\r\nTEL;TYPE=cell;X-QUEND-FELD=mobil1:0170 1111111\r\n",
           "\r\nEMAIL:j.mueller@example.org\r\n",
           "\r\nREV:20270102T192000\r\n",
           "\r\nEND:VCARD\r\n",
       })
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  EXPECT_EQ(text.find("KIND"), std::string::npos);

  // With an institution and no person's name, the card becomes an organisation: KIND is written,
  // FN comes from the institution and N is left out.
  CardRecord org;
  org.institution1 = "Stadtwerke Beispiel";
  const std::string orgText = CardToVCard(org, "", "u", kNow);
  EXPECT_NE(orgText.find("\r\nKIND:org\r\nFN:Stadtwerke Beispiel\r\n"), std::string::npos);
  EXPECT_EQ(orgText.find("\r\nN:"), std::string::npos);
}

// A year that would put the birth after kNow's day is moved back a hundred years: 60 gives 2060,
// which is later than 2027, so 1960 is written; 26 gives 2026 and stays. What is not a day of the
// calendar, such as 31.02., goes out unchanged as text.
TEST(VCardMappingTest, BirthYearCenturyByTheDateRuleButNeverInTheFuture) {
  struct Case {
    const char* geb;
    const char* bday;
  } cases[] = {
      {"24.12.60", "BDAY:19601224"},  // the date rule alone would say 2060
      {"01.01.26", "BDAY:20260101"},
      {"02.01.27", "BDAY:20270102"},  // today
      {"03.01.27", "BDAY:19270103"},  // tomorrow: a hundred years ago
      {"15.06.85", "BDAY:19850615"},
      {"29.02.00", "BDAY:20000229"},
      {"24.12.", "BDAY:--1224"},
      {"31.02.60", "BDAY;VALUE=text:31.02.60"},
      {"unbekannt", "BDAY;VALUE=text:unbekannt"},
  };
  for (const Case& c : cases) {
    CardRecord card;
    card.name = "X";
    card.geb = c.geb;
    EXPECT_NE(CardToVCard(card, "", "u", kNow).find(std::string("\r\n") + c.bday + "\r\n"),
              std::string::npos)
        << c.geb;
  }
}

// The same card, note and salt must give the same UID again, and a difference in one of them
// another, even if it is only upper case.
TEST(VCardMappingTest, UidIsAFunctionOfContentAndSalt) {
  CardRecord a = FullCard();
  const std::string uid = CardUid(a, "note", "salz");
  EXPECT_EQ(uid, CardUid(a, "note", "salz"));
  EXPECT_TRUE(uid.starts_with("urn:uuid:"));
  // Nine characters for "urn:uuid:" and 36 for the UUID itself: 32 hex digits and four hyphens.
  EXPECT_EQ(uid.size(), 9u + 36u);
  EXPECT_NE(uid, CardUid(a, "note", "anderes Salz"));
  EXPECT_NE(uid, CardUid(a, "Note", "salz"));
  // The optional number gives a further UID for the same content and salt.
  EXPECT_NE(uid, CardUid(a, "note", "salz", 1));
  CardRecord b = a;
  b.mobil2 = "0171 2222223";
  EXPECT_NE(uid, CardUid(b, "note", "salz"));
  // Field borders count: "ab" + "" is not "a" + "b".
  CardRecord x, y;
  x.name = "ab";
  y.name = "a";
  y.vorname = "b";
  EXPECT_NE(CardUid(x, "", "s"), CardUid(y, "", "s"));
}

// The values are kept as the other program wrote them: +49 is not turned into 0, nor Deutschland
// into Germany.
TEST(VCardMappingTest, FilesOfOtherPrograms) {
  {
    ImportedCard r = ReadOne(Fixture("android21.vcf"));
    EXPECT_EQ(r.card.name, Ansi("Müller"));
    EXPECT_EQ(r.card.vorname, Ansi("Jürgen"));
    EXPECT_EQ(r.card.titel, "Dr.");
    EXPECT_EQ(r.card.mobil1, "+49 170 1234567");
    EXPECT_EQ(r.card.telefon1Dienst, "+49 30 987654");
    EXPECT_EQ(r.card.telefon1Privat, "030 111222");
    EXPECT_EQ(r.card.email, "juergen@example.org");
    EXPECT_EQ(r.card.privatStreet, Ansi("Straße 5"));  // ISO-8859-1, quoted-printable
    EXPECT_EQ(r.card.privatOrt, Ansi("Köln"));
    EXPECT_EQ(r.card.privatPlz, "50667");
    EXPECT_EQ(r.card.land, "Deutschland");
    EXPECT_EQ(r.card.geb, "01.03.61");
    // The card has one e-mail field, so the second address goes to the head of the note with its
    // label, before the file's own note text.
    EXPECT_EQ(r.note, "E-Mail: j.mueller@example.com\r\n"
                      "Erste Zeile\r\nzweite Zeile, die weich umbrochen ist");
    EXPECT_TRUE(HasChange(r, "1 weitere Angabe in der Bemerkung (E-Mail)"));
  }
  {
    ImportedCard r = ReadOne(Fixture("google30.vcf"));
    EXPECT_EQ(r.card.name, "Schmidt");
    EXPECT_EQ(r.card.vorname, "Anna");
    EXPECT_EQ(r.card.institution1, "Beispiel GmbH");
    EXPECT_EQ(r.card.amtsbezeichnung, "Vertriebsleiterin");
    EXPECT_EQ(r.card.hausStreet, Ansi("Hauptstraße 1"));
    EXPECT_EQ(r.card.hausOrt, "Berlin");
    EXPECT_EQ(r.card.mobil1, "0171 5556667");
    EXPECT_EQ(r.card.geb, "14.07.85");
    // The literal is split because a hex escape takes in all hex digits that follow: without the
    // gap, the b and e of "bernommen" would become part of \xFC.
    EXPECT_TRUE(HasChange(r, "nicht \xFC" "bernommen: URL, CATEGORIES"));
  }
  {
    ImportedCard r = ReadOne(Fixture("apple30.vcf"));
    EXPECT_EQ(r.card.name, "Berg");
    EXPECT_EQ(r.card.vorname, Ansi("Zoë"));
    EXPECT_EQ(r.card.titel, "Prof. Dr.");
    EXPECT_EQ(r.card.institution1, Ansi("Universität Beispielstadt"));
    EXPECT_EQ(r.card.institution2, Ansi("Institut für Physik"));
    EXPECT_EQ(r.card.email, "zoe@example.edu");
    EXPECT_EQ(r.card.telefon1Dienst, "+49 89 1234-5");
    EXPECT_EQ(r.card.zentrale, "+49 89 1234-0");
    EXPECT_EQ(r.card.hausOrt, Ansi("München"));
    EXPECT_EQ(r.card.geb, "24.12.");  // Apple's year 1604 means: no year
    // A character that Windows-1252 lacks becomes a question mark; it is counted and reported, so
    // the loss is visible to the user.
    EXPECT_EQ(r.note, "Kaffee ? am Montag\r\nRaum 3, Flur B");
    EXPECT_EQ(r.replacedCharacters, 1);
    EXPECT_TRUE(HasChange(r, "1 Zeichen au\xDF" "erhalb Windows-1252"));
    EXPECT_TRUE(HasChange(r, "PHOTO"));
  }
  {
    ImportedCard r = ReadOne(Fixture("bday40.vcf"));
    EXPECT_EQ(r.card.geb, "24.12.");
    EXPECT_EQ(r.card.telefon1Privat, "+49-40-555");
    EXPECT_EQ(r.card.email, "niko@example.org");
    EXPECT_EQ(r.card.privatOrt, "Hamburg");
    EXPECT_EQ(r.card.land, "");
    // An import that loses nothing must report nothing, or the user would be warned for no reason.
    EXPECT_TRUE(r.changes.empty());
  }
  {
    ImportedCard r = ReadOne(Fixture("org40.vcf"));
    EXPECT_EQ(r.card.name, "");
    EXPECT_EQ(r.card.institution1, "Stadtwerke Beispiel");
    EXPECT_EQ(r.card.institution2, "Kundendienst");
    EXPECT_EQ(r.card.telefon1Dienst, "0800 1234");
    EXPECT_EQ(r.card.hausStreet, "Am Werk 1");
    EXPECT_EQ(r.card.land, "Germany");
  }
}

TEST(VCardMappingTest, WhatDoesNotFitIsCutAndKeptInTheNote) {
  const std::string longName(40, 'N');
  const std::string longNote(990, 'b');
  ImportedCard r = ReadOne("BEGIN:VCARD\r\nVERSION:4.0\r\nN:" + longName +
                           ";Anna;;;\r\nEMAIL:a@x\r\nEMAIL:b@x\r\nEMAIL:c@x\r\nNOTE:" + longNote +
                           "\r\nEND:VCARD\r\n");
  EXPECT_EQ(r.card.name, std::string(25, 'N'));
  EXPECT_EQ(r.note.size(), 1000u);
  EXPECT_TRUE(r.note.starts_with("Name: " + longName + "\r\nE-Mail: b@x\r\nE-Mail: c@x\r\n"));
  EXPECT_TRUE(HasChange(r, "Name auf 25 Zeichen gek\xFCrzt"));
  EXPECT_TRUE(HasChange(r, "2 weitere Angaben in der Bemerkung (E-Mail)"));
  EXPECT_TRUE(HasChange(r, "Bemerkung auf 1000 Zeichen gek\xFCrzt"));

  // A cut between CR and LF takes the CR too.
  ImportedCard crlf = ReadOne("BEGIN:VCARD\r\nVERSION:4.0\r\nN:Z;;;;\r\nNOTE:" +
                              std::string(999, 'z') + "\\nmehr\r\nEND:VCARD\r\n");
  // The thousandth character would be the CR, so the note ends at 999.
  EXPECT_EQ(crlf.note, std::string(999, 'z'));

  // More telephones than fields: the rest goes into the note.
  std::string many = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Viel;;;;\r\n";
  for (int i = 0; i < 4; ++i) many += "TEL;TYPE=CELL:0170 " + std::to_string(i) + "\r\n";
  many += "END:VCARD\r\n";
  ImportedCard m = ReadOne(many);
  EXPECT_EQ(m.card.mobil1, "0170 0");
  EXPECT_EQ(m.card.mobil2, "0170 1");
  // Mobile numbers fill mobil1 and mobil2 in file order. With no note in the file, the moved lines
  // still end in CR LF.
  EXPECT_EQ(m.note, "Telefon: 0170 2\r\nTelefon: 0170 3\r\n");

  // An address of only a country gives the Land and takes none of the three places; parts
  // beyond the seventh join the street.
  ImportedCard land = ReadOne(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Land;;;;\r\nADR;TYPE=work:;;;;;;Germany\r\n"
      "ADR;TYPE=work:;;Weg 1;Ort;;;;Hof 2\r\nEND:VCARD\r\n");
  // "Hof 2" is the eighth part of the address. Had the country alone taken the work place, "Weg 1"
  // would have ended up in another one.
  EXPECT_EQ(land.card.hausStreet, "Weg 1 Hof 2");
  EXPECT_EQ(land.card.privatStreet, "");
  EXPECT_EQ(land.card.land, "Germany");

  // A number written as a URI, even twice over, is the number.
  EXPECT_EQ(ReadOne("BEGIN:VCARD\r\nN:T;;;;\r\nTEL:tel:TEL:123\r\nEND:VCARD\r\n")
                .card.telefon1Privat,
            "123");

  // A year the date rule cannot give back.
  ImportedCard old = ReadOne("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Alt;;;;\r\nBDAY:1875-05-01\r\nEND:VCARD\r\n");
  // Written back, 75 would become 1975, not 1875. The short date is still stored, and the full one
  // is kept in the note.
  EXPECT_EQ(old.card.geb, "01.05.75");
  EXPECT_TRUE(HasChange(old, "Geburtsjahr 1875"));
  EXPECT_EQ(old.note, "Geb.: 1875-05-01\r\n");
}

// Lines count from 1, and 0 means there is no line to name. A missing END is reported at the last
// line read. In the eighth case the open quote swallows the colon, so the line has no value; in
// the ninth the parameter has no name.
TEST(VCardMappingTest, DamagedFilesNameTheLineAndGiveNoCards) {
  struct Case {
    std::string text;
    VCardError error;
    int line;
  } cases[] = {
      {Fixture("damaged.vcf"), VCardError::kBadLine, 4},
      {"", VCardError::kNoCard, 0},
      {"\r\n\r\n", VCardError::kNoCard, 0},
      {"BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", VCardError::kOutsideCard, 1},
      {"\x89PNG\r\n\x1a\n", VCardError::kOutsideCard, 1},
      {"BEGIN:VCARD\r\nFN:a\r\n", VCardError::kMissingEnd, 2},
      {"BEGIN:VCARD\r\nFN:a\r\nEND:VCARD\r\nEND:VCARD\r\n", VCardError::kEndWithoutBegin, 4},
      {"BEGIN:VCARD\r\nFN;X=\"a:b\r\nEND:VCARD\r\n", VCardError::kBadLine, 2},
      {"BEGIN:VCARD\r\nFN;=a:b\r\nEND:VCARD\r\n", VCardError::kBadParameter, 2},
      {"BEGIN:VCARD\r\nFN:ok\r\nEND:VCARD\r\nstray\r\n", VCardError::kOutsideCard, 4},
  };
  for (const Case& c : cases) {
    VCardFile f = ReadVCards(c.text);
    EXPECT_EQ(f.error, c.error) << c.text;
    EXPECT_EQ(f.errorLine, c.line) << c.text;
    // One bad line rejects the whole file: in the last case even the complete card before "stray"
    // is not returned.
    EXPECT_TRUE(f.cards.empty());
  }
  VCardFile f = ReadVCards(Fixture("damaged.vcf"));
  // Message lines are separated by a lone CR. The text is Windows-1252, with German quotation
  // marks around the file name.
  EXPECT_EQ(VCardErrorText("kontakte.vcf", f),
            "Die Datei \x84kontakte.vcf\x93 ist in Zeile 4 besch\xE4" "digt:\r"
            "Die Zeile ist keine vCard-Eigenschaft.\rEs wurde nichts importiert.");
  // A card inside a card (vCard 2.1's AGENT) is skipped, not taken for the outer one's end.
  VCardFile agent = ReadVCards(
      "BEGIN:VCARD\r\nN:A;;;;\r\nAGENT:\r\nBEGIN:VCARD\r\nN:B;;;;\r\nEND:VCARD\r\nEMAIL:a@x\r\n"
      "END:VCARD\r\n");
  ASSERT_TRUE(agent.ok());
  ASSERT_EQ(agent.cards.size(), 1u);
  // The address stands after the inner END, so finding it proves that the outer card was read on
  // to its own end.
  EXPECT_EQ(CardFromVCard(agent.cards[0]).card.email, "a@x");
}

// The patch takes the server's text, replaces the properties whose values the card holds and
// leaves the others as they were, including further e-mails and addresses that found no field. It
// has to make the same choice of first, second and third as the import did.
TEST(VCardMappingTest, PatchReplacesOnlyWhatTheCardMaps) {
  const std::string original =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:server-1\r\nN:Alt;Anna;;;\r\nFN:Anna Alt\r\n"
      "EMAIL;TYPE=HOME:anna@alt.example\r\nEMAIL;TYPE=WORK:anna@work.example\r\n"
      "TEL;TYPE=CELL:0170 1\r\nX-SOCIALPROFILE;TYPE=x:https://example.org/anna\r\n"
      "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ\r\nNOTE:alt\r\nREV:2020-01-01T00:00:00Z\r\n"
      // Four addresses of work: three fill the card's, the fourth stays on the server only.
      // Empty ones hold no place.
      "EMAIL;TYPE=INTERNET:\r\nADR;TYPE=WORK:;;;;;;\r\nTEL;TYPE=CELL:\r\n"
      "ADR;TYPE=WORK:;;Eins;;;;\r\nADR;TYPE=WORK:;;Zwei;;;;\r\nADR;TYPE=WORK:;;Drei;;;;\r\n"
      "ADR;TYPE=WORK:;;Vier;;;;\r\n"
      "END:VCARD\r\n";
  ImportedCard before = ReadOne(original);
  ASSERT_EQ(before.card.email, "anna@alt.example");
  ASSERT_EQ(before.card.mobil1, "0170 1");
  CardRecord card = before.card;
  card.name = "Neu";
  card.mobil1 = "0170 2";
  card.email = "anna@neu.example";
  // Had the empty ADR taken a place, "Eins" would not be the work address and the change below
  // would hit the wrong line.
  ASSERT_EQ(card.hausStreet, "Eins");
  card.hausStreet = "Neu 1";
  // The prefix holds the lines the import moved into the note, here the second e-mail. The patch
  // must take it off again: that address is still a property of its own, and NOTE may hold only
  // "neu".
  std::string note = before.notePrefix + "neu";
  std::string patched;
  ASSERT_TRUE(PatchVCard(original, card, note, kNow, patched));
  for (const char* kept : {"\r\nUID:server-1\r\n", "\r\nEMAIL;TYPE=WORK:anna@work.example\r\n",
                           "\r\nX-SOCIALPROFILE;TYPE=x:https://example.org/anna\r\n",
                           "\r\nPHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ\r\n", "VERSION:3.0\r\n",
                           "\r\nADR;TYPE=WORK:;;Vier;;;;\r\n"})
    EXPECT_NE(patched.find(kept), std::string::npos) << kept << "\n" << patched;
  for (const char* gone : {"N:Alt", "FN:Anna Alt", "0170 1", "NOTE:alt", "REV:2020",
                           "anna@alt.example", "KIND"})
    EXPECT_EQ(patched.find(gone), std::string::npos) << gone << "\n" << patched;
  // The new address is marked as preferred because the kept WORK address must not take the card's
  // only e-mail field at the next read.
  for (const char* added : {"\r\nN:Neu;Anna;;;\r\n", "\r\nFN:Anna Neu\r\n", "0170 2\r\n",
                            "\r\nNOTE:neu\r\n",
                            "\r\nEMAIL;TYPE=pref:anna@neu.example\r\n"})
    EXPECT_NE(patched.find(added), std::string::npos) << added << "\n" << patched;
  // Read again, the patched card is the card.
  ImportedCard again = ReadOne(patched);
  // Reading the result gives the edited card and the same note, prefix included, so repeated
  // patches do not pile up lines.
  EXPECT_EQ(again.card, card);
  EXPECT_EQ(again.note, note);

  // A vCard 2.1 original: its other properties come as plain text, line breaks escaped.
  const std::string old21 =
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Alt;;;;\r\n"
      "X-NOTIZ;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:eins=0D=0Azw=C3=B6lf\r\nEND:VCARD\r\n";
  // The quoted-printable value is decoded, its CR LF becomes the escape \n, and the CHARSET and
  // ENCODING parameters are dropped, since they no longer describe the text.
  ASSERT_TRUE(PatchVCard(old21, ReadOne(old21).card, "", kNow, patched));
  EXPECT_NE(patched.find("\r\nX-NOTIZ:eins\\nzw\xC3\xB6lf\r\n"), std::string::npos) << patched;
  EXPECT_EQ(ReadOne(patched).card.name, "Alt");

  std::string unused;
  // A text that is not a vCard can't be patched, and the caller learns it from the result.
  EXPECT_FALSE(PatchVCard("kein vCard", card, "", kNow, unused));
}

}  // namespace
}  // namespace quend
