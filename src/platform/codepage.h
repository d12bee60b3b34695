#pragma once
// Texts inside the program are Windows-1252 bytes; the screen and the file system speak UTF-8.
#include <string>
#include <string_view>

namespace quend {

// Every Windows-1252 byte maps to a character; the five unassigned codes map to U+FFFD.
std::string Cp1252ToUtf8(std::string_view text);
// Characters without a Windows-1252 code become '?'. Returns false when any had to be replaced.
bool Utf8ToCp1252(std::string_view utf8, std::string& out);
std::string Utf8ToCp1252(std::string_view utf8);
// True when the Unicode code point exists in Windows-1252 (what an edit field accepts).
bool IsCp1252Char(char32_t cp);
// Unicode code point of one Windows-1252 byte (0xFFFD for the unassigned ones).
char32_t Cp1252ToUnicode(unsigned char c);
// Windows-1252 byte of a code point, or 0 when there is none.
unsigned char UnicodeToCp1252(char32_t cp);
// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace quend
