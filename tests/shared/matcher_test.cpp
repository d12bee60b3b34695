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

}  // namespace
}  // namespace quend
