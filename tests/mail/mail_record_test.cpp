/*
 * Checks the byte layout of a stored mail record in both directions. One test fills every field,
 * encodes the record and compares the bytes with an image built by hand from literal offsets, then
 * decodes those bytes and expects the same record again. The other gives the decoder a length byte
 * larger than its field. Because the offsets are written out here, a field that moves or changes
 * its size shows up as a difference.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mail/mail_record.h"
#include "shared/text_ops.h"
#include "support/printers.h"

namespace quend::test {
namespace {

// A counted string at its offset: the length byte, then the characters, scrambled or plain.
void Put(std::string& bytes, size_t offset, const std::string& text, bool scrambled) {
  // The length byte stays plain even in a scrambled field. Nothing here checks bounds, so offset +
  // 1 + text.size() must not pass the end of bytes.
  bytes[offset] = static_cast<char>(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    bytes[offset + 1 + i] = static_cast<char>(scrambled ? text[i] ^ kScrambleMask : text[i]);
}

TEST(MailRecordTest, EveryFieldLiesAtItsOffsetAndTheNineAreScrambled) {
  MailRecord m;
  m.recordNo = 0x01020304;
  m.kind = kMailOutgoing;
  m.institution1 = "Stadtwerke";
  m.institution2 = "Abt. 3";
  m.institution3 = "Haus B";
  m.anrede = "Herrn";
  m.name = "M\xFCller";  // Müller
  m.vorname = "Hans";
  m.titel = "Dr.";
  m.amtsbezeichnung = "Amtsrat";
  m.street = "Postfach 12";
  m.plz = "12345";
  m.ort = "Hamburg";
  m.land = "Germany";
  m.eingang = "01.03.96";
  m.schreiben = "28.02.96";
  m.antwort = "15.03.96";
  m.fuerVon = "Chef";
  m.vermerk = "eilig";
  m.betreff = "Rechnung";

  // Starting from zeros means the unused tail of each field must also be encoded as zero, in
  // scrambled fields too.
  std::string expected(kMailRecordSize, '\0');
  // Numbers lie low byte first: 0x01020304 becomes 04 03 02 01.
  expected[0] = 0x04, expected[1] = 0x03, expected[2] = 0x02, expected[3] = 0x01;
  expected[4] = 21, expected[5] = 0;
  Put(expected, 6, "Stadtwerke", true);
  Put(expected, 57, "Abt. 3", true);
  Put(expected, 108, "Haus B", true);
  Put(expected, 159, "Herrn", false);
  Put(expected, 170, "M\xFCller", true);
  Put(expected, 196, "Hans", true);
  Put(expected, 217, "Dr.", true);
  Put(expected, 248, "Amtsrat", false);
  Put(expected, 279, "Postfach 12", false);
  Put(expected, 362, "12345", false);
  Put(expected, 375, "Hamburg", false);
  Put(expected, 406, "Germany", false);
  Put(expected, 432, "01.03.96", false);
  Put(expected, 441, "28.02.96", false);
  Put(expected, 450, "15.03.96", false);
  Put(expected, 459, "Chef", true);
  Put(expected, 560, "eilig", true);  // Vermerk before Betreff on the disk
  Put(expected, 661, "Rechnung", true);

  // The buffer is filled with 0x55 so that a byte EncodeMail leaves unwritten differs from the
  // expected zero.
  std::string bytes(kMailRecordSize, '\x55');
  EncodeMail(m, reinterpret_cast<uint8_t*>(bytes.data()));
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(bytes[170], 6) << "the length byte of Müller stays";
  EXPECT_EQ(DecodeMail(reinterpret_cast<const uint8_t*>(bytes.data())), m);
}

TEST(MailRecordTest, ALengthByteBeyondItsFieldIsClamped) {
  std::string bytes(kMailRecordSize, '\0');
  // The name takes bytes 170 to 195, one for the length and 25 for characters. Cut to 25, it ends
  // just before the length byte of vorname at 196, which is zero here.
  bytes[170] = static_cast<char>(200);  // Name holds at most 25
  MailRecord m = DecodeMail(reinterpret_cast<const uint8_t*>(bytes.data()));
  EXPECT_EQ(m.name.size(), 25u);
  EXPECT_TRUE(m.vorname.empty());
}

}  // namespace
}  // namespace quend::test
