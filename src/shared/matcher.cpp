#include "shared/matcher.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace quend {

namespace {

// Only a-z: the umlauts keep their case in a search. A field's text (at most 255 characters)
// stays on the stack: a search calls this for every field of every record.
class UpcaseAscii {
 public:
  explicit UpcaseAscii(std::string_view s) {
    char* out =
        s.size() <= inline_.size() ? inline_.data() : (long_.resize(s.size()), long_.data());
    for (size_t i = 0; i < s.size(); ++i) {
      char c = s[i];
      out[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    text_ = std::string_view(out, s.size());
  }
  operator std::string_view() const { return text_; }  // NOLINT: implicit

 private:
  std::array<char, 255> inline_;
  std::string long_;
  std::string_view text_;
};

class Wildcard {
 public:
  Wildcard(std::string_view pattern, std::string_view text) : pattern_(pattern), text_(text) {}

  // The whole match: the first try is never asked again, so it needs no note.
  bool Match() { return Run(0, 0); }

  bool Try(size_t p, size_t t) {
    // A try depends on nothing but its two positions, so a failed one need not run again; this
    // keeps patterns with many stars from taking exponential time. The notes are made at the
    // first failed try: most texts need none.
    size_t key = p * (text_.size() + 1) + t;
    if (!failed_.empty() && failed_[key]) return false;
    bool ok = Run(p, t);
    if (!ok) {
      if (failed_.empty()) failed_.assign((pattern_.size() + 1) * (text_.size() + 1), false);
      failed_[key] = true;
    }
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
    for (size_t at = text_.find(segment, t); at != std::string_view::npos;
         at = text_.find(segment, at + 1)) {
      if (Try(p, at)) return true;
    }
    return false;
  }

  std::string_view pattern_, text_;
  std::vector<bool> failed_;
};

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view text) {
  return Wildcard(pattern, text).Match();
}

int SimilarityDistance(std::string_view a, std::string_view b) {
  // On equal lengths the pattern is the longer one.
  std::string l(b.size() > a.size() ? b : a);
  std::string s(b.size() > a.size() ? a : b);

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

bool MatchField(const ListState& lists, MatchMode mode, std::string_view pattern,
                std::string_view text) {
  if (lists.ListOrder == "NO" && pattern.empty()) return true;
  if (mode == MatchMode::kVergleich) {
    if (text.empty()) return false;
    // By the threshold alone a one-character value would never find itself.
    if (pattern == text) return true;
    return static_cast<size_t>(SimilarityDistance(pattern, text)) < text.size() / 2;
  }
  return WildcardMatch(UpcaseAscii(pattern), UpcaseAscii(text));
}

}  // namespace quend
