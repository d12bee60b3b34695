#pragma once
// The line grammar that vCard and iCalendar files share: physical lines folded with a leading
// blank, each logical line "group.NAME;PARAM=a,"b":value". Reading unfolds and splits; writing
// escapes, joins and folds at 75 octets with CRLF. Texts here are UTF-8; the books hold
// Windows-1252, converted at the edge with Utf8ToCp1252Counted / Cp1252ToUtf8.
#include <string>
#include <string_view>
#include <vector>

namespace quend {

// One logical line after unfolding, with the number of the physical line it starts on (1-based).
struct UnfoldedLine {
  std::string text;
  int line = 0;
};

// Joins folded lines (CRLF, LF or CR line ends; continuation starts with a blank or a tab) and
// drops empty lines and a leading UTF-8 byte-order mark. A line whose parameters name
// QUOTED-PRINTABLE and which ends in "=" (a soft line break) takes the next physical line too,
// as vCard 2.1 writers do.
std::vector<UnfoldedLine> UnfoldContentLines(std::string_view text);

struct ContentParam {
  std::string name;                 // upper case; a bare vCard 2.1 parameter gets TYPE or ENCODING
  std::vector<std::string> values;  // without quotes, as written otherwise
};

struct ContentLine {
  std::string group;  // as written, empty when none
  std::string name;   // upper case
  std::vector<ContentParam> params;
  std::string value;  // raw: still escaped, still encoded
  int line = 0;       // physical line where it starts

  // The first value of a parameter (case-insensitive name), or empty.
  std::string Param(std::string_view paramName) const;
  // True when the parameter has this value among its values (case-insensitive).
  bool HasParamValue(std::string_view paramName, std::string_view value) const;
};

enum class ContentLineError {
  kNone,
  kNoColon,       // no ':' outside quotes
  kBadName,       // empty name or a character outside letters, digits and '-'
  kBadParameter,  // an unclosed quote or an empty parameter name
};

// Splits one unfolded line. On failure out is left partly filled and the error says why.
ContentLineError ParseContentLine(std::string_view text, ContentLine& out);

// Text values: "\" "," ";" and line ends escaped (a CRLF or a lone CR or LF becomes "\n").
std::string EscapeContentText(std::string_view text);
// The inverse: "\n" / "\N" become "\n" (LF), "\\" "\," "\;" their character; any other backslash
// stays as written.
std::string UnescapeContentText(std::string_view text);
// Splits a raw value at unescaped separators (';' for N and ADR, ',' for lists) and unescapes each
// part. An empty value gives one empty part.
std::vector<std::string> SplitContentValue(std::string_view raw, char separator);

// The logical line "group.NAME;P=v:value" (value taken as it is, parameter values quoted when
// they hold ':' ';' or ','), folded at 75 octets without splitting a UTF-8 character, each
// physical line ended with CRLF.
std::string FormatContentLine(const ContentLine& line);
// Folds one logical line (no line end in it) and appends CRLF.
std::string FoldContentLine(std::string_view logical);

// QUOTED-PRINTABLE: "=XX" is the byte XX, a "=" before a line end or at the end is a soft break.
// A "=" that starts no valid pair stays as it is.
std::string DecodeQuotedPrintable(std::string_view text);
// Bytes in the named character set (empty = UTF-8) as UTF-8. UTF-8, US-ASCII, ISO-8859-1 and
// Windows-1252 are known here, others go through iconv. Invalid bytes become U+FFFD; returns
// false when the set is unknown (the bytes are then read as UTF-8).
bool DecodeCharset(std::string_view bytes, std::string_view charset, std::string& utf8);
// UTF-8 to Windows-1252: characters without a code there (and NUL, and invalid bytes) become
// '?'. Returns how many were replaced.
int Utf8ToCp1252Counted(std::string_view utf8, std::string& out);

}  // namespace quend
