#include "cardindex/vcard.h"

#include <cstdio>

namespace quend {
namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

VCardFile ReadVCards(std::string_view bytes) {
  VCardFile file;
  if (bytes.size() > kVCardFileLimit) {
    file.error = VCardError::kTooLarge;
    return file;
  }
  std::vector<UnfoldedLine> lines = UnfoldContentLines(bytes);
  VCard current;
  int depth = 0;  // a vCard 2.1 AGENT may hold a whole card: its lines are skipped
  auto fail = [&](VCardError e, int line) {
    file.cards.clear();
    file.error = e;
    file.errorLine = line;
    return file;
  };
  for (const UnfoldedLine& u : lines) {
    // Blank-only lines some writers leave between cards.
    if (u.text.find_first_not_of(" \t") == std::string::npos) continue;
    ContentLine l;
    switch (ParseContentLine(u.text, l)) {
      case ContentLineError::kNone: break;
      case ContentLineError::kBadParameter: return fail(VCardError::kBadParameter, u.line);
      default: return fail(depth == 0 ? VCardError::kOutsideCard : VCardError::kBadLine, u.line);
    }
    l.line = u.line;
    const bool isCard = EqualsNoCase(Trimmed(l.value), "VCARD");
    if (l.name == "BEGIN" && isCard) {
      if (depth++ == 0) {
        current = VCard{};
        current.firstLine = u.line;
      }
      continue;
    }
    if (l.name == "END" && isCard) {
      if (depth == 0) return fail(VCardError::kEndWithoutBegin, u.line);
      if (--depth == 0) file.cards.push_back(std::move(current));
      continue;
    }
    if (depth == 0) return fail(VCardError::kOutsideCard, u.line);
    if (depth > 1) continue;
    if (l.name == "VERSION") {
      std::string v = Trimmed(l.value);
      current.version = v == "2.1" ? 21 : v == "4.0" ? 40 : 30;
    }
    current.lines.push_back(std::move(l));
  }
  if (depth > 0) return fail(VCardError::kMissingEnd, lines.empty() ? 1 : lines.back().line);
  if (file.cards.empty()) return fail(VCardError::kNoCard, 0);
  return file;
}

std::string DecodedValue(const ContentLine& line) {
  std::string bytes = line.value;
  const std::string encoding = line.Param("ENCODING");
  if (EqualsNoCase(encoding, "QUOTED-PRINTABLE")) bytes = DecodeQuotedPrintable(bytes);
  std::string utf8;
  DecodeCharset(bytes, line.Param("CHARSET"), utf8);
  return utf8;
}

std::string TextValue(const ContentLine& line) { return UnescapeContentText(DecodedValue(line)); }

std::string VCardErrorText(const std::string& fileName, const VCardFile& file) {
  std::string reason;
  switch (file.error) {
    case VCardError::kNone: return {};
    case VCardError::kNoCard:
      return "Die Datei \x84" + fileName + "\x93 enth\xE4lt keine vCard.";
    case VCardError::kTooLarge:
      return "Die Datei \x84" + fileName + "\x93 ist zu gro\xDF f\xFCr einen Import.";
    case VCardError::kBadLine: reason = "Die Zeile ist keine vCard-Eigenschaft"; break;
    case VCardError::kBadParameter: reason = "Ein Parameter ist unvollst\xE4ndig"; break;
    case VCardError::kOutsideCard: reason = "Text au\xDF" "erhalb einer vCard"; break;
    case VCardError::kEndWithoutBegin: reason = "END:VCARD ohne BEGIN:VCARD"; break;
    case VCardError::kMissingEnd: reason = "Die Datei endet vor END:VCARD"; break;
  }
  return "Die Datei \x84" + fileName + "\x93 ist in Zeile " + std::to_string(file.errorLine) +
         " besch\xE4" "digt:\r" + reason + ".\rEs wurde nichts importiert.";
}

}  // namespace quend
