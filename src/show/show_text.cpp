// Text from the match's files on its way to a terminal, a JSON document or an
// SVG picture. Two kinds come in: the game's text (messages, wormhole lines),
// 8-bit characters whose byte is their code, and names of the file system
// (the match folder in the log's call line), bytes of the system that are
// UTF-8 today. Inside the viewer both are held as UTF-8; a byte that starts
// no valid UTF-8 sequence may remain in a name. Every way out writes valid
// UTF-8 and shows control characters and such bytes as \xHH, so that no file
// can move a terminal's cursor or break a document.
#include <string_view>

#include "show/show.h"

namespace {

void AppendCodePoint(std::string& s, uint32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The length of the valid UTF-8 sequence at s[at] and its code point; 0 when
// the byte there starts none (a stray continuation, an overlong or cut-off
// sequence, a surrogate, beyond U+10FFFF).
size_t Utf8At(const std::string& s, size_t at, uint32_t& code) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  uint8_t b = byte(at);
  if (b < 0x80) {
    code = b;
    return 1;
  }
  size_t n = b >= 0xC2 && b <= 0xDF   ? 2
             : b >= 0xE0 && b <= 0xEF ? 3
             : b >= 0xF0 && b <= 0xF4 ? 4
                                      : 0;
  if (n == 0 || at + n > s.size()) return 0;
  // The second byte's range rules out overlong forms, surrogates and code
  // points past U+10FFFF.
  uint8_t low = 0x80, high = 0xBF;
  if (b == 0xE0) low = 0xA0;
  if (b == 0xED) high = 0x9F;
  if (b == 0xF0) low = 0x90;
  if (b == 0xF4) high = 0x8F;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < n; i++)
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  code = b & (0x7F >> n);
  for (size_t i = 1; i < n; i++) code = (code << 6) | (byte(at + i) & 0x3F);
  return n;
}

// C0 controls, DEL and the C1 controls.
bool IsControl(uint32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

void AppendHexByte(std::string& s, uint32_t value) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02x", value & 0xFF);
  s += hex;
}

// Walks text, calling plain(bytes, code) for each valid character that is no
// control, control(code) for a control character and stray(byte) for a byte
// that starts no valid sequence.
template <typename Plain, typename Control, typename Stray>
void Walk(const std::string& text, Plain plain, Control control, Stray stray) {
  for (size_t at = 0; at < text.size();) {
    uint32_t code = 0;
    size_t n = Utf8At(text, at, code);
    if (n == 0) {
      stray(static_cast<uint8_t>(text[at]));
      at++;
      continue;
    }
    if (IsControl(code)) control(code);
    else plain(std::string_view(text).substr(at, n), code);
    at += n;
  }
}

}  // namespace

std::string GameText(const std::string& bytes) {
  std::string s;
  for (unsigned char c : bytes) AppendCodePoint(s, c);
  return s;
}

void AppendGameChar(std::string& text, uint8_t code) { AppendCodePoint(text, code); }

std::string TerminalText(const std::string& text) {
  std::string s;
  auto hex = [&](uint32_t value) { AppendHexByte(s, value); };
  Walk(
      text, [&](std::string_view piece, uint32_t) { s += piece; }, hex, hex);
  return s;
}

std::string JsonString(const std::string& text) {
  std::string s = "\"";
  Walk(
      text,
      [&](std::string_view piece, uint32_t code) {
        if (code == '"' || code == '\\') s += '\\';
        s += piece;
      },
      [&](uint32_t code) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
        s += escaped;
      },
      // A stray byte of a name is no character: it is written as the text
      // \xHH, its backslash escaped.
      [&](uint32_t value) {
        s += "\\";
        AppendHexByte(s, value);
      });
  return s + "\"";
}

std::string XmlText(const std::string& text) {
  std::string s;
  Walk(
      text,
      [&](std::string_view piece, uint32_t code) {
        switch (code) {
          case '<': s += "&lt;"; break;
          case '>': s += "&gt;"; break;
          case '&': s += "&amp;"; break;
          case '"': s += "&quot;"; break;
          default: s += piece;
        }
      },
      // XML holds no control characters, not even as references.
      [&](uint32_t value) { AppendHexByte(s, value); },
      [&](uint32_t value) { AppendHexByte(s, value); });
  return s;
}
