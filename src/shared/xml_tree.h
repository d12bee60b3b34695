#pragma once
// A small reader of XML into a tree of elements with their namespaces resolved, enough for the
// answers of a WebDAV server (RFC 4918 multistatus). It reads UTF-8 and keeps text as UTF-8;
// entities and character references are resolved, a DOCTYPE is refused (no outside entities).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quend {

struct XmlElement {
  std::string ns;    // the namespace URI, "" when none
  std::string name;  // the local name
  std::string text;  // the element's own character data, joined
  std::vector<std::pair<std::string, std::string>> attributes;  // as written, prefixes kept
  std::vector<std::unique_ptr<XmlElement>> children;

  bool Is(std::string_view nsUri, std::string_view local) const {
    return ns == nsUri && name == local;
  }
  // The first child of that name; nullptr when none.
  const XmlElement* Child(std::string_view nsUri, std::string_view local) const;
  // The first element of that name at any depth below this one (this one not included).
  const XmlElement* Find(std::string_view nsUri, std::string_view local) const;
  // Every child of that name.
  std::vector<const XmlElement*> Children(std::string_view nsUri, std::string_view local) const;
};

struct XmlReadResult {
  std::unique_ptr<XmlElement> root;  // nullptr when the text is not well-formed
  std::string error;                 // what was wrong, for a log or a test
};

XmlReadResult ReadXml(std::string_view text);

// Text with &, <, > and quotes escaped, for element content and attribute values.
std::string XmlEscape(std::string_view text);

}  // namespace quend
