// The XML reader of server answers: namespaces as WebDAV servers write them, the text forms,
// and malformed or hostile input that must give no tree.
#include "shared/xml_tree.h"

#include <gtest/gtest.h>

namespace quend {
namespace {

// An element without a prefix takes the nearest default namespace: plain gets urn:x, q its own
// urn:y. The prefix D still means DAV: inside q, since only the default is redeclared there.
TEST(XmlTree, ResolvesPrefixedDefaultAndRedeclaredNamespaces) {
  const auto xml = ReadXml(
      "<?xml version=\"1.0\"?>\n<!-- c --><D:multistatus xmlns:D=\"DAV:\" xmlns=\"urn:x\">"
      "<D:response><D:href>/a/</D:href><plain/><q xmlns=\"urn:y\"><D:href/></q></D:response>"
      "</D:multistatus>");
  ASSERT_TRUE(xml.root) << xml.error;
  EXPECT_TRUE(xml.root->Is("DAV:", "multistatus"));
  const XmlElement* response = xml.root->Child("DAV:", "response");
  ASSERT_TRUE(response);
  EXPECT_EQ(response->Child("DAV:", "href")->text, "/a/");
  EXPECT_TRUE(response->Child("urn:x", "plain"));
  EXPECT_TRUE(response->Child("urn:y", "q"));
  // Children looks one level down, so the href inside q is not counted.
  EXPECT_EQ(response->Children("DAV:", "href").size(), 1u);
  EXPECT_TRUE(xml.root->Find("urn:y", "q")->Child("DAV:", "href"));
}

TEST(XmlTree, ResolvesReferencesAndCdata) {
  const auto xml = ReadXml(
      "<a>x &amp; &lt;y&gt; &quot;&apos; &#228;&#x20AC;<![CDATA[<raw> & ]]>z</a>");
  ASSERT_TRUE(xml.root) << xml.error;
  // All pieces join into one text. &#228; becomes the UTF-8 bytes C3 A4 and &#x20AC; becomes E2 82
  // AC, while the CDATA part is taken literally, its bare & included.
  EXPECT_EQ(xml.root->text, "x & <y> \"' \xC3\xA4\xE2\x82\xAC<raw> & z");
}

// Each input must give both a null root and an error text. Among the character references, 0, the
// surrogate D800 and a number beyond the Unicode range are refused.
TEST(XmlTree, MalformedOrHostileInputGivesNoTree) {
  const char* cases[] = {
      "",
      "text only",
      "<a>",
      "<a></b>",
      "<a><b></a></b>",
      "<a x=1/>",
      "<a x=\"1/>",
      "<p:a/>",                      // undeclared prefix
      "<a>&bogus;</a>",
      "<a>&#0;</a>",
      "<a>&#xD800;</a>",
      "<a>&#99999999999;</a>",
      "<a/><b/>",
      "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>",
      "<a><![CDATA[never closed</a>",
      "<a><!-- never closed</a>",
  };
  for (const char* text : cases) {
    const auto xml = ReadXml(text);
    EXPECT_FALSE(xml.root) << text;
    EXPECT_FALSE(xml.error.empty()) << text;
  }
  const std::string deep = std::string(100000, '<') + "a";
  EXPECT_FALSE(ReadXml(deep).root);
  std::string nested;
  // Ten thousand elements opened inside each other, to reach the depth at which a reader that
  // recurses without a limit would run out of stack.
  for (int i = 0; i < 10000; ++i) nested += "<a>";
  EXPECT_FALSE(ReadXml(nested).root);  // no stack overflow on a deep tree
}

TEST(XmlTree, EscapesForElementsAndAttributes) {
  EXPECT_EQ(XmlEscape("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&apos;");
  // Reading the escaped text back must give the original, quotes included.
  EXPECT_EQ(ReadXml("<a>" + XmlEscape("<&>\"'") + "</a>").root->text, "<&>\"'");
}

}  // namespace
}  // namespace quend
