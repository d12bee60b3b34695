#include "shared/matcher.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "shared/spelling.h"

namespace quend {

namespace {

// The work space of the matcher, kept from call to call: a search calls it for every field of
// every record, and after the first records it allocates nothing.
struct Workspace {
  std::string pattern, longText;  // the upper-cased copies
  std::array<char, 256> text;     // the copy of a field's text, which is never longer
  std::string lastPattern;        // the pattern as given: a search passes the same one many times
  std::string longer, shorter;
  // failed[p * (text + 1) + t] == generation: the try at (p, t) failed in this match.
  std::vector<uint32_t> failed;
  uint32_t generation = 0;

  // "Ähnlich": the pattern as given, folded at both widths, whether an umlaut made the widths
  // differ, whether it has wildcards, its words (spelled out) with their phonetic codes; and the
  // field's text folded.
  std::string similarFor, similarWide, similarNarrow;
  bool similarTwo = false, similarWildcards = false;
  std::vector<std::string> similarWords, similarCodes;
  std::string wideText, narrowText, textCode;
};

Workspace& Work() {
  thread_local Workspace w;
  return w;
}

// Only a-z: the umlauts keep their case in a search. Without a table, in byte arithmetic, so
// that the compiler can fold many characters at once.
inline char UpcaseChar(char ch) {
  const uint8_t c = static_cast<uint8_t>(ch);
  const uint8_t lower = static_cast<uint8_t>(static_cast<uint8_t>(c - 'a') < 26 ? 0x20 : 0);
  return static_cast<char>(c - lower);
}

std::string_view Upcase(std::string_view from, char* to) {
  for (size_t i = 0; i < from.size(); ++i) to[i] = UpcaseChar(from[i]);
  return std::string_view(to, from.size());
}

void Upcase(std::string_view from, std::string& to) {
  to.resize(from.size());
  Upcase(from, to.data());
}

// The first place at or after from where segment (never empty) stands in text: the library
// finds the first character, the rest of a segment is short and compared here.
size_t FindSegment(std::string_view text, std::string_view segment, size_t from) {
  const size_t n = segment.size();
  if (n > text.size()) return std::string_view::npos;
  const char* const begin = text.data();
  const char* const last = begin + (text.size() - n);
  for (const char* at = begin + from; at <= last; ++at) {
    at = static_cast<const char*>(std::memchr(at, segment[0], static_cast<size_t>(last - at) + 1));
    if (!at) break;
    size_t k = 1;
    while (k < n && at[k] == segment[k]) ++k;
    if (k == n) return static_cast<size_t>(at - begin);
  }
  return std::string_view::npos;
}

class Wildcard {
 public:
  Wildcard(std::string_view pattern, std::string_view text, Workspace& work)
      : pattern_(pattern), text_(text), work_(work) {}

  // The whole match: the first try is never asked again, so it needs no note.
  bool Match() { return Run(0, 0); }

  bool Try(size_t p, size_t t) {
    // A try depends on nothing but its two positions, so a failed one need not run again; this
    // keeps patterns with many stars from taking exponential time. The notes of a match carry
    // its own generation, so that no match has to clear the notes of the one before.
    if (!noted_) {
      noted_ = true;
      const size_t cells = (pattern_.size() + 1) * (text_.size() + 1);
      if (work_.failed.size() < cells) work_.failed.resize(cells, 0);
      if (++work_.generation == 0) {
        std::fill(work_.failed.begin(), work_.failed.end(), 0);
        work_.generation = 1;
      }
    }
    const size_t key = p * (text_.size() + 1) + t;
    if (work_.failed[key] == work_.generation) return false;
    bool ok = Run(p, t);
    if (!ok) work_.failed[key] = work_.generation;
    return ok;
  }

 private:
  bool Run(size_t p, size_t t) {
    const size_t plen = pattern_.size(), tlen = text_.size();
    while (p < plen && pattern_[p] != '*') {
      if (t >= tlen) return false;
      bool any = pattern_[p] == '?' && text_[t] != ' ';
      if (!any && pattern_[p] != text_[t]) return false;
      ++p;
      ++t;
    }
    // Each try has its own note: a star seen by an outer try says nothing about this one's end.
    bool starRun = false;
    while (p < plen && (pattern_[p] == '*' || pattern_[p] == '?')) {
      ++p;
      starRun = true;
    }
    if (p >= plen) return starRun || t >= tlen;
    size_t end = pattern_.find_first_of("*?", p);
    std::string_view segment =
        pattern_.substr(p, end == std::string_view::npos ? plen - p : end - p);
    for (size_t at = FindSegment(text_, segment, t); at != std::string_view::npos;
         at = FindSegment(text_, segment, at + 1)) {
      if (Try(p, at)) return true;
    }
    return false;
  }

  std::string_view pattern_, text_;
  Workspace& work_;
  bool noted_ = false;
};

void PrepareSimilar(Workspace& w, std::string_view pattern) {
  if (pattern == w.similarFor) return;
  w.similarFor.assign(pattern);
  w.similarTwo = FoldSpelling(pattern, FoldWidth::kSpelledOut, w.similarWide);
  FoldSpelling(pattern, FoldWidth::kOneLetter, w.similarNarrow);
  w.similarWildcards = pattern.find_first_of("*?") != std::string_view::npos;
  w.similarWords.clear();
  w.similarCodes.clear();
  const std::string_view folded = w.similarWide;
  for (size_t at = folded.find_first_not_of(' '); at != std::string_view::npos;) {
    const size_t end = std::min(folded.find(' ', at), folded.size());
    w.similarWords.emplace_back(folded.substr(at, end - at));
    w.similarCodes.emplace_back();
    AppendPhoneticCode(w.similarWords.back(), w.similarCodes.back());
    at = folded.find_first_not_of(' ', end);
  }
}

// The folded pattern against the folded text, at the width of spelled-out umlauts and, where an
// umlaut makes a difference, at one letter each. Leaves the text folded in w.wideText.
bool FoldedMatch(Workspace& w, std::string_view pattern, std::string_view text) {
  PrepareSimilar(w, pattern);
  const bool textTwo = FoldSpelling(text, FoldWidth::kSpelledOut, w.wideText);
  if (Wildcard(w.similarWide, w.wideText, w).Match()) return true;
  if (!w.similarTwo && !textTwo) return false;  // both widths are the same text
  FoldSpelling(text, FoldWidth::kOneLetter, w.narrowText);
  return Wildcard(w.similarNarrow, w.narrowText, w).Match();
}

// Word for word the same spelling or the same non-empty phonetic code, as many words as the
// pattern has (one at least). Needs PrepareSimilar and the text in w.wideText.
bool SoundsAlike(Workspace& w) {
  const std::string_view text = w.wideText;
  size_t k = 0;
  for (size_t at = text.find_first_not_of(' '); at != std::string_view::npos; ++k) {
    const size_t end = std::min(text.find(' ', at), text.size());
    if (k >= w.similarWords.size()) return false;
    const std::string_view word = text.substr(at, end - at);
    if (word != w.similarWords[k]) {
      w.textCode.clear();
      AppendPhoneticCode(word, w.textCode);
      if (w.textCode.empty() || w.textCode != w.similarCodes[k]) return false;
    }
    at = text.find_first_not_of(' ', end);
  }
  return k > 0 && k == w.similarWords.size();
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view text) {
  return Wildcard(pattern, text, Work()).Match();
}

int SimilarityDistance(std::string_view a, std::string_view b) {
  // On equal lengths the pattern is the longer one.
  Workspace& work = Work();
  std::string& l = work.longer;
  std::string& s = work.shorter;
  l.assign(b.size() > a.size() ? b : a);
  s.assign(b.size() > a.size() ? a : b);

  // Pass 1: characters equal at the same place go from both.
  for (size_t i = 0; i < l.size();) {
    if (i < s.size() && l[i] == s[i]) {
      l.erase(i, 1);
      s.erase(i, 1);
    } else {
      ++i;
    }
  }
  // Pass 2: a character of the longer text one place behind its partner.
  bool pass2 = false;
  for (size_t i = 1; i < l.size();) {
    if (i - 1 < s.size() && l[i] == s[i - 1]) {
      l.erase(i, 1);
      s.erase(i - 1, 1);
      pass2 = true;
    } else {
      ++i;
    }
  }
  // Pass 3: a character of the shorter text one place behind its partner.
  bool pass3 = false;
  for (size_t i = 1; i < s.size();) {
    if (i - 1 < l.size() && s[i] == l[i - 1]) {
      l.erase(i - 1, 1);
      s.erase(i, 1);
      pass3 = true;
    } else {
      ++i;
    }
  }
  size_t distance = l.size() + (pass2 ? 1 : 0) + (pass3 ? 1 : 0);
  return static_cast<int>(std::min<size_t>(distance, 255));
}

bool MatchField(EmptyPattern empty, MatchMode mode, std::string_view pattern,
                std::string_view text) {
  if (empty == EmptyPattern::kMatchesAny && pattern.empty()) return true;
  if (mode == MatchMode::kAehnlich) return FoldedMatch(Work(), pattern, text);
  if (mode == MatchMode::kVergleich) {
    if (text.empty()) return false;
    // By the threshold alone a one-character value would never find itself.
    if (pattern == text) return true;
    return static_cast<size_t>(SimilarityDistance(pattern, text)) < text.size() / 2;
  }
  Workspace& work = Work();
  if (pattern != work.lastPattern) {
    work.lastPattern.assign(pattern);
    Upcase(pattern, work.pattern);
  }
  std::string_view upper;
  if (text.size() <= work.text.size()) {
    upper = Upcase(text, work.text.data());
  } else {
    Upcase(text, work.longText);
    upper = work.longText;
  }
  return Wildcard(work.pattern, upper, work).Match();
}

bool MatchName(EmptyPattern empty, MatchMode mode, std::string_view pattern,
               std::string_view text) {
  if (mode != MatchMode::kAehnlich) return MatchField(empty, mode, pattern, text);
  if (empty == EmptyPattern::kMatchesAny && pattern.empty()) return true;
  Workspace& work = Work();
  if (FoldedMatch(work, pattern, text)) return true;
  // A pattern with wildcards says how it is spelt.
  return !work.similarWildcards && SoundsAlike(work);
}

}  // namespace quend
