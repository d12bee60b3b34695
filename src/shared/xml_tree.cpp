#include "shared/xml_tree.h"
#include "platform/codepage.h"

#include <map>

namespace quend {

const XmlElement* XmlElement::Child(std::string_view nsUri, std::string_view local) const {
  for (const auto& child : children) {
    if (child->Is(nsUri, local)) return child.get();
  }
  return nullptr;
}

const XmlElement* XmlElement::Find(std::string_view nsUri, std::string_view local) const {
  for (const auto& child : children) {
    if (child->Is(nsUri, local)) return child.get();
    if (const XmlElement* below = child->Find(nsUri, local)) return below;
  }
  return nullptr;
}

std::vector<const XmlElement*> XmlElement::Children(std::string_view nsUri,
                                                    std::string_view local) const {
  std::vector<const XmlElement*> found;
  for (const auto& child : children) {
    if (child->Is(nsUri, local)) found.push_back(child.get());
  }
  return found;
}

std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

constexpr size_t kMaxDepth = 256;  // a deeper tree is no server answer but an attack on the stack

class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  XmlReadResult Read() {
    XmlReadResult result;
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    if (!SkipMisc()) return Fail(result);
    if (pos_ >= s_.size() || s_[pos_] != '<') {
      error_ = "no root element";
      return Fail(result);
    }
    std::vector<std::map<std::string, std::string>> scopes;
    auto root = Element(scopes, 0);
    if (!root || !SkipMisc()) return Fail(result);
    if (pos_ != s_.size()) {
      error_ = "text after the root element";
      return Fail(result);
    }
    result.root = std::move(root);
    return result;
  }

 private:
  XmlReadResult Fail(XmlReadResult& result) {
    result.root.reset();
    result.error = error_.empty() ? "not well-formed" : error_;
    result.error += " at byte " + std::to_string(pos_);
    return std::move(result);
  }

  bool Starts(std::string_view token) const { return s_.substr(pos_, token.size()) == token; }

  void SkipSpace() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' ||
                                s_[pos_] == '\n'))
      ++pos_;
  }

  bool SkipPast(std::string_view token) {
    const size_t at = s_.find(token, pos_);
    if (at == std::string_view::npos) {
      error_ = "unterminated markup";
      return false;
    }
    pos_ = at + token.size();
    return true;
  }

  // Comments, processing instructions and white space around the root.
  bool SkipMisc() {
    for (;;) {
      SkipSpace();
      if (Starts("<?")) {
        if (!SkipPast("?>")) return false;
      } else if (Starts("<!--")) {
        if (!SkipPast("-->")) return false;
      } else if (Starts("<!")) {
        error_ = "DOCTYPE is not accepted";
        return false;
      } else {
        return true;
      }
    }
  }

  static bool NameChar(char c) {
    return c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '/' && c != '>' && c != '=' &&
           c != '<' && c != '"' && c != '\'' && c != '&';
  }

  std::string Name() {
    const size_t start = pos_;
    while (pos_ < s_.size() && NameChar(s_[pos_])) ++pos_;
    return std::string(s_.substr(start, pos_ - start));
  }

  // Text with references resolved, up to the stop character (not consumed).
  bool Text(char stop, std::string& out) {
    while (pos_ < s_.size() && s_[pos_] != stop) {
      const char c = s_[pos_];
      if (c == '<' && stop != '<') {
        error_ = "'<' in an attribute value";
        return false;
      }
      if (c != '&') {
        out += c;
        ++pos_;
        continue;
      }
      const size_t end = s_.find(';', pos_);
      if (end == std::string_view::npos || end - pos_ > 12) {
        error_ = "bad reference";
        return false;
      }
      const std::string_view ref = s_.substr(pos_ + 1, end - pos_ - 1);
      if (ref == "amp") out += '&';
      else if (ref == "lt") out += '<';
      else if (ref == "gt") out += '>';
      else if (ref == "quot") out += '"';
      else if (ref == "apos") out += '\'';
      else if (ref.size() > 1 && ref[0] == '#') {
        uint32_t cp = 0;
        const bool hex = ref[1] == 'x';
        const std::string_view digits = ref.substr(hex ? 2 : 1);
        if (digits.empty()) {
          error_ = "bad character reference";
          return false;
        }
        for (char d : digits) {
          int v = -1;
          if (d >= '0' && d <= '9') v = d - '0';
          else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
          else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
          if (v < 0) {
            error_ = "bad character reference";
            return false;
          }
          cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(v);
          if (cp > 0x10FFFF) {
            error_ = "bad character reference";
            return false;
          }
        }
        if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) {
          error_ = "bad character reference";
          return false;
        }
        AppendUtf8(out, cp);
      } else {
        error_ = "unknown entity";
        return false;
      }
      pos_ = end + 1;
    }
    return true;
  }

  bool Resolve(const std::string& qname, const std::vector<std::map<std::string, std::string>>& scopes,
               bool isAttribute, std::string& ns, std::string& local) {
    const size_t colon = qname.find(':');
    const std::string prefix = colon == std::string::npos ? "" : qname.substr(0, colon);
    local = colon == std::string::npos ? qname : qname.substr(colon + 1);
    if (local.empty()) return false;
    if (prefix.empty() && isAttribute) {
      ns.clear();
      return true;
    }
    if (prefix == "xml") {
      ns = "http://www.w3.org/XML/1998/namespace";
      return true;
    }
    for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) {
      if (auto found = scope->find(prefix); found != scope->end()) {
        ns = found->second;
        return true;
      }
    }
    ns.clear();
    return prefix.empty();  // an undeclared prefix is an error
  }

  std::unique_ptr<XmlElement> Element(std::vector<std::map<std::string, std::string>>& scopes,
                                      size_t depth) {
    if (depth > kMaxDepth) {
      error_ = "too deep";
      return nullptr;
    }
    ++pos_;  // '<'
    const std::string qname = Name();
    if (qname.empty()) {
      error_ = "element without a name";
      return nullptr;
    }
    auto element = std::make_unique<XmlElement>();
    std::map<std::string, std::string> scope;
    bool empty = false;
    for (;;) {
      SkipSpace();
      if (pos_ >= s_.size()) {
        error_ = "unterminated start tag";
        return nullptr;
      }
      if (s_[pos_] == '>') {
        ++pos_;
        break;
      }
      if (Starts("/>")) {
        pos_ += 2;
        empty = true;
        break;
      }
      const std::string attr = Name();
      SkipSpace();
      if (attr.empty() || pos_ >= s_.size() || s_[pos_] != '=') {
        error_ = "bad attribute";
        return nullptr;
      }
      ++pos_;
      SkipSpace();
      if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) {
        error_ = "attribute value without quotes";
        return nullptr;
      }
      const char quote = s_[pos_++];
      std::string value;
      if (!Text(quote, value) || pos_ >= s_.size()) {
        if (error_.empty()) error_ = "unterminated attribute value";
        return nullptr;
      }
      ++pos_;
      if (attr == "xmlns") scope[""] = value;
      else if (attr.rfind("xmlns:", 0) == 0) scope[attr.substr(6)] = value;
      element->attributes.emplace_back(attr, std::move(value));
    }
    scopes.push_back(std::move(scope));
    if (!Resolve(qname, scopes, false, element->ns, element->name)) {
      error_ = "undeclared namespace prefix";
      return nullptr;
    }
    if (!empty && !Content(*element, qname, scopes, depth)) return nullptr;
    scopes.pop_back();
    return element;
  }

  bool Content(XmlElement& element, const std::string& qname,
               std::vector<std::map<std::string, std::string>>& scopes, size_t depth) {
    for (;;) {
      if (pos_ >= s_.size()) {
        error_ = "unterminated element";
        return false;
      }
      if (Starts("</")) {
        pos_ += 2;
        const std::string end = Name();
        SkipSpace();
        if (end != qname || pos_ >= s_.size() || s_[pos_] != '>') {
          error_ = "mismatched end tag";
          return false;
        }
        ++pos_;
        return true;
      }
      if (Starts("<!--")) {
        if (!SkipPast("-->")) return false;
      } else if (Starts("<![CDATA[")) {
        const size_t start = pos_ + 9;
        if (!SkipPast("]]>")) return false;
        element.text.append(s_.substr(start, pos_ - 3 - start));
      } else if (Starts("<?")) {
        if (!SkipPast("?>")) return false;
      } else if (Starts("<!")) {
        error_ = "DOCTYPE is not accepted";
        return false;
      } else if (s_[pos_] == '<') {
        auto child = Element(scopes, depth + 1);
        if (!child) return false;
        element.children.push_back(std::move(child));
      } else if (!Text('<', element.text)) {
        return false;
      }
    }
  }

  std::string_view s_;
  size_t pos_ = 0;
  std::string error_;
};

}  // namespace

XmlReadResult ReadXml(std::string_view text) { return Reader(text).Read(); }

}  // namespace quend
