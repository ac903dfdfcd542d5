// A check of the HTML pages riftlane-show writes: HTML5 in structure
// (doctype, html with head and body, every element closed in order but the
// void ones), nothing run or fetched, every text and attribute escaped, and
// the inline SVG well formed XML. Gives the page's text as a reader sees it.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "support/xml_reader.h"

struct HtmlCheck {
  std::vector<std::string> faults;
  std::string text;                // the character data outside the SVG, entities replaced
  std::vector<XmlElement> svgs;    // each inline picture, parsed
  std::vector<std::string> order;  // the elements outside the SVG, in document order
};

// Replaces the entities of text; false when an '&' starts none.
inline bool DecodeEntities(const std::string& text, std::string& out) {
  static const std::pair<const char*, char> kNamed[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&#39;", '\''}};
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    bool known = false;
    for (const auto& named : kNamed) {
      std::string e = named.first;
      if (text.compare(i, e.size(), e) == 0) {
        out += named.second;
        i += e.size() - 1;
        known = true;
        break;
      }
    }
    if (!known) return false;
  }
  return true;
}

inline HtmlCheck CheckHtml(const std::string& page) {
  HtmlCheck c;
  const std::string doctype = "<!DOCTYPE html>";
  if (page.compare(0, doctype.size(), doctype) != 0) c.faults.push_back("no doctype first");
  for (const char* banned : {"<script", " src=", "href=", "@import", "<link", "<iframe"})
    if (page.find(banned) != std::string::npos) c.faults.push_back(std::string("holds ") + banned);
  // A url() names only a part of the page itself (the map's arrow heads).
  for (size_t at = page.find("url("); at != std::string::npos; at = page.find("url(", at + 1))
    if (page.compare(at, 5, "url(#") != 0) c.faults.push_back("a url() outside the page");
  static const std::set<std::string> kVoid = {"meta", "br", "hr", "img", "input", "link", "wbr"};
  std::vector<std::string> open;
  size_t at = page.find('>', 0) + 1;
  while (at < page.size()) {
    size_t lt = page.find('<', at);
    std::string data = page.substr(at, (lt == std::string::npos ? page.size() : lt) - at);
    if (data.find('>') != std::string::npos) c.faults.push_back("a bare '>' in text");
    if (!DecodeEntities(data, c.text)) c.faults.push_back("an '&' that starts no entity");
    if (lt == std::string::npos) break;
    if (page.compare(lt, 4, "<svg") == 0) {
      size_t end = page.find("</svg>", lt);
      if (end == std::string::npos) {
        c.faults.push_back("an svg not closed");
        break;
      }
      end += 6;
      XmlElement svg;
      if (!ParseXml(page.substr(lt, end - lt), svg)) c.faults.push_back("an svg that is no XML");
      c.svgs.push_back(svg);
      at = end;
      continue;
    }
    size_t gt = page.find('>', lt);
    if (gt == std::string::npos) {
      c.faults.push_back("a tag not ended");
      break;
    }
    std::string tag = page.substr(lt + 1, gt - lt - 1);
    bool closing = !tag.empty() && tag[0] == '/';
    std::string name =
        tag.substr(closing ? 1 : 0, tag.find_first_of(" />", closing ? 1 : 0) - (closing ? 1 : 0));
    // Attribute values are quoted and hold no raw '<' or stray '&'.
    std::string ignored;
    if (tag.find('<') != std::string::npos || !DecodeEntities(tag, ignored))
      c.faults.push_back("an attribute not escaped in <" + name + ">");
    if (closing) {
      if (open.empty() || open.back() != name) c.faults.push_back("</" + name + "> out of order");
      else open.pop_back();
    } else {
      c.order.push_back(name);
      if (!kVoid.count(name)) open.push_back(name);
    }
    at = gt + 1;
  }
  if (!open.empty()) c.faults.push_back("<" + open.back() + "> not closed");
  std::vector<std::string> top;
  for (const std::string& name : c.order)
    if (name == "html" || name == "head" || name == "body") top.push_back(name);
  if (top != std::vector<std::string>{"html", "head", "body"})
    c.faults.push_back("not html with a head and then a body");
  return c;
}
