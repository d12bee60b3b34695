#include "platform/codepage.h"
#include "platform/ansi_text.h"

#include <gtest/gtest.h>
#include <string>

namespace quend {
namespace {

TEST(CodepageTest, Windows1252RoundTripsThroughUtf8) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  std::string back;
  Utf8ToCp1252(Cp1252ToUtf8(all), back);
  // The five unassigned codes come back as '?'; every other byte as itself.
  for (int c = 1; c < 256; ++c) {
    bool unassigned = c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
    EXPECT_EQ(static_cast<unsigned char>(back[c - 1]), unassigned ? '?' : c) << c;
  }
}

TEST(CodepageTest, KnownCharactersAndReplacements) {
  EXPECT_EQ(Cp1252ToUtf8("Gr\xFC\xDF"
                         "e \x80"),
            "Grüße €");
  std::string out;
  EXPECT_TRUE(Utf8ToCp1252("Bücher „wechseln“", out));
  EXPECT_EQ(out,
            "B\xFC"
            "cher \x84wechseln\x93");
  EXPECT_FALSE(Utf8ToCp1252("Ω ok", out));  // no Greek in Windows-1252
  EXPECT_EQ(out, "? ok");
  EXPECT_FALSE(Utf8ToCp1252("\xC3", out));  // cut sequence
  EXPECT_EQ(out, "?");
  EXPECT_TRUE(IsCp1252Char(U'ä'));
  EXPECT_TRUE(IsCp1252Char(U'€'));
  EXPECT_FALSE(IsCp1252Char(U'Ω'));
}

}  // namespace
}  // namespace quend

// The literal helper writes the same bytes as the run-time codec reads.
TEST(AnsiLiteral, GermanTextsAndTypographicMarks) {
  using namespace quend;
  EXPECT_STREQ("Übersicht"_ansi,
               "\xDC"
               "bersicht");
  EXPECT_STREQ("Straße, Bücher, Größe"_ansi,
               "Stra\xDF"
               "e, B\xFC"
               "cher, Gr\xF6\xDF"
               "e");
  EXPECT_STREQ("„Zitat“ – 5 €"_ansi, "\x84Zitat\x93 \x96 5 \x80");
  EXPECT_STREQ("\rÄnderungen"_ansi, "\r\xC4nderungen");
  EXPECT_EQ(std::string(""_ansi), "");
}
