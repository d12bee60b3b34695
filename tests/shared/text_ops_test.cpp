/*
 * Checks the small text helpers: uppercasing in Windows-1252, reversible scrambling, number
 * padding and the address line. Expected values sit in tables, while the two byte operations are
 * also run over whole ranges of byte values. Both work in place and keep the length, whether they
 * get a std::string, a CountedString or a pointer with a length.
 */
#include "shared/text_ops.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ansi_text.h"
#include "support/printers.h"

namespace quend {
namespace {

TEST(TextOpsTest, UpcaseTextLettersAndUmlauts) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"Grüß\x65"_ansi, "GRÜß\x45"_ansi},  // Grüße -> GRÜßE: ß has no capital
      {"äöü"_ansi, "ÄÖÜ"_ansi},
      {"az AZ 09 .,-", "AZ AZ 09 .,-"},
      {"caf\xE9 \xE0 \xF1", "CAF\xE9 \xE0 \xF1"},  // other accented letters stay
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    UpcaseText(text);
    EXPECT_EQ(text, c.want) << c.text;
  }
}

TEST(TextOpsTest, UpcaseTextChangesNoOtherByte) {
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    UpcaseText(&c, 1);
    // Small and capital forms lie 0x20 apart in Windows-1252, for the umlauts too: ä is E4 and Ä
    // is C4. The cast in the check is needed because plain char may be negative from 0x80 up.
    bool changes = (b >= 'a' && b <= 'z') || b == 0xE4 || b == 0xF6 || b == 0xFC;
    EXPECT_EQ(static_cast<unsigned char>(c), changes ? b - 0x20 : b) << "byte " << b;
  }
}

TEST(TextOpsTest, CountedStringOperationsStopAtTheLength) {
  CountedString<8> s("abcdef");
  s.SetLength(3);
  UpcaseText(s);
  ScrambleText(s);
  ScrambleText(s);
  // Raising the length again uncovers the bytes behind the old end. The two scrambles cancel each
  // other, so "abc" shows as "ABC" while "def" must be untouched.
  s.SetLength(6);
  EXPECT_EQ(s, "ABCdef");

  CountedString<8> empty;
  ScrambleText(empty);
  UpcaseText(empty);
  EXPECT_TRUE(empty.empty());
}

TEST(TextOpsTest, PadNumber) {
  struct Case {
    char fill;
    uint16_t number;
    const char* want;
  } cases[] = {
      {'0', 7, "0007"},  {'0', 1234, "1234"},  {'0', 0, "0000"},
      {' ', 42, "  42"}, {'0', 65535, "6553"},  // never more than four characters
  };
  for (const Case& c : cases) EXPECT_EQ(PadNumber(c.fill, c.number), c.want) << c.number;
}

TEST(TextOpsTest, AddressLine) {
  struct Case {
    int kind;
    const char *institution1, *institution2, *name, *firstName;
    uint16_t number;
    const char* want;
  } cases[] = {
      {17, "Stadtwerke", "", "Meier", "Anna", 3, "Meier, Anna [ Stadtwerke ]"},
      {18, "Stadtwerke", "Abt. 3", "", "", 12, "0012:Stadtwerke, Abt. 3"},
      {17, "", "", "", "", 12, ""},
      {18, "", "", "", "", 12, "0012:"},
      {17, "Stadtwerke", "", "", "", 1, "Stadtwerke"},
      {17, "Stadtwerke", "Abt. 3", "Meier", "", 1, "Meier [ Stadtwerke ]"},  // no second line
      {18, "", "Abt. 3", "Meier", "Anna", 7, "0007:Meier, Anna"},
      {17, "", "", "Meier", "", 1, "Meier"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddressLine(c.kind, c.institution1, c.institution2, c.name, c.firstName, c.number),
              c.want)
        << c.want;
  }
}

TEST(TextOpsTest, AddressLineHoldsAtMost255Characters) {
  // Three texts of 200 characters plus the number far exceed the limit. The cut falls at the end,
  // so the prefix "0001:" survives.
  std::string longText(200, 'x');
  std::string line = AddressLine(kAddressLineNumbered, longText, "", longText, longText, 1);
  EXPECT_EQ(line.size(), 255u);
  EXPECT_EQ(line.substr(0, 7), "0001:xx");
}

// The scrambled bytes are what the data files hold; this pins them.
TEST(TextOpsTest, ScrambleTextStoredBytes) {
  CountedString<10> s("Meier");
  // The round trip below would still pass with a different mask, so the stored form is checked on
  // its own here.
  ScrambleText(s);
  EXPECT_EQ(s.size(), 5u);
  EXPECT_EQ(s, "\x5A\x72\x7E\x72\x65");
}

TEST(TextOpsTest, ScrambleTextTwiceRestoresEveryByte) {
  std::string all;
  // Starts at 1, so the text holds each byte value except NUL, 255 in all.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  std::string text = all;
  ScrambleText(text.data(), text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    EXPECT_NE(text[i], all[i]) << i;
    // Only the mask itself, which no field accepts, could turn into NUL.
    if (static_cast<unsigned char>(all[i]) != kScrambleMask) {
      EXPECT_NE(text[i], '\0') << i;
    }
  }
  ScrambleText(text.data(), text.size());
  EXPECT_EQ(text, all);
}

}  // namespace
}  // namespace quend
