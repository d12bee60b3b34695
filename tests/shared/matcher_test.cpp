#include "shared/matcher.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ansi_text.h"
#include "shared/list_state.h"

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
  const char* order;
  MatchMode mode;
  const char* pattern;
  const char* text;
  bool match;
};

TEST(MatchFieldTest, Table) {
  constexpr MatchMode S = MatchMode::kSuchen;
  constexpr MatchMode V = MatchMode::kVergleich;
  const FieldCase cases[] = {
      // An empty form field under "NO" stands for any value, in both modes.
      {"NO", S, "", "Meier", true},
      {"NO", S, "", "", true},
      {"NO", V, "", "Meier", true},
      {"NO", V, "", "", true},
      // Elsewhere it is an ordinary pattern: Suchen finds only empty texts, Vergleich nothing.
      {"string", S, "", "", true},
      {"string", S, "", "Meier", false},
      {"string", V, "", "", false},
      {"string", V, "", "Meier", false},
      {"datum", S, "", "", true},
      {"datum", S, "", "01.01.96", false},
      {"datum", V, "", "x", false},
      {"", S, "", "Meier", false},
      {"", V, "", "", false},
      // Suchen: a-z are upcased on both sides, nothing else.
      {"NO", S, "M?ller", "Müller"_ansi, true},
      {"NO", S, "M?ller", "MULLER", true},
      {"NO", S, "M?ller", "M ller", false},
      {"NO", S, "*burg", "Hamburg", true},
      {"NO", S, "*burg", "hamburg", true},
      {"NO", S, "*burg", "Hamburger", false},
      {"NO", S, "Ham*", "Hamburg", true},
      {"NO", S, "Hamburg", "Hamburger", false},
      {"NO", S, "A*B*C", "aXbYc", true},
      {"NO", S, "Ä*"_ansi, "äpfel"_ansi, false},  // Ä* does not find äpfel
      {"NO", S, "ä*"_ansi, "äpfel"_ansi, true},
      {"NO", S, "müller"_ansi, "MüLLER"_ansi, true},
      {"NO", S, "müller"_ansi, "MÜLLER"_ansi, false},
      {"string", S, "*arzt*", "Zahnarzt Dr. Weber", true},
      // Vergleich: distance below half the record's length, case counts.
      {"NO", V, "Maier", "Meier", true},
      {"NO", V, "Mueller", "Meuller", true},
      {"NO", V, "Schmidt", "Meier", false},
      {"NO", V, "Meier", "", false},
      {"string", V, "Meier", "", false},
      {"NO", V, "Maie", "Meie", true},  // 1 < 4 div 2
      {"NO", V, "Mai", "Mei", false},   // 1 is not below 3 div 2
      {"NO", V, "Meier", "Meierh", true},
      {"NO", V, "M*", "Meier", false},  // no wildcards in Vergleich
      // An identical text always matches, however short.
      {"NO", V, "A", "A", true},
      {"string", V, "X", "X", true},
      {"NO", V, "a", "A", false},
      {"NO", V, "A", "B", false},
  };
  for (const auto& c : cases) {
    ListState lists;
    lists.ListOrder = c.order;
    EXPECT_EQ(MatchField(lists, c.mode, c.pattern, c.text), c.match)
        << "order '" << c.order << "' " << (c.mode == S ? "Suchen" : "Vergleich") << " '"
        << c.pattern << "' against '" << c.text << "'";
  }
}

}  // namespace
}  // namespace quend
