#include "shared/text_ops.h"

namespace quend {

namespace {

constexpr size_t kAddressLineMax = 255;  // what a result-list line holds

}  // namespace

void UpcaseText(char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 'a' && c <= 'z') {
      c = static_cast<unsigned char>(c - 'a' + 'A');
    } else if (c == 0xE4 || c == 0xF6 || c == 0xFC) {  // ä ö ü -> Ä Ö Ü; ß has no capital here
      c = static_cast<unsigned char>(c - 0x20);
    }
    text[i] = static_cast<char>(c);
  }
}

std::string PadNumber(char fill, uint16_t number) {
  std::string digits = std::to_string(number);
  // The field holds four characters; a five-digit number keeps its first four, as the
  // counted field it is stored in would.
  if (digits.size() > 4) digits.resize(4);
  return std::string(4 - digits.size(), fill) + digits;
}

std::string AddressLine(int kind, std::string_view institution1, std::string_view institution2,
                        std::string_view name, std::string_view firstName, uint16_t number) {
  std::string line;
  if (kind == kAddressLineNumbered) line = PadNumber('0', number) + ":";
  if (name.empty()) {
    line += institution1;
    if (!institution2.empty()) {
      line += ", ";
      line += institution2;
    }
  } else {
    line += name;
    if (!firstName.empty()) {
      line += ", ";
      line += firstName;
    }
    if (!institution1.empty()) {
      line += " [ ";
      line += institution1;
      line += " ]";
    }
  }
  if (line.size() > kAddressLineMax) line.resize(kAddressLineMax);
  return line;
}

void ScrambleText(char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(text[i] ^ kScrambleMask);
}

}  // namespace quend
