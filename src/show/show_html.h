// --html: one self-contained HTML5 page. The styles are inline, the map is
// inline SVG, there is no script and nothing is fetched; every text taken
// from the files is escaped.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// A part of the page: a heading and either text (shown as written, in a
// block that keeps its lines) or the map's SVG.
struct HtmlPart {
  std::string heading;
  std::string text;
  std::string svg;
};

// What print writes to the stream it is given, as a string.
std::string Captured(const std::function<void(FILE*)>& print);
// The SVG element of a picture as the map prints it, without the XML
// declaration a file of its own begins with.
std::string InlineSvg(const std::string& picture);
void PrintHtmlPage(FILE* out, const std::string& title, const std::vector<HtmlPart>& parts);
