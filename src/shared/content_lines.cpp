/*
 * Reads and writes the content lines of vCard-like text. For reading, UnfoldContentLines joins
 * physical lines into logical ones and ParseContentLine takes each apart into group, name,
 * parameters and a value it leaves raw. Quoted-printable, character set, separators and escapes of
 * that value are separate steps for the caller, in that order, since the first two work on bytes
 * and the others on text. For writing, FormatContentLine puts a line together and folds it. The
 * functions share no state, and names are compared without regard to ASCII case.
 */
#include "shared/content_lines.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>

#include "platform/codepage.h"

namespace quend {
namespace {

// ASCII only and free of the locale, so the bytes of UTF-8 characters pass unchanged.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string ToUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Upper(c);
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

bool ContainsNoCase(std::string_view hay, std::string_view needle) {
  if (needle.size() > hay.size()) return false;
  for (size_t i = 0; i + needle.size() <= hay.size(); ++i)
    if (EqualsNoCase(hay.substr(i, needle.size()), needle)) return true;
  return false;
}

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// The part of a logical line before its first ':' outside quotes (all of it when none).
std::string_view HeadOf(std::string_view text) {
  // A ':' between quotes does not end the head: X;P="a:b":v has the head X;P="a:b". The callers
  // see that there is no ':' by a head as long as the text.
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    else if (text[i] == ':' && !quoted) return text.substr(0, i);
  }
  return text;
}

// A '=' at the end means a soft break only when the head names QUOTED-PRINTABLE. Base64 padding
// ends in '=' too, and without this check it would swallow the next line. With no ':' yet the '='
// belongs to the head, not to a value.
bool SoftBreakPending(const std::string& logical) {
  if (logical.empty() || logical.back() != '=') return false;
  std::string_view head = HeadOf(logical);
  if (head.size() == logical.size()) return false;
  return ContainsNoCase(head, "QUOTED-PRINTABLE");
}

// One code point from s at i; advances i. Invalid, overlong or surrogate forms give U+FFFD and
// consume one byte, so decoding always moves on.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  size_t len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((c & 0xE0) == 0xC0) {
    // min is the smallest code point that needs this length. The bytes C0 80 decode to 0, which is
    // below 0x80, so the check at the end rejects them as overlong.
    len = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4, cp = c & 0x07, min = 0x10000;
  } else {
    ++i;
    return 0xFFFD;
  }
  // A character cut off by the end of the text costs one byte per step: a final E2 82 gives two
  // U+FFFD.
  if (i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (size_t k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += len;
  return cp;
}

// Valid characters are copied byte for byte and each byte that fits none becomes a U+FFFD of its
// own, so the result is valid UTF-8 for whatever input.
std::string SanitizeUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t start = i;
    char32_t cp = NextCodePoint(s, i);
    if (cp == 0xFFFD && !(i - start == 3 && s.substr(start, 3) == "\xEF\xBF\xBD"))
      AppendUtf8(out, 0xFFFD);
    else
      out.append(s.substr(start, i - start));
  }
  return out;
}

// False only when iconv does not know the charset, with utf8 left as it was. Bad input does not
// fail; it leaves replacement characters in the result.
bool IconvToUtf8(std::string_view bytes, const std::string& charset, std::string& utf8) {
  iconv_t cd = iconv_open("UTF-8", charset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string out;
  std::string in(bytes);
  char* inPtr = in.data();
  size_t inLeft = in.size();
  char buffer[1024];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    if (r == static_cast<size_t>(-1)) {
      // Only the buffer was full: iconv has moved inPtr past what it converted, so the next round
      // goes on from there.
      if (errno == E2BIG) continue;
      // An invalid or cut-off sequence: one replacement character, then go on after it.
      AppendUtf8(out, 0xFFFD);
      ++inPtr;
      --inLeft;
      // Puts the converter back into its initial shift state, so that the broken sequence does not
      // colour what follows.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  // A call without input makes the converter give out what it may still hold back; without it the
  // end of the text could be lost.
  char* outPtr = buffer;
  size_t outLeft = sizeof buffer;
  iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer, static_cast<size_t>(outPtr - buffer));
  iconv_close(cd);
  utf8 = SanitizeUtf8(out);
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Unquoted, these would be read back as syntax: ':' ends the head, ';' the parameter and ',' the
// value.
bool NeedsQuotes(std::string_view v) {
  for (char c : v)
    if (c == ':' || c == ';' || c == ',') return true;
  return false;
}

}  // namespace

// Line ends may be CR LF, LF or CR alone, even mixed. Each logical line carries the 1-based number
// of the physical line it began on; empty lines count too, so the number fits what an editor
// shows.
std::vector<UnfoldedLine> UnfoldContentLines(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<UnfoldedLine> lines;
  int physical = 0;
  bool joinNext = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    std::string_view raw = text.substr(pos, end == std::string_view::npos ? text.size() - pos
                                                                          : end - pos);
    if (end == std::string_view::npos) {
      pos = text.size();
    } else {
      pos = end + 1;
      if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    }
    ++physical;
    // A soft break goes on with the next line whether it is indented or not. Its "=" goes, and one
    // leading blank is taken for folding: "a=" and " b" become "ab".
    if (joinNext && !lines.empty()) {
      lines.back().text.pop_back();  // the soft break's "="
      if (!raw.empty() && (raw[0] == ' ' || raw[0] == '\t')) raw.remove_prefix(1);
      lines.back().text.append(raw);
    } else if (!raw.empty() && (raw[0] == ' ' || raw[0] == '\t') && !lines.empty()) {
      // Just one blank belongs to the fold; a second one is text. "NOTE:ab" and "  cd" become
      // "NOTE:ab cd".
      lines.back().text.append(raw.substr(1));
    } else if (raw.empty() || raw[0] == ' ' || raw[0] == '\t') {
      // An empty line does not close the logical line before it: an indented line after it is
      // still joined there.
      continue;  // empty, or a continuation of nothing
    } else {
      lines.push_back({std::string(raw), physical});
    }
    // The other branches leave at least one line, so back() exists. Asked anew each time, since a
    // joined piece may itself end in a soft break.
    joinNext = SoftBreakPending(lines.back().text);
  }
  return lines;
}

// The first value of the first parameter of that name that has any. An absent parameter and an
// empty value both give an empty string.
std::string ContentLine::Param(std::string_view paramName) const {
  for (const ContentParam& p : params)
    if (EqualsNoCase(p.name, paramName) && !p.values.empty()) return p.values.front();
  return {};
}

// Looks through every parameter of the name, since a type may be repeated: TEL;WORK;VOICE is held
// as two TYPE parameters.
bool ContentLine::HasParamValue(std::string_view paramName, std::string_view value) const {
  for (const ContentParam& p : params) {
    if (!EqualsNoCase(p.name, paramName)) continue;
    for (const std::string& v : p.values)
      if (EqualsNoCase(v, value)) return true;
  }
  return false;
}

// "a.TEL;TYPE=work,voice:123" gives group "a", name "TEL", one parameter TYPE with the values
// "work" and "voice", and value "123". out is cleared first and filled on the way, so after an
// error it holds only a part.
ContentLineError ParseContentLine(std::string_view text, ContentLine& out) {
  out = ContentLine{};
  std::string_view head = HeadOf(text);
  if (head.size() == text.size()) return ContentLineError::kNoColon;
  out.value = std::string(text.substr(head.size() + 1));

  // group.NAME up to the first ';'
  size_t semi = head.find(';');
  std::string_view fullName = head.substr(0, semi);
  // The last dot divides: "a.b.TEL" has the group "a.b", which is why the check of the group lets
  // dots pass.
  size_t dot = fullName.rfind('.');
  std::string_view name = fullName;
  if (dot != std::string_view::npos) {
    out.group = std::string(fullName.substr(0, dot));
    name = fullName.substr(dot + 1);
    for (char c : out.group)
      if (!IsNameChar(c) && c != '.') return ContentLineError::kBadName;
  }
  if (name.empty()) return ContentLineError::kBadName;
  for (char c : name)
    if (!IsNameChar(c)) return ContentLineError::kBadName;
  out.name = ToUpper(name);
  if (semi == std::string_view::npos) return ContentLineError::kNone;

  std::string_view rest = head.substr(semi + 1);
  while (true) {
    // One parameter up to the next ';' outside quotes.
    size_t i = 0;
    bool quoted = false;
    for (; i < rest.size(); ++i) {
      if (rest[i] == '"') quoted = !quoted;
      else if (rest[i] == ';' && !quoted) break;
    }
    if (quoted) return ContentLineError::kBadParameter;
    std::string_view param = rest.substr(0, i);
    size_t eq = param.find('=');
    ContentParam p;
    if (eq == std::string_view::npos) {
      // vCard 2.1 writes bare types ("TEL;WORK;VOICE") and bare encodings.
      if (param.empty()) {
        if (i >= rest.size()) break;  // a trailing ';' before the ':'
        rest = rest.substr(i + 1);
        continue;
      }
      // The upper-case copy only decides the name; the value keeps its spelling. "work" becomes
      // TYPE=work, "base64" becomes ENCODING=base64.
      std::string upper = ToUpper(param);
      bool encoding = upper == "QUOTED-PRINTABLE" || upper == "BASE64" || upper == "8BIT" ||
                      upper == "7BIT" || upper == "B";
      p.name = encoding ? "ENCODING" : "TYPE";
      p.values.emplace_back(param);
    } else {
      std::string_view pname = param.substr(0, eq);
      // Some writers put blanks around the '='.
      while (!pname.empty() && pname.back() == ' ') pname.remove_suffix(1);
      if (pname.empty()) return ContentLineError::kBadParameter;
      for (char c : pname)
        if (!IsNameChar(c)) return ContentLineError::kBadParameter;
      p.name = ToUpper(pname);
      std::string_view values = param.substr(eq + 1);
      std::string current;
      bool inQuotes = false;
      // The quotes are dropped and shield the commas between them: "a,b",c gives the two values
      // a,b and c. Nothing behind the '=' still gives one empty value.
      for (char c : values) {
        if (c == '"') {
          inQuotes = !inQuotes;
        } else if (c == ',' && !inQuotes) {
          p.values.push_back(std::move(current));
          // A moved-from string has no promised content, so it is emptied before the next value.
          current.clear();
        } else {
          current += c;
        }
      }
      p.values.push_back(std::move(current));
    }
    out.params.push_back(std::move(p));
    if (i >= rest.size()) break;
    rest = rest.substr(i + 1);
  }
  return ContentLineError::kNone;
}

// CR LF, CR and LF each become one \n, so a line break in the text cannot break the content line.
// ':' needs no escape in a value, since only the first one outside quotes divides.
std::string EscapeContentText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case ',': out += "\\,"; break;
      case ';': out += "\\;"; break;
      case '\r':
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out += "\\n";
        break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

// Unknown escapes and a lone backslash at the end stay as written. Pairs are taken from the left,
// so two backslashes and an n give a backslash and an n, not a line break.
std::string UnescapeContentText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\' || i + 1 == text.size()) {
      out += c;
      continue;
    }
    char n = text[i + 1];
    if (n == 'n' || n == 'N') {
      out += '\n';
      ++i;
    } else if (n == '\\' || n == ',' || n == ';') {
      out += n;
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// Splits before unescaping, or an escaped separator would divide as well: "a\;b;c" at ';' gives
// "a;b" and "c". An empty value gives one empty part, and "a;" gives two.
std::vector<std::string> SplitContentValue(std::string_view raw, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= raw.size(); ++i) {
    // A backslash as the last character is not skipped as a pair; that would step past the end and
    // lose the last part.
    if (i + 1 < raw.size() && raw[i] == '\\') {
      ++i;
      continue;
    }
    if (i == raw.size() || raw[i] == separator) {
      parts.push_back(UnescapeContentText(raw.substr(start, i - start)));
      start = i + 1;
    }
  }
  return parts;
}

// Counts bytes, without the line end. Later lines start with a blank and so have room for 74: 200
// ASCII bytes become pieces of 75, 74 and 51. Unfolding takes the blank away again.
std::string FoldContentLine(std::string_view logical) {
  constexpr size_t kLimit = 75;
  std::string out;
  out.reserve(logical.size() + logical.size() / 70 * 3 + 2);
  size_t pos = 0;
  bool first = true;
  while (true) {
    size_t room = first ? kLimit : kLimit - 1;
    if (logical.size() - pos <= room) {
      if (!first) out += ' ';
      out.append(logical.substr(pos));
      out += "\r\n";
      return out;
    }
    // More than room bytes are left here, so logical[cut] lies inside the text.
    size_t cut = pos + room;
    // Never between the bytes of one UTF-8 character.
    while (cut > pos && (static_cast<unsigned char>(logical[cut]) & 0xC0) == 0x80) --cut;
    if (cut == pos) cut = pos + room;  // not UTF-8 after all: cut where the limit is
    if (!first) out += ' ';
    out.append(logical.substr(pos, cut - pos));
    out += "\r\n";
    pos = cut;
    first = false;
  }
}

// The value goes out as it stands, so escaping or encoding has to be done before. Bare types come
// back in the long form: a parsed TEL;WORK is written as TEL;TYPE=WORK.
std::string FormatContentLine(const ContentLine& line) {
  std::string logical;
  if (!line.group.empty()) logical += line.group + '.';
  logical += line.name;
  for (const ContentParam& p : line.params) {
    logical += ';';
    logical += p.name;
    logical += '=';
    for (size_t i = 0; i < p.values.size(); ++i) {
      if (i) logical += ',';
      std::string v = p.values[i];
      for (char& c : v)
        if (c == '"') c = '\'';  // a parameter value cannot hold a quote
      if (NeedsQuotes(v)) logical += '"' + v + '"';
      else logical += v;
    }
  }
  logical += ':';
  logical += line.value;
  return FoldContentLine(logical);
}

// Gives bytes, not yet text: "=FC" becomes the byte 0xFC, whose meaning depends on the charset, so
// DecodeCharset comes afterwards. Line breaks behind a '=' are dropped in any of their three
// forms.
std::string DecodeQuotedPrintable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '=') {
      out += c;
      continue;
    }
    if (i + 1 == text.size()) break;  // soft break at the end
    if (text[i + 1] == '\r' || text[i + 1] == '\n') {
      ++i;
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    int hi = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
    int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
    if (hi >= 0 && lo >= 0) {
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      // Not an escape, so just the '=' is kept and the characters behind it are read as usual:
      // "=ZZ" stays "=ZZ".
      out += c;
    }
  }
  return out;
}

// False means that the charset is unknown; utf8 is filled all the same, with the bytes read as
// UTF-8. An empty charset counts as UTF-8.
bool DecodeCharset(std::string_view bytes, std::string_view charset, std::string& utf8) {
  std::string upper = ToUpper(charset);
  if (upper.empty() || upper == "UTF-8" || upper == "UTF8" || upper == "US-ASCII" ||
      upper == "ASCII") {
    utf8 = SanitizeUtf8(bytes);
    return true;
  }
  // ISO-8859-1's 0x80-0x9F are control codes nobody means; the writers that claim it write
  // Windows-1252.
  if (upper == "ISO-8859-1" || upper == "LATIN1" || upper == "WINDOWS-1252" || upper == "CP1252" ||
      upper == "ISO8859-1") {
    utf8 = Cp1252ToUtf8(bytes);
    return true;
  }
  if (IconvToUtf8(bytes, upper, utf8)) return true;
  utf8 = SanitizeUtf8(bytes);
  return false;
}

// Answers how many characters became '?', so a caller can tell a lossy conversion; a '?' already
// in the text is not counted. An invalid byte counts as one character, and NUL is replaced too.
int Utf8ToCp1252Counted(std::string_view utf8, std::string& out) {
  out.clear();
  out.reserve(utf8.size());
  int replaced = 0;
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = NextCodePoint(utf8, i);
    unsigned char b = cp == 0 ? 0 : UnicodeToCp1252(cp);
    if (b == 0) {
      out += '?';
      ++replaced;
    } else {
      out += static_cast<char>(b);
    }
  }
  return replaced;
}

}  // namespace quend
