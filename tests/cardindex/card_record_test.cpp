/*
 * Pins the byte layout of stored cards and index entries, so that a change to the encoder shows
 * even when the decoder changes with it. The layout tests fill a record, encode it and read the
 * raw bytes at literal offsets through At, then decode them and compare with the record they began
 * with. The other tests cover damaged length bytes, the shortening of birth dates and the passing
 * of an address to a card and back.
 */
#include "cardindex/card_record.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ansi_text.h"
#include "shared/text_ops.h"
#include "support/printers.h"

namespace quend {
namespace {

// A counted string at an offset, as a reader of the format would find it.
std::string At(const uint8_t* bytes, size_t offset, bool scrambled) {
  // The length byte is read as it stands, even in a scrambled field; the mask applies to the text
  // after it.
  std::string s(reinterpret_cast<const char*>(bytes + offset + 1), bytes[offset]);
  if (scrambled)
    for (auto& c : s) c = static_cast<char>(c ^ kScrambleMask);
  return s;
}

TEST(CardRecordTest, FieldsLieAtTheirOffsetsScrambledButLand) {
  CardRecord c;
  c.institution1 = "Stadtwerke";
  c.institution3 = "Abt. 3";
  c.anrede = "Frau";
  c.name = "Berg";
  c.vorname = "Anna";
  c.geb = "24.12.60";
  c.postOrt = "Kiel";
  c.privatStreet = "Weg 1, Hinterhaus";
  c.land = "Dänemark"_ansi;
  c.vorwahlDienst = "0431";
  c.faxPrivat = "12345";
  c.email = "anna@berg.de";
  c.inUse = 1;
  c.noteNumber = 0x1234;
  uint8_t raw[kCardRecordSize] = {};
  EncodeCard(c, raw);

  // A field takes its capacity plus a length byte: institution 1 holds 50 characters, so
  // institution 2 begins at 51 and institution 3 at 102.
  struct Field {
    size_t offset;
    const char* text;
    bool scrambled;
  } fields[] = {
      {0, "Stadtwerke", true},       {102, "Abt. 3", true},
      {153, "Frau", true},           {164, "Berg", true},
      {190, "Anna", true},           {273, "24.12.60", true},
      {380, "Kiel", true},           {538, "Weg 1, Hinterhaus", true},
      {665, "Dänemark"_ansi, false}, {691, "0431", true},
      {843, "12345", true},          {950, "anna@berg.de", true},
  };
  for (const auto& f : fields) {
    EXPECT_EQ(At(raw, f.offset, f.scrambled), f.text) << "offset " << f.offset;
    // The name must not be legible on the disk.
    if (f.scrambled) {
      EXPECT_NE(At(raw, f.offset, false), f.text) << "offset " << f.offset;
    }
  }
  EXPECT_EQ(raw[51], 0);  // empty Institution 2
  EXPECT_EQ(raw[1031], 1);
  // Low byte first: 0x1234 is stored as 0x34, 0x12.
  EXPECT_EQ(raw[1032], 0x34);
  EXPECT_EQ(raw[1033], 0x12);

  EXPECT_EQ(DecodeCard(raw), c);
  // An index entry made from the stored bytes must equal one made from the plain record, so the
  // scrambling has to be undone on that way too.
  EXPECT_EQ(EntryOfStoredCard(raw, 5), EntryOfCard(c, 5));
  CardRecord plain = c;
  EncodeCard(c, raw);
  EXPECT_EQ(c, plain);  // the caller's card stays plain
}

TEST(CardRecordTest, DamagedLengthBytesAreClamped) {
  uint8_t raw[kCardRecordSize];
  // Each length byte now claims 255 characters; decoding must cut this to the field's capacity, or
  // the text would run on into the fields behind it.
  std::fill(raw, raw + kCardRecordSize, 0xFF);
  CardRecord c = DecodeCard(raw);
  EXPECT_EQ(c.institution1.size(), 50u);
  EXPECT_EQ(c.geb.size(), 10u);
  EXPECT_EQ(c.email.size(), 80u);
  EXPECT_EQ(c.noteNumber, 0xFFFF);
}

TEST(CardRecordTest, IndexEntryLayout) {
  CardIndexEntry e;
  e.institution1 = "Stadtwerke";
  e.institution2 = "Abt. 3";
  e.institution3 = "Zimmer 9";
  e.sortName = "Müller"_ansi;
  e.vorname = "Eva";
  e.recordNumber = 0x0102;
  e.inUse = 0;
  e.noteNumber = 7;
  uint8_t raw[kCardIndexEntrySize] = {};
  EncodeEntry(e, raw);
  EXPECT_EQ(At(raw, 0, false), "Stadtwerke");
  EXPECT_EQ(At(raw, 51, false), "Abt. 3");
  EXPECT_EQ(At(raw, 102, false), "Zimmer 9");
  EXPECT_EQ(At(raw, 153, false), "Müller"_ansi);
  EXPECT_EQ(At(raw, 179, false), "Eva");
  EXPECT_EQ(raw[200], 0x02);
  EXPECT_EQ(raw[201], 0x01);
  EXPECT_EQ(raw[202], 0);
  EXPECT_EQ(raw[203], 7);
  EXPECT_EQ(raw[204], 0);
  EXPECT_EQ(DecodeEntry(raw), e);
}

// A date of ten characters loses its seventh and eighth; the shorter ones here stay as they are.
// The rule goes by position, not by meaning: "24.12.1960" loses "19", while "1.1.1960xx" loses
// "60" and becomes "1.1.19xx".
TEST(CardRecordTest, NormaliseBirthDate) {
  struct {
    const char *in, *out;
  } cases[] = {
      {"24.12.1960", "24.12.60"}, {"24.12.60", "24.12.60"}, {"24.12.196", "24.12.196"}, {"", ""},
      {"1.1.1960xx", "1.1.19xx"},
  };
  for (const auto& k : cases) {
    CardRecord c;
    c.geb = k.in;
    NormaliseBirthDate(c);
    EXPECT_EQ(c.geb, k.out) << k.in;
  }
}

TEST(CardRecordTest, TheCardGivesAndTakesItsPrivatAddress) {
  AddressFields a;
  a.institution1 = "Stadtwerke";
  a.institution3 = "Haus B";
  a.anrede = "Frau";
  a.name = "Berg";
  a.vorname = "Ute";
  a.titel = "Dr.";
  a.amtsbezeichnung = "Leiterin";
  a.street = "Hauptstr. 5";
  a.plz = "53111";
  a.ort = "Bonn";
  a.land = "Schweiz";
  CardRecord card;
  card.institution2 = "Abt. 3";  // empty in the address: emptied on the card
  card.geb = "24.12.60";
  card.postStreet = "Postfach 1";
  card.hausOrt = "Köln"_ansi;
  card.telefon1Dienst = "123";
  SetPrivatAddress(card, a);
  EXPECT_EQ(card.privatStreet, "Hauptstr. 5");
  EXPECT_EQ(card.privatPlz, "53111");
  EXPECT_EQ(card.privatOrt, "Bonn");
  EXPECT_EQ(card.institution2, "");
  // The card's own fields beyond the address stay.
  EXPECT_EQ(card.geb, "24.12.60");
  EXPECT_EQ(card.postStreet, "Postfach 1");
  EXPECT_EQ(card.hausOrt, "Köln"_ansi);
  EXPECT_EQ(card.telefon1Dienst, "123");
  EXPECT_EQ(PrivatAddressOf(card), a);
}

}  // namespace
}  // namespace quend
