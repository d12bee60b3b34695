// The line grammar shared by vCard and iCalendar files: unfolding, splitting a line into group,
// name, parameters and value, escaping, folding at 75 octets, QUOTED-PRINTABLE and character sets.
#include "shared/content_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quend {
namespace {

TEST(ContentLinesTest, UnfoldJoinsContinuationsAndKeepsStartLines) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
    // Numbers of the physical lines, counted from 1, on which the logical lines start. Joined and
    // empty lines count too: after "A:1" and its continuation " B" the next one starts at 3. A
    // continuation with nothing before it is dropped but still counted, which puts the "A:1" after
    // it at 2.
    std::vector<int> starts;
  } cases[] = {
      {"A:1\r\n B\r\nC:2\r\n", {"A:1B", "C:2"}, {1, 3}},
      {"A:1\n\tB\n C\nD:2", {"A:1BC", "D:2"}, {1, 4}},       // LF, tab, no final line end
      {"\xEF\xBB\xBF" "A:1\r\n\r\n\r\nB:2\r\n", {"A:1", "B:2"}, {1, 4}},  // BOM, empty lines
      {"A:1\rB:2\r", {"A:1", "B:2"}, {1, 2}},                // old Mac line ends
      // vCard 2.1 soft line breaks: only where the parameters say QUOTED-PRINTABLE.
      {"NOTE;ENCODING=QUOTED-PRINTABLE:ab=\r\ncd=\r\nef\r\nX:1\r\n", {"NOTE;ENCODING=QUOTED-PRINTABLE:abcdef", "X:1"}, {1, 4}},
      {"NOTE;QUOTED-PRINTABLE:ab=\r\n cd\r\n", {"NOTE;QUOTED-PRINTABLE:abcd"}, {1}},
      {"NOTE:a=\r\nX:1\r\n", {"NOTE:a=", "X:1"}, {1, 2}},
      {"NOTE;X=\"QUOTED-PRINTABLE:\":a\r\n", {"NOTE;X=\"QUOTED-PRINTABLE:\":a"}, {1}},
      {" lone continuation\r\nA:1\r\n", {"A:1"}, {2}},
  };
  for (const Case& c : cases) {
    std::vector<UnfoldedLine> got = UnfoldContentLines(c.text);
    ASSERT_EQ(got.size(), c.lines.size()) << c.text;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.lines[i]) << c.text;
      EXPECT_EQ(got[i].line, c.starts[i]) << c.text;
    }
  }
}

TEST(ContentLinesTest, ParsesGroupNameParametersAndValue) {
  ContentLine l;
  // The parameters end at the first colon outside quotes, so the one in "a:b;c,d" is passed over
  // and the one in the phone number stays in the value. Quotes also keep semicolons and commas
  // from splitting.
  ASSERT_EQ(ParseContentLine("item1.tel;type=WORK,voice;X-A=\"a:b;c,d\",e;PREF=1:+49 30 1234:5",
                             l),
            ContentLineError::kNone);
  EXPECT_EQ(l.group, "item1");
  // Line and parameter names are turned to capitals on parsing; parameter values keep their case,
  // which HasParamValue then ignores.
  EXPECT_EQ(l.name, "TEL");
  ASSERT_EQ(l.params.size(), 3u);
  EXPECT_EQ(l.params[0].name, "TYPE");
  EXPECT_EQ(l.params[0].values, (std::vector<std::string>{"WORK", "voice"}));
  EXPECT_EQ(l.params[1].values, (std::vector<std::string>{"a:b;c,d", "e"}));
  EXPECT_EQ(l.value, "+49 30 1234:5");
  EXPECT_TRUE(l.HasParamValue("Type", "work"));
  EXPECT_TRUE(l.HasParamValue("TYPE", "VOICE"));
  EXPECT_FALSE(l.HasParamValue("TYPE", "cell"));
  EXPECT_EQ(l.Param("pref"), "1");
  EXPECT_EQ(l.Param("CHARSET"), "");

  // vCard 2.1: bare types and encodings.
  ASSERT_EQ(ParseContentLine("TEL;WORK;FAX;QUOTED-PRINTABLE;:x", l), ContentLineError::kNone);
  // A bare word becomes a value of TYPE, or of ENCODING if it names an encoding. The empty
  // parameter before the colon is no error.
  EXPECT_TRUE(l.HasParamValue("TYPE", "work"));
  EXPECT_TRUE(l.HasParamValue("TYPE", "fax"));
  EXPECT_EQ(l.Param("ENCODING"), "QUOTED-PRINTABLE");
  EXPECT_EQ(l.value, "x");

  ASSERT_EQ(ParseContentLine("NOTE:", l), ContentLineError::kNone);
  // The same object is parsed into again, so the "x" of the line before must not linger.
  EXPECT_EQ(l.value, "");
}

// An open quote hides the colon after it, so that line counts as having none. A group alone does
// not make a name, and a parameter with "=" needs a name before it.
TEST(ContentLinesTest, RefusesMalformedLines) {
  struct Case {
    const char* text;
    ContentLineError error;
  } cases[] = {
      {"no colon here", ContentLineError::kNoColon},
      {"X;A=\"open:quote", ContentLineError::kNoColon},
      {":value", ContentLineError::kBadName},
      {"grp.:value", ContentLineError::kBadName},
      {"BAD NAME:value", ContentLineError::kBadName},
      {"N\xC3\xA4ME:value", ContentLineError::kBadName},
      {"X;=a:value", ContentLineError::kBadParameter},
      {"X;A B=c:value", ContentLineError::kBadParameter},
  };
  for (const Case& c : cases) {
    ContentLine l;
    EXPECT_EQ(ParseContentLine(c.text, l), c.error) << c.text;
  }
}

TEST(ContentLinesTest, EscapingRoundTripsAndSplitsStructuredValues) {
  struct Case {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"a,b;c\\d", "a\\,b\\;c\\\\d"},
      {"Zeile 1\r\nZeile 2\nZeile 3\rEnde", "Zeile 1\\nZeile 2\\nZeile 3\\nEnde"},
      {"", ""},
  };
  // CRLF, LF and CR all become the same \n, so unescaping cannot tell them apart and gives LF.
  for (const Case& c : cases) EXPECT_EQ(EscapeContentText(c.text), c.escaped);
  // Both \n and \N give a line feed. A backslash before a character that needs no escape, as in
  // \:, or at the very end stays in the text.
  EXPECT_EQ(UnescapeContentText("a\\,b\\;c\\\\d\\nE\\Nf\\:g\\"), "a,b;c\\d\nE\nf\\:g\\");

  // An escaped separator stays in its part and loses the backslash. The four real separators give
  // five parts, empty ones included, so each part keeps its position.
  EXPECT_EQ(SplitContentValue("M\\;ller;Anna;;Dr.;", ';'),
            (std::vector<std::string>{"M;ller", "Anna", "", "Dr.", ""}));
  // The two backslashes are one escaped backslash, so the semicolon does split; looking just at
  // the character before it would get this wrong.
  EXPECT_EQ(SplitContentValue("a\\\\;b", ';'), (std::vector<std::string>{"a\\", "b"}));
  EXPECT_EQ(SplitContentValue("", ';'), (std::vector<std::string>{""}));
  EXPECT_EQ(SplitContentValue("trailing\\", ';'), (std::vector<std::string>{"trailing\\"}));
}

TEST(ContentLinesTest, FoldsAt75OctetsWithoutSplittingACharacter) {
  // Needs a CRLF at the end of the text: without one, find gives npos, e + 2 wraps round to 1 and
  // the loop starts over. That is why the ending is asserted before the call.
  auto physical = [](const std::string& folded) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < folded.size()) {
      size_t e = folded.find("\r\n", pos);
      out.push_back(folded.substr(pos, e - pos));
      pos = e + 2;
    }
    return out;
  };
  struct Case {
    std::string logical;
    // A continuation's size includes its leading blank, which leaves 74 octets for text: 150
    // letters make 75, 1 + 74 and 1 + 1.
    std::vector<size_t> sizes;  // octets of each physical line, without CRLF
  } cases[] = {
      {std::string(75, 'a'), {75}},
      {std::string(76, 'a'), {75, 2}},
      {std::string(75 + 74 + 1, 'a'), {75, 75, 2}},
      // a 2-octet "ä" whose first byte is octet 75: the line breaks before it
      {std::string(74, 'a') + "\xC3\xA4" + "b", {74, 4}},
      // a 3-octet "€" across the fold point, once starting at octet 74, once at 75
      {std::string(73, 'a') + "\xE2\x82\xAC" + "b", {73, 5}},
      {std::string(74, 'a') + "\xE2\x82\xAC", {74, 4}},
      // a 3-octet character ending exactly at octet 75 stays
      {std::string(72, 'a') + "\xE2\x82\xAC" + "b", {75, 2}},
  };
  for (const Case& c : cases) {
    std::string folded = FoldContentLine(c.logical);
    ASSERT_EQ(folded.substr(folded.size() - 2), "\r\n");
    std::vector<std::string> lines = physical(folded);
    ASSERT_EQ(lines.size(), c.sizes.size()) << c.logical;
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].size(), c.sizes[i]) << c.logical << " line " << i;
      EXPECT_LE(lines[i].size(), 75u);
      if (i > 0) {
        ASSERT_EQ(lines[i][0], ' ');
        // a continuation never starts inside a character
        ASSERT_NE(static_cast<unsigned char>(lines[i][1]) & 0xC0, 0x80);
      }
      joined += i ? lines[i].substr(1) : lines[i];
    }
    EXPECT_EQ(joined, c.logical);
    ASSERT_EQ(UnfoldContentLines(folded).size(), 1u);
    EXPECT_EQ(UnfoldContentLines(folded)[0].text, c.logical);
  }
}

TEST(ContentLinesTest, FormatQuotesParameterValuesThatNeedIt) {
  ContentLine l;
  l.group = "item2";
  l.name = "ADR";
  l.params = {{"TYPE", {"work", "postal"}}, {"LABEL", {"Weg 1; Berlin", "x\"y"}}};
  l.value = "a;b";
  // The semicolon makes the quotes necessary. A double quote inside a parameter value goes out as
  // an apostrophe, so that value does not survive the round trip below. The line's own value is
  // written as it stands, without escaping.
  EXPECT_EQ(FormatContentLine(l), "item2.ADR;TYPE=work,postal;LABEL=\"Weg 1; Berlin\",x'y:a;b\r\n");
  ContentLine back;
  ASSERT_EQ(ParseContentLine(UnfoldContentLines(FormatContentLine(l))[0].text, back),
            ContentLineError::kNone);
  EXPECT_EQ(back.params[1].values[0], "Weg 1; Berlin");
}

TEST(ContentLinesTest, QuotedPrintableAndCharsets) {
  struct Case {
    const char* encoded;
    const char* decoded;
  } qp[] = {
      {"M=C3=BCller", "M\xC3\xBCller"},
      {"a=3Db", "a=b"},
      {"soft=\r\nbreak=\nend=", "softbreakend"},
      {"bad=G1 and =4", "bad=G1 and =4"},
      {"lower=c3=bc", "lower\xC3\xBC"},
      {"=0D=0A", "\r\n"},
  };
  // An escape takes exactly two hex digits, so =3Db gives "=" and then "b". A "=" at a line end or
  // at the end of the text vanishes; one followed by anything else stays as it is.
  for (const Case& c : qp) EXPECT_EQ(DecodeQuotedPrintable(c.encoded), c.decoded) << c.encoded;

  struct CharsetCase {
    std::string bytes;
    const char* charset;
    std::string utf8;
    bool known;
  } sets[] = {
      {"M\xFCller \x80", "ISO-8859-1", "M\xC3\xBCller \xE2\x82\xAC", true},
      {"M\xFCller", "windows-1252", "M\xC3\xBCller", true},
      {"M\xC3\xBCller", "utf-8", "M\xC3\xBCller", true},
      {"M\xC3\xBCller", "", "M\xC3\xBCller", true},
      {"bad \xC3 end \xED\xA0\x80", "UTF-8", "bad \xEF\xBF\xBD end \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", true},
      {"\x81\x9A", "CP850", "\xC3\xBC\xC3\x9C", true},  // through iconv
      {"x\xC3\xBC", "NO-SUCH-SET", "x\xC3\xBC", false},
  };
  // Under ISO-8859-1 the byte 0x80 still gives the euro sign, as in windows-1252. In broken UTF-8
  // each bad byte gets its own replacement character, three for \xED\xA0\x80. An unknown set
  // returns false but hands the bytes on unchanged.
  for (const CharsetCase& c : sets) {
    std::string out;
    EXPECT_EQ(DecodeCharset(c.bytes, c.charset, out), c.known) << c.charset;
    EXPECT_EQ(out, c.utf8) << c.charset;
  }
}

TEST(ContentLinesTest, Utf8ToWindows1252CountsWhatItReplaces) {
  struct Case {
    std::string utf8;
    std::string cp1252;
    // Counted per character, not per octet: six octets of CJK text count 2. Since U+FFFD counts as
    // well, characters that DecodeCharset had to replace still show up here.
    int replaced;
  } cases[] = {
      {"M\xC3\xBCller \xE2\x82\xAC", "M\xFCller \x80", 0},
      {"\xE5\x8C\x97\xE4\xBA\xAC", "??", 2},           // two CJK characters
      {"\xF0\x9F\x98\x80!", "?!", 1},                  // an emoji (4 octets)
      {std::string("a\0b", 3), "a?b", 1},              // NUL cannot go into a record field
      {"\xC3", "?", 1},                                // cut-off sequence
      {"\xEF\xBF\xBD", "?", 1},                        // a replacement character is counted too
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(Utf8ToCp1252Counted(c.utf8, out), c.replaced);
    EXPECT_EQ(out, c.cp1252);
  }
}

}  // namespace
}  // namespace quend
