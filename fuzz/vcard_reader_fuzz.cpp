// The vCard reader on any bytes: it never crashes, and what it accepts it reads to the end.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cardindex/vcard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const quend::VCardFile file = quend::ReadVCards(bytes);
  if (!file.ok() && !file.cards.empty()) __builtin_trap();
  for (const quend::VCard& card : file.cards)
    for (const quend::ContentLine& line : card.lines) {
      (void)quend::TextValue(line);
      (void)quend::SplitContentValue(quend::DecodedValue(line), ';');
    }
  (void)quend::VCardErrorText("fuzz.vcf", file);
  return 0;
}
