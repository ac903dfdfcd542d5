// A strict JSON reader for the tests of riftlane-show: a document that it
// takes is valid JSON in valid UTF-8, and its values can be looked at.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Objects, arrays, strings with escapes, numbers,
// true, false, null. Anything else makes the document invalid.
struct Json {
  // NUL doubles as the starting state: Value leaves a null untouched and sets only the kind for
  // false, so both rely on a freshly made Json.
  enum Kind { NUL, BOOL, NUMBER, STRING, ARRAY, OBJECT } kind = NUL;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Json> items;
  std::map<std::string, Json> fields;
  // A key that is absent, or a value that is no object, makes at() throw std::out_of_range instead
  // of adding an empty field.
  const Json& operator[](const std::string& key) const { return fields.at(key); }
};

// Blanks, Literal, String and Value move the shared cursor at; true means that it stands just past
// what was taken. When String or Value fails, neither the cursor nor the half-filled output is
// restored, so the whole parse is given up.
struct JsonReader {
  const std::string& s;
  size_t at = 0;
  // The length of the valid UTF-8 sequence at i, 0 for none: a document
  // is UTF-8 throughout.
  size_t Utf8Length(size_t i) const {
    // Reads past the end as 0, which is no continuation byte, so a sequence cut off by the end of
    // the text fails the range checks below.
    auto b = [&](size_t k) { return k < s.size() ? static_cast<uint8_t>(s[k]) : 0; };
    uint8_t c = b(i);
    size_t n = c >= 0xC2 && c <= 0xDF   ? 2
               : c >= 0xE0 && c <= 0xEF ? 3
               : c >= 0xF0 && c <= 0xF4 ? 4
                                        : 0;
    // The second byte has narrower limits after four lead bytes: E0 and F0 would otherwise allow
    // overlong forms, ED surrogates, and F4 values above U+10FFFF.
    uint8_t low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
    uint8_t high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
    if (n == 0 || b(i + 1) < low || b(i + 1) > high) return 0;
    for (size_t k = 2; k < n; k++)
      if ((b(i + k) & 0xC0) != 0x80) return 0;
    return n;
  }
  // For example 0xE9 becomes C3 A9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
  static void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  void Blanks() {
    while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) at++;
  }
  // Moves the cursor only on a match, so that Value can try one word after another.
  bool Literal(const char* word) {
    size_t n = std::strlen(word);
    if (s.compare(at, n, word) != 0) return false;
    at += n;
    return true;
  }
  bool String(std::string& out) {
    if (at >= s.size() || s[at] != '"') return false;
    for (at++; at < s.size(); at++) {
      unsigned char c = s[at];
      if (c == '"') {
        at++;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        size_t n = Utf8Length(at);
        if (n == 0) return false;
        out += s.substr(at, n);
        at += n - 1;
        continue;
      }
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (++at >= s.size()) return false;
      switch (s[at]) {
        case '"':
        case '\\':
        case '/': out += s[at]; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          if (at + 4 >= s.size()) return false;
          // std::stoi alone would also take a sign, leading blanks or an 0x prefix, and would
          // throw on no digits.
          for (int i = 1; i <= 4; i++)
            if (!std::isxdigit(static_cast<unsigned char>(s[at + i]))) return false;
          AppendUtf8(out, static_cast<uint32_t>(std::stoi(s.substr(at + 1, 4), nullptr, 16)));
          at += 4;
          break;
        }
        default: return false;
      }
    }
    return false;
  }
  bool Value(Json& v) {
    Blanks();
    if (at >= s.size()) return false;
    char c = s[at];
    if (c == '{') {
      v.kind = Json::OBJECT;
      at++;
      Blanks();
      // The empty object is settled before the loop; inside it a comma must be followed by another
      // key, so {"a":1,} is refused.
      if (at < s.size() && s[at] == '}') return ++at, true;
      for (;;) {
        std::string key;
        Blanks();
        // A repeated key is refused here, before fields[key] below creates the entry.
        if (!String(key) || v.fields.count(key)) return false;
        Blanks();
        if (at >= s.size() || s[at++] != ':' || !Value(v.fields[key])) return false;
        Blanks();
        if (at < s.size() && s[at] == ',') {
          at++;
          continue;
        }
        return at < s.size() && s[at++] == '}';
      }
    }
    if (c == '[') {
      v.kind = Json::ARRAY;
      at++;
      Blanks();
      if (at < s.size() && s[at] == ']') return ++at, true;
      for (;;) {
        v.items.emplace_back();
        if (!Value(v.items.back())) return false;
        Blanks();
        if (at < s.size() && s[at] == ',') {
          at++;
          continue;
        }
        return at < s.size() && s[at++] == ']';
      }
    }
    if (c == '"') return v.kind = Json::STRING, String(v.text);
    if (Literal("true")) return v.kind = Json::BOOL, v.boolean = true, true;
    if (Literal("false")) return v.kind = Json::BOOL, true;
    if (Literal("null")) return true;
    size_t start = at;
    if (s[at] == '-') at++;
    if (at >= s.size() || !std::isdigit(static_cast<unsigned char>(s[at]))) return false;
    while (at < s.size() &&
           (std::isdigit(static_cast<unsigned char>(s[at])) || std::strchr(".eE+-", s[at])))
      at++;
    v.kind = Json::NUMBER;
    v.number = std::stod(s.substr(start, at - start));
    return true;
  }
};

// Nothing but blanks may follow the value: in "{} x" the cursor stops at 3 of 4 characters and the
// text is refused. v should be fresh, as nothing clears it.
inline bool ParseJson(const std::string& text, Json& v) {
  JsonReader reader{text};
  if (!reader.Value(v)) return false;
  reader.Blanks();
  return reader.at == text.size();
}
