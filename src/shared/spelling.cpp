#include "shared/spelling.h"

#include <array>
#include <cstdint>

namespace quend {

namespace {

// What a byte folds to: one or two characters (second 0 for one).
struct Folded {
  char first = 0, second = 0;
};
using FoldTable = std::array<Folded, 256>;

constexpr FoldTable MakeFoldTable(bool spelledOut) {
  FoldTable t{};
  for (int c = 0; c < 256; ++c) t[c].first = static_cast<char>(c);
  for (int c = 'a'; c <= 'z'; ++c) t[c].first = static_cast<char>(c - 'a' + 'A');
  auto set = [&](int c, const char* to) {
    t[c].first = to[0];
    t[c].second = spelledOut ? to[1] : 0;
  };
  // The letters of Windows-1252 beyond ASCII, capital and small alike.
  struct Letter {
    int capital, small;
    const char* to;
  };
  constexpr Letter kLetters[] = {
      {0x8A, 0x9A, "S"},  {0x8C, 0x9C, "OE"}, {0x8E, 0x9E, "Z"},  {0x9F, 0xFF, "Y"},
      {0xC0, 0xE0, "A"},  {0xC1, 0xE1, "A"},  {0xC2, 0xE2, "A"},  {0xC3, 0xE3, "A"},
      {0xC4, 0xE4, "AE"}, {0xC5, 0xE5, "A"},  {0xC6, 0xE6, "AE"}, {0xC7, 0xE7, "C"},
      {0xC8, 0xE8, "E"},  {0xC9, 0xE9, "E"},  {0xCA, 0xEA, "E"},  {0xCB, 0xEB, "E"},
      {0xCC, 0xEC, "I"},  {0xCD, 0xED, "I"},  {0xCE, 0xEE, "I"},  {0xCF, 0xEF, "I"},
      {0xD0, 0xF0, "D"},  {0xD1, 0xF1, "N"},  {0xD2, 0xF2, "O"},  {0xD3, 0xF3, "O"},
      {0xD4, 0xF4, "O"},  {0xD5, 0xF5, "O"},  {0xD6, 0xF6, "OE"}, {0xD8, 0xF8, "O"},
      {0xD9, 0xF9, "U"},  {0xDA, 0xFA, "U"},  {0xDB, 0xFB, "U"},  {0xDC, 0xFC, "UE"},
      {0xDD, 0xFD, "Y"},  {0xDE, 0xFE, "TH"},
  };
  for (const Letter& l : kLetters) {
    set(l.capital, l.to);
    set(l.small, l.to);
  }
  set(0xDF, "SS");  // ß has no capital of its own
  return t;
}

constexpr FoldTable kSpelledOut = MakeFoldTable(true);
constexpr FoldTable kOneLetter = MakeFoldTable(false);

constexpr bool In(char c, std::string_view set) {
  return c != 0 && set.find(c) != std::string_view::npos;
}

// The digits of a letter (A-Z) by its neighbours in the word; H has none.
const char* LetterDigits(char c, char prev, char next, bool first) {
  if (In(c, "AEIJOUY")) return "0";
  if (c == 'B') return "1";
  if (c == 'P') return next == 'H' ? "3" : "1";
  if (In(c, "DT")) return In(next, "CSZ") ? "8" : "2";
  if (In(c, "FVW")) return "3";
  if (In(c, "GKQ")) return "4";
  if (c == 'C') {
    if (first) return In(next, "AHKLOQRUX") ? "4" : "8";
    return In(next, "AHKOQUX") && !In(prev, "SZ") ? "4" : "8";
  }
  if (c == 'X') return In(prev, "CKQ") ? "8" : "48";
  if (c == 'L') return "5";
  if (In(c, "MN")) return "6";
  if (c == 'R') return "7";
  if (In(c, "SZ")) return "8";
  return "";
}

}  // namespace

bool FoldSpelling(std::string_view text, FoldWidth width, std::string& folded) {
  const FoldTable& table = width == FoldWidth::kSpelledOut ? kSpelledOut : kOneLetter;
  folded.resize(2 * text.size());
  char* out = folded.data();
  bool two = false;
  for (char ch : text) {
    const Folded& f = table[static_cast<uint8_t>(ch)];
    *out++ = f.first;
    // Whether the widths differ here, whichever width is asked for.
    two |= kSpelledOut[static_cast<uint8_t>(ch)].second != 0;
    if (f.second) *out++ = f.second;
  }
  folded.resize(static_cast<size_t>(out - folded.data()));
  return two;
}

std::string FoldSpelling(std::string_view text) {
  std::string folded;
  FoldSpelling(text, FoldWidth::kSpelledOut, folded);
  return folded;
}

void AppendPhoneticCode(std::string_view folded, std::string& code) {
  // The letters alone: the rules look at a letter's neighbours, H included.
  char letters[512];
  size_t n = 0;
  for (char c : folded)
    if (c >= 'A' && c <= 'Z' && n < sizeof letters) letters[n++] = c;

  const size_t start = code.size();
  char last = 0;  // the last digit of the sequence with its runs made one
  for (size_t i = 0; i < n; ++i) {
    const char* digits = LetterDigits(letters[i], i > 0 ? letters[i - 1] : 0,
                                      i + 1 < n ? letters[i + 1] : 0, i == 0);
    for (const char* d = digits; *d; ++d) {
      // An H adds no digit, so the digits on either side of it meet here.
      if (*d == last) continue;
      last = *d;
      if (*d == '0' && code.size() != start) continue;
      code.push_back(*d);
    }
  }
}

std::string PhoneticCode(std::string_view word) {
  std::string code;
  AppendPhoneticCode(FoldSpelling(word), code);
  return code;
}

}  // namespace quend
