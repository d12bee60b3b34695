#pragma once
// Small text operations that several books share.
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/counted_string.h"

namespace quend {

// The one key byte of the text scrambler, a constant of every data file: changing it makes every
// stored file unreadable. It is a control character that no text field accepts, so a scrambled
// character is never NUL.
inline constexpr uint8_t kScrambleMask = 0x17;

// a-z, ä, ö, ü to capitals; everything else (ß included) stays.
void UpcaseText(char* text, size_t length);
inline void UpcaseText(std::string& text) {
  UpcaseText(text.data(), text.size());
}
template <size_t N>
void UpcaseText(CountedString<N>& text) {
  UpcaseText(text.data(), text.size());
}

// The decimal number filled on the left to 4 characters (at most 4 characters).
std::string PadNumber(char fill, uint16_t number);

constexpr int kAddressLinePlain = 17;     // without the card number
constexpr int kAddressLineNumbered = 18;  // "0012:" in front
std::string AddressLine(int kind, std::string_view institution1, std::string_view institution2,
                        std::string_view name, std::string_view firstName, uint16_t number);

// Every character (not the length byte) XORed with the mask; applying it twice restores the text.
void ScrambleText(char* text, size_t length);
template <size_t N>
void ScrambleText(CountedString<N>& text) {
  ScrambleText(text.data(), text.size());
}

}  // namespace quend
