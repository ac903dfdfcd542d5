// The HTML page: the texts the sections print, escaped into blocks that
// keep their lines, and the map's SVG inline.
#include "show/show_html.h"

#include "show/show.h"

std::string Captured(const std::function<void(FILE*)>& print) {
  FILE* file = std::tmpfile();
  if (file == nullptr) return "";
  print(file);
  std::fflush(file);
  std::string text;
  std::rewind(file);
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  std::fclose(file);
  return text;
}

std::string InlineSvg(const std::string& picture) {
  size_t at = picture.find("<svg");
  return at == std::string::npos ? "" : picture.substr(at);
}

// Text of many lines escaped line by line: its line ends kept, any other
// control character shown as \xHH.
static std::string LinesText(const std::string& text) {
  std::string escaped;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    escaped += XmlText(line);
    if (end < text.size()) escaped += '\n';
    at = end + 1;
  }
  return escaped;
}

static const char kStyle[] =
    "body{font-family:sans-serif;margin:1.5em;color:#1a1a1a;background:#fff}"
    "h1{font-size:1.4em}h2{font-size:1.1em;margin-top:1.5em;border-bottom:1px solid #ccc}"
    "pre{font-family:monospace;font-size:0.9em;white-space:pre-wrap;background:#f6f6f8;"
    "padding:0.6em;border-radius:4px}"
    "figure{margin:0}figure svg{display:block;width:100%;height:auto;max-height:95vh}";

void PrintHtmlPage(FILE* out, const std::string& title, const std::vector<HtmlPart>& parts) {
  std::fprintf(out,
               "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
               "<title>%s</title>\n<style>%s</style>\n</head>\n<body>\n<h1>%s</h1>\n",
               XmlText(title).c_str(), kStyle, XmlText(title).c_str());
  for (const HtmlPart& part : parts) {
    std::fprintf(out, "<section>\n<h2>%s</h2>\n", XmlText(part.heading).c_str());
    if (!part.text.empty()) std::fprintf(out, "<pre>%s</pre>\n", LinesText(part.text).c_str());
    // The picture was written escaped by the map itself.
    if (!part.svg.empty()) std::fprintf(out, "<figure>\n%s</figure>\n", part.svg.c_str());
    std::fputs("</section>\n", out);
  }
  std::fputs("</body>\n</html>\n", out);
}
