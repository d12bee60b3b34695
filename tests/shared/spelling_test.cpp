#include "shared/spelling.h"

#include <gtest/gtest.h>

#include "platform/ansi_text.h"

namespace quend {
namespace {

// Codes from the published rules and their worked examples, one row per word.
TEST(PhoneticCodeTest, PublishedTable) {
  struct Case {
    const char* word;
    const char* code;
  } cases[] = {
      {"Müller-Lüdenscheidt"_ansi, "65752682"},
      {"Breschnew", "17863"},
      {"Wikipedia", "3412"},
      {"Meier", "67"},
      {"Maier", "67"},
      {"Meyer", "67"},
      {"Mayer", "67"},
      {"Mayr", "67"},
      {"Mair", "67"},
      {"Müller"_ansi, "657"},
      {"Mueller", "657"},
      {"Möller"_ansi, "657"},
      {"schmidt", "862"},
      {"Xanthippe", "48621"},
      {"hamburg", "06174"},  // the leading 0 stays, H has no digit
      // An H between two equal digits joins them, as in the stepwise rules.
      {"Mischsprache", "68174"},
      // The neighbours decide: PH, C at the start before H or E, X after a vowel, TZ, ß.
      {"Philipp", "351"},
      {"Christ", "4782"},
      {"Celle", "85"},
      {"Axel", "0485"},
      {"Matz", "68"},
      {"Straße"_ansi, "8278"},
      {"Strasse", "8278"},
      {"", ""},
      {"H", ""},
      {"12", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PhoneticCode(c.word), c.code) << c.word;
}

TEST(FoldSpellingTest, LettersFoldToPlainCapitalsAtBothWidths) {
  struct Case {
    const char* text;
    const char* spelledOut;
    const char* oneLetter;
  } cases[] = {
      {"Müller"_ansi, "MUELLER", "MULLER"},
      {"MÜLLER"_ansi, "MUELLER", "MULLER"},
      {"Straße"_ansi, "STRASSE", "STRASE"},
      {"Ärger Öl"_ansi, "AERGER OEL", "ARGER OL"},
      {"José Çelik Škoda"_ansi, "JOSE CELIK SKODA", "JOSE CELIK SKODA"},
      {"Œuvre Ærø"_ansi, "OEUVRE AERO", "OUVRE ARO"},
      {"Þór ÿ"_ansi, "THOR Y", "TOR Y"},
      // Wildcards, digits and signs stay.
      {"m?ü*-1 & ×"_ansi, "M?UE*-1 & ×"_ansi, "M?U*-1 & ×"_ansi},
  };
  for (const Case& c : cases) {
    std::string wide, narrow;
    const bool two = FoldSpelling(c.text, FoldWidth::kSpelledOut, wide);
    EXPECT_EQ(wide, c.spelledOut) << c.text;
    EXPECT_EQ(FoldSpelling(c.text, FoldWidth::kOneLetter, narrow), two) << c.text;
    EXPECT_EQ(narrow, c.oneLetter) << c.text;
    EXPECT_EQ(two, wide != narrow) << c.text;
  }
}

}  // namespace
}  // namespace quend
