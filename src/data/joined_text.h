// Texts joined at compile time from literals and whole numbers, so that a
// fixed text which quotes a constant (a reach, a hull type, a wait) says
// what the constant is and cannot drift from it.
#pragma once

#include <cstddef>

template <size_t N>
struct JoinedText {
  char chars[N] = {};  // N - 1 characters and the final 0
  constexpr const char* c_str() const { return chars; }
};

constexpr size_t DecimalWidth(long long value) {
  size_t width = value < 0 ? 2 : 1;
  for (long long rest = value < 0 ? -value : value; rest >= 10; rest /= 10) width++;
  return width;
}

// A whole number written as NumStr writes it with width 0.
template <long long Value>
constexpr JoinedText<DecimalWidth(Value) + 1> Decimal() {
  JoinedText<DecimalWidth(Value) + 1> text;
  size_t at = DecimalWidth(Value);
  long long rest = Value < 0 ? -Value : Value;
  do {
    text.chars[--at] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (Value < 0) text.chars[0] = '-';
  return text;
}

template <class Part>
struct TextLength;
template <size_t N>
struct TextLength<char[N]> {
  static constexpr size_t value = N - 1;
};
template <size_t N>
struct TextLength<JoinedText<N>> {
  static constexpr size_t value = N - 1;
};

constexpr const char* TextChars(const char* text) { return text; }
template <size_t N>
constexpr const char* TextChars(const JoinedText<N>& text) {
  return text.chars;
}

// Join("within ", Decimal<81>(), " of the far end")
template <class... Parts>
constexpr JoinedText<(TextLength<Parts>::value + ... + 1)> Join(const Parts&... parts) {
  JoinedText<(TextLength<Parts>::value + ... + 1)> text;
  size_t at = 0;
  auto append = [&](const char* chars, size_t length) {
    for (size_t i = 0; i < length; i++) text.chars[at++] = chars[i];
  };
  (append(TextChars(parts), TextLength<Parts>::value), ...);
  return text;
}
