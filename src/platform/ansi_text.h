#pragma once
// Program texts are written in UTF-8 in the sources, so that "Übersicht" reads and is found as
// "Übersicht", and turned into Windows-1252 bytes at compile time:
//
//   constexpr const char* kCaption = "Quendelhof - Übersicht"_ansi;
//
// A character that Windows-1252 cannot hold, or a broken UTF-8 sequence, stops the build.
#include <array>
#include <cstddef>
#include <cstdint>

namespace quend {
namespace ansi_detail {

template <size_t N>
struct Utf8Literal {
  char bytes[N]{};
  consteval Utf8Literal(const char (&s)[N]) {
    for (size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};

// The characters of 0x80..0x9F, where Windows-1252 differs from Latin-1 (0 = unassigned).
inline constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr unsigned char ToAnsi(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  for (unsigned i = 0; i < 32; ++i)
    if (kHighControls[i] != 0 && kHighControls[i] == cp)
      return static_cast<unsigned char>(0x80 + i);
  throw "character not in Windows-1252";
}

// Decodes one UTF-8 sequence at s[i]; advances i.
template <size_t N>
constexpr char32_t Decode(const Utf8Literal<N>& s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s.bytes[k]); };
  unsigned char b = byte(i);
  if (b < 0x80) {
    ++i;
    return b;
  }
  int more = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (more < 0) throw "broken UTF-8";
  char32_t cp = b & (0x3F >> more);
  for (int k = 1; k <= more; ++k) {
    if (i + k >= N - 1 || (byte(i + k) & 0xC0) != 0x80) throw "broken UTF-8";
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += more + 1;
  return cp;
}

template <size_t N>
constexpr size_t AnsiLength(const Utf8Literal<N>& s) {
  size_t n = 0;
  for (size_t i = 0; i < N - 1; ++n) ToAnsi(Decode(s, i));
  return n;
}

template <Utf8Literal S>
struct AnsiText {
  static constexpr size_t kLength = AnsiLength(S);
  static constexpr std::array<char, kLength + 1> kBytes = [] {
    std::array<char, kLength + 1> out{};
    size_t n = 0;
    for (size_t i = 0; i < sizeof(S.bytes) - 1;) out[n++] = static_cast<char>(ToAnsi(Decode(S, i)));
    return out;
  }();
};

}  // namespace ansi_detail

inline namespace literals {
// A zero-terminated Windows-1252 text with static storage.
template <ansi_detail::Utf8Literal S>
consteval const char* operator""_ansi() {
  return ansi_detail::AnsiText<S>::kBytes.data();
}
}  // namespace literals

}  // namespace quend
