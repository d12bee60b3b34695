#pragma once
// A counted string of capacity N: one length byte and N character bytes, Windows-1252. It never
// reads a length beyond its capacity and never holds more than its capacity.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quend {

template <size_t N>
class CountedString {
  static_assert(N >= 1 && N <= 255, "a counted string holds 1 to 255 characters");

 public:
  static constexpr size_t kCapacity = N;
  static constexpr size_t kBytes = N + 1;  // size on disk

  constexpr CountedString() { chars_.fill(0); }
  CountedString(std::string_view text) : CountedString() { Assign(text); }  // NOLINT: implicit

  // Cuts the text at the capacity.
  void Assign(std::string_view text) {
    length_ = static_cast<uint8_t>(std::min(text.size(), N));
    std::memcpy(chars_.data(), text.data(), length_);
    std::fill(chars_.begin() + length_, chars_.end(), 0);
  }
  CountedString& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  // Empties the text; the characters behind the length byte stay as they are.
  void Clear() { length_ = 0; }
  void SetLength(size_t n) { length_ = static_cast<uint8_t>(std::min(n, N)); }

  size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  std::string_view view() const { return {chars_.data(), length_}; }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }  // NOLINT: implicit
  char& operator[](size_t i) { return chars_[i]; }
  char operator[](size_t i) const { return chars_[i]; }
  char* data() { return chars_.data(); }
  const char* data() const { return chars_.data(); }

  // Field codec at a fixed offset: kBytes bytes.
  void Encode(uint8_t* out) const {
    out[0] = length_;
    std::memcpy(out + 1, chars_.data(), N);
  }
  static CountedString Decode(const uint8_t* in) {
    CountedString s;
    s.length_ = static_cast<uint8_t>(std::min<size_t>(in[0], N));  // never trust the disk
    std::memcpy(s.chars_.data(), in + 1, N);
    return s;
  }

  friend bool operator==(const CountedString& a, const CountedString& b) {
    return a.view() == b.view();
  }
  friend bool operator==(const CountedString& a, std::string_view b) { return a.view() == b; }

 private:
  uint8_t length_ = 0;
  std::array<char, N> chars_;
};

using DateText = CountedString<8>;
using TimeText = CountedString<5>;

}  // namespace quend
