// A small XML reader for the tests of riftlane-show's SVG map: elements with
// their attributes, children and character data, the five named entities
// and numeric character references. A document it takes is well formed as
// far as these go: every element closed in order, attributes quoted and not
// repeated, one root, nothing but blanks after it.
#pragma once

#include <cctype>
#include <map>
#include <string>
#include <vector>

struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::vector<XmlElement> children;
  std::string text;  // the character data directly inside, entities replaced

  bool Has(const std::string& key) const { return attributes.count(key) != 0; }
  const std::string& Attr(const std::string& key) const {
    static const std::string none;
    auto found = attributes.find(key);
    return found == attributes.end() ? none : found->second;
  }
  double Number(const std::string& key) const { return std::stod(Attr(key)); }
  // Every element below this one (not itself), in document order.
  void Walk(std::vector<const XmlElement*>& all) const {
    for (const XmlElement& c : children) {
      all.push_back(&c);
      c.Walk(all);
    }
  }
  const XmlElement* ById(const std::string& id) const {
    std::vector<const XmlElement*> all;
    Walk(all);
    for (const XmlElement* e : all)
      if (e->Attr("id") == id) return e;
    return nullptr;
  }
};

struct XmlReader {
  const std::string& s;
  size_t at = 0;

  void Blanks() {
    while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) at++;
  }
  bool Skip(const char* what) {
    size_t n = std::char_traits<char>::length(what);
    if (s.compare(at, n, what) != 0) return false;
    at += n;
    return true;
  }
  bool Name(std::string& name) {
    size_t start = at;
    while (at < s.size() && (std::isalnum(static_cast<unsigned char>(s[at])) || s[at] == '-' ||
                             s[at] == ':' || s[at] == '_' || s[at] == '.'))
      at++;
    name = s.substr(start, at - start);
    return !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
  }
  // Character data up to stop, with entities replaced; false on a bare < or &.
  bool Data(char stop, std::string& out) {
    while (at < s.size() && s[at] != stop) {
      if (s[at] == '<') return false;
      if (s[at] != '&') {
        out += s[at++];
        continue;
      }
      size_t end = s.find(';', at);
      if (end == std::string::npos) return false;
      std::string entity = s.substr(at + 1, end - at - 1);
      at = end + 1;
      static const std::map<std::string, std::string> named = {
          {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
      if (named.count(entity)) {
        out += named.at(entity);
      } else if (entity.size() > 1 && entity[0] == '#') {
        unsigned long code = entity[1] == 'x' ? std::stoul(entity.substr(2), nullptr, 16)
                                              : std::stoul(entity.substr(1));
        if (code >= 0x80) return false;  // only what these tests need
        out += static_cast<char>(code);
      } else {
        return false;
      }
    }
    return true;
  }
  bool Element(XmlElement& e) {
    if (!Skip("<") || !Name(e.name)) return false;
    for (;;) {
      Blanks();
      if (Skip("/>")) return true;
      if (Skip(">")) break;
      std::string key, value;
      if (!Name(key)) return false;
      Blanks();
      if (!Skip("=")) return false;
      Blanks();
      if (!Skip("\"") || !Data('"', value) || !Skip("\"")) return false;
      if (!e.attributes.emplace(key, value).second) return false;
    }
    for (;;) {
      if (!Data('<', e.text) || at >= s.size()) return false;
      if (Skip("</")) {
        std::string name;
        if (!Name(name) || name != e.name) return false;
        Blanks();
        return Skip(">");
      }
      e.children.emplace_back();
      if (!Element(e.children.back())) return false;
    }
  }
};

// The document's root element; false when the text is no XML document.
inline bool ParseXml(const std::string& text, XmlElement& root) {
  XmlReader r{text};
  if (r.Skip("<?xml")) {
    size_t end = text.find("?>", r.at);
    if (end == std::string::npos) return false;
    r.at = end + 2;
  }
  r.Blanks();
  if (!r.Element(root)) return false;
  r.Blanks();
  return r.at == text.size();
}
