#pragma once
// vCard files (RFC 6350 4.0, and 3.0 and 2.1 as other programs write them) as lists of content
// lines: reading splits a file into cards and decodes values; the card index's mapping of its
// fields is vcard_mapping.h. Texts here are UTF-8.
#include <string>
#include <string_view>
#include <vector>

#include "shared/content_lines.h"

namespace quend {

struct VCard {
  int version = 30;  // 21, 30 or 40; a card without VERSION reads as 3.0
  int firstLine = 0;
  std::vector<ContentLine> lines;  // between BEGIN and END, VERSION included
};

enum class VCardError {
  kNone,
  kNoCard,         // the file holds no vCard at all
  kBadLine,        // a line without ':' or with a bad name
  kBadParameter,   // an unclosed quote or an empty parameter name
  kOutsideCard,    // text that belongs to no vCard
  kEndWithoutBegin,
  kMissingEnd,     // the file ends inside a vCard
  kTooLarge,       // more than the reader takes at once
};

struct VCardFile {
  std::vector<VCard> cards;
  VCardError error = VCardError::kNone;
  int errorLine = 0;  // where the fault is (1-based); 0 for kNoCard
  bool ok() const { return error == VCardError::kNone; }
};

// The largest file the reader takes: far above 5000 cards with notes and photos.
inline constexpr size_t kVCardFileLimit = 64u << 20;

// Reads every card of a file. A fault anywhere gives no cards at all: an import takes a file
// whole or not.
VCardFile ReadVCards(std::string_view bytes);

// The value of a line as UTF-8 text: QUOTED-PRINTABLE and CHARSET decoded (vCard 2.1), still
// escaped. Structured values are split from it with SplitContentValue.
std::string DecodedValue(const ContentLine& line);
// The decoded, unescaped text of a single-valued text property.
std::string TextValue(const ContentLine& line);

// The German description of a fault, with the file name (Windows-1252) and the line.
std::string VCardErrorText(const std::string& fileName, const VCardFile& file);

}  // namespace quend
