#include "shared/matcher.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ansi_text.h"

namespace quend {
namespace {

struct WildcardCase {
  const char* pattern;
  const char* text;
  bool match;
};

// WildcardMatch itself compares exactly; MatchField upcases first.
TEST(WildcardMatchTest, Table) {
  const WildcardCase cases[] = {
      {"", "", true},
      {"", "a", false},
      {"a", "", false},
      {"*", "", true},
      {"*", "anything at all", true},
      {"***", "x", true},
      {"Hamburg", "Hamburg", true},
      {"Hamburg", "Hamburger", false},
      {"Hamburger", "Hamburg", false},
      {"Hamburg", "hamburg", false},
      {"Ham*", "Hamburg", true},
      {"Ham*", "Ham", true},
      {"*burg", "Hamburg", true},
      {"*burg", "burg", true},
      // Each try has its own star note: the outer star does not end the inner try early.
      {"*burg", "Hamburger", false},
      {"*burg*", "Hamburger", true},
      {"*ab", "abab", true},   // the first occurrence fails, the second one fits
      {"*aab", "aaab", true},  // the occurrence starts one character further on
      {"*ab*ab", "xabyab", true},
      {"*ab*ab", "xab", false},
      {"A*B*C", "AXBYC", true},
      {"A*B*C", "ABC", true},
      {"A*B*C", "AXBYCZ", false},
      {"M?ller", "Müller"_ansi, true},
      {"M?ller", "M ller", false},  // "?" never stands for a blank
      {"M?ller", "Mller", false},
      {"??", "ab", true},
      {"??", "a", false},
      {"?", "?", true},
      {"?", "*", true},
      {"a*", "a*", true},
      {"*x", "ab*x", true},
      {"*b", "ab", true},     // a segment in the last place
      {"*ab", "xa", false},   // its first character in the last place, the rest beyond the end
      {"*xyz", "xy", false},  // a segment longer than the text
      // "?" right after a star is another star: it may stand for nothing.
      {"*?", "", true},
      {"A*?", "A", true},
      {"A*?B", "AB", true},
      {"*?burg", "burg", true},
      // ... but a "?" before a star still needs its character.
      {"?*", "", false},
      {"A?*", "A", false},
      {"Ham?", "Ham", false},
      {"*a?c", "xxabc", true},
      {"*a?c", "xxa c", false},
      {"Ä*"_ansi, "äpfel"_ansi, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WildcardMatch(c.pattern, c.text), c.match)
        << "'" << c.pattern << "' against '" << c.text << "'";
}

TEST(WildcardMatchTest, ManyStarsAgainstALongTextEndQuickly) {
  // Without remembering the failed tries this takes longer than anyone waits.
  std::string text(250, 'a');
  EXPECT_FALSE(WildcardMatch("*a*a*a*a*a*a*a*a*a*a*a*a*b", text));
  EXPECT_TRUE(WildcardMatch("*a*a*a*a*a*a*a*a*a*a*a*a", text));
}

TEST(SimilarityDistanceTest, Table) {
  struct Case {
    std::string a, b;
    int distance;
  } cases[] = {
      {"Maier", "Meier", 1},
      {"Meier", "Maier", 1},
      {"Mueller", "Meuller", 2},  // a swap: passes 1 and 2, plus one for pass 2
      {"Schmidt", "Meier", 7},    // nothing in common: the longer length
      {"Meier", "Schmidt", 7},
      {"Meier", "Meier", 0},
      {"", "", 0},
      {"", "abc", 3},
      {"ab", "ba", 2},
      {"abc", "bc", 2},       // pass 2 takes both, then counts itself
      {"abx", "yab", 2},      // pass 3 takes both, then counts itself
      {"meier", "Meier", 1},  // case counts
      {"Meierh", "Meier", 1},
      {std::string(300, 'x'), "", 255},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SimilarityDistance(c.a, c.b), c.distance)
        << "'" << c.a << "' against '" << c.b << "'";
}

struct FieldCase {
  EmptyPattern empty;
  MatchMode mode;
  const char* pattern;
  const char* text;
  bool match;
};

TEST(MatchFieldTest, Table) {
  constexpr MatchMode S = MatchMode::kSuchen;
  constexpr MatchMode V = MatchMode::kVergleich;
  constexpr EmptyPattern kAny = EmptyPattern::kMatchesAny;
  constexpr EmptyPattern kPat = EmptyPattern::kIsPattern;
  const FieldCase cases[] = {
      // An empty form field of the card and mail searches stands for any value, in both modes.
      {kAny, S, "", "Meier", true},
      {kAny, S, "", "", true},
      {kAny, V, "", "Meier", true},
      {kAny, V, "", "", true},
      // As a pattern (the calendar's): Suchen finds only empty texts, Vergleich nothing.
      {kPat, S, "", "", true},
      {kPat, S, "", "Meier", false},
      {kPat, V, "", "", false},
      {kPat, V, "", "Meier", false},
      {kPat, S, "", "01.01.96", false},
      {kPat, V, "", "x", false},
      // Suchen: a-z are upcased on both sides, nothing else.
      {kAny, S, "M?ller", "Müller"_ansi, true},
      {kAny, S, "M?ller", "MULLER", true},
      {kAny, S, "M?ller", "M ller", false},
      {kAny, S, "*burg", "Hamburg", true},
      {kAny, S, "*burg", "hamburg", true},
      {kAny, S, "*burg", "Hamburger", false},
      {kAny, S, "Ham*", "Hamburg", true},
      {kAny, S, "Hamburg", "Hamburger", false},
      {kAny, S, "A*B*C", "aXbYc", true},
      {kAny, S, "Ä*"_ansi, "äpfel"_ansi, false},  // Ä* does not find äpfel
      {kAny, S, "ä*"_ansi, "äpfel"_ansi, true},
      {kAny, S, "müller"_ansi, "MüLLER"_ansi, true},
      {kAny, S, "müller"_ansi, "MÜLLER"_ansi, false},
      {kPat, S, "*arzt*", "Zahnarzt Dr. Weber", true},
      // Vergleich: distance below half the record's length, case counts.
      {kAny, V, "Maier", "Meier", true},
      {kAny, V, "Mueller", "Meuller", true},
      {kAny, V, "Schmidt", "Meier", false},
      {kAny, V, "Meier", "", false},
      {kPat, V, "Meier", "", false},
      {kAny, V, "Maie", "Meie", true},  // 1 < 4 div 2
      {kAny, V, "Mai", "Mei", false},   // 1 is not below 3 div 2
      {kAny, V, "Meier", "Meierh", true},
      {kAny, V, "M*", "Meier", false},  // no wildcards in Vergleich
      // An identical text always matches, however short.
      {kAny, V, "A", "A", true},
      {kPat, V, "X", "X", true},
      {kAny, V, "a", "A", false},
      {kAny, V, "A", "B", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchField(c.empty, c.mode, c.pattern, c.text), c.match)
        << (c.empty == kAny ? "empty matches any " : "") << (c.mode == S ? "Suchen" : "Vergleich")
        << " '" << c.pattern << "' against '" << c.text << "'";
  }
}

// "Ähnlich": the folded spellings under the wildcards of Suchen, and for names the sound.
TEST(MatchFieldTest, AehnlichFoldsBothSidesAndNamesSoundAlike) {
  constexpr EmptyPattern kAny = EmptyPattern::kMatchesAny;
  constexpr EmptyPattern kPat = EmptyPattern::kIsPattern;
  struct Case {
    EmptyPattern empty;
    const char* pattern;
    const char* text;
    bool field, name;  // MatchField, MatchName
  };
  const Case cases[] = {
      // Umlauts and ß against their spelled-out pairs, both ways, any case.
      {kAny, "Müller"_ansi, "Mueller", true, true},
      {kAny, "Mueller", "Müller"_ansi, true, true},
      {kAny, "MÜLLER"_ansi, "mueller", true, true},
      {kAny, "müller"_ansi, "MÜLLER"_ansi, true, true},
      {kAny, "Straße"_ansi, "STRASSE", true, true},
      {kAny, "strasse", "Straße"_ansi, true, true},
      {kAny, "Koeln", "KÖLN"_ansi, true, true},
      {kAny, "Ä*"_ansi, "äpfel"_ansi, true, true},
      {kAny, "Mue*", "Müller"_ansi, true, true},
      {kAny, "*ße"_ansi, "Strasse", true, true},
      {kAny, "José"_ansi, "JOSE", true, true},
      // "?" stands for a letter as written, never for a blank; the pattern covers the whole text.
      {kAny, "M?ller", "Müller"_ansi, true, true},
      {kAny, "Stra?e", "Straße"_ansi, true, true},
      {kAny, "M?ller", "Mueller", false, false},
      {kAny, "M?ller", "M ller", false, false},
      {kAny, "Hamburg", "Hamburger", false, false},
      {kAny, "*burg", "HAMBURG", true, true},
      // Other letters are not folded together: that is the sound, and only for names.
      {kAny, "Meier", "Maier", false, true},
      {kAny, "Meier", "Meyer", false, true},
      {kAny, "meier", "MAYR", false, true},
      {kAny, "Meier", "Mair", false, true},
      {kAny, "Müller"_ansi, "Möller"_ansi, false, true},
      {kAny, "Mueller", "Möller"_ansi, false, true},
      {kAny, "Meier", "Müller"_ansi, false, false},
      {kAny, "Meier", "Meierhof", false, false},
      // A pattern with wildcards is matched as it is spelt.
      {kAny, "Mei*", "Mayer", false, false},
      // Word by word, as many words on both sides.
      {kAny, "Hans Meier", "Hanns  Mayer", false, true},
      {kAny, " Meier ", "Mayer", false, true},
      {kAny, "Meier", "Mayer Hans", false, false},
      {kAny, "Hans Meier", "Hans", false, false},
      {kAny, "Meier 2", "Mayer 2", false, true},  // a word without a code by its spelling
      {kAny, "Meier 2", "Mayer 3", false, false},
      {kAny, "H", "A", false, false},  // an empty code is no likeness
      // Empty patterns and texts as in Suchen.
      {kAny, "", "Meier", true, true},
      {kPat, "", "", true, true},
      {kPat, "", "Meier", false, false},
      {kAny, "Meier", "", false, false},
      {kAny, " ", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.pattern + "' against '" + c.text + "'");
    EXPECT_EQ(MatchField(c.empty, MatchMode::kAehnlich, c.pattern, c.text), c.field);
    EXPECT_EQ(MatchName(c.empty, MatchMode::kAehnlich, c.pattern, c.text), c.name);
  }
}

// Suchen and Vergleich stay byte-exact when the field is a name.
TEST(MatchFieldTest, NamesInSuchenAndVergleichMatchAsAnyField) {
  constexpr EmptyPattern kAny = EmptyPattern::kMatchesAny;
  EXPECT_TRUE(MatchName(kAny, MatchMode::kSuchen, "mü*"_ansi, "Müller"_ansi));
  EXPECT_FALSE(MatchName(kAny, MatchMode::kSuchen, "mü*"_ansi, "MÜHLE"_ansi));
  EXPECT_FALSE(MatchName(kAny, MatchMode::kSuchen, "Müller"_ansi, "Mueller"));
  EXPECT_FALSE(MatchName(kAny, MatchMode::kSuchen, "Meier", "Mayer"));
  EXPECT_TRUE(MatchName(kAny, MatchMode::kVergleich, "Meier", "Maier"));
  EXPECT_FALSE(MatchName(kAny, MatchMode::kVergleich, "Meier", "Mayer"));  // distance 2
}

}  // namespace
}  // namespace quend
