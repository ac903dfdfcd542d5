// Whole numbers written in decimal two digits at a time, from a table of
// the pairs 00 to 99: the report lines and the wormhole lines write a few
// for every ship or wormhole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct DigitPairs {
  char of[100][2];
};

constexpr DigitPairs MakeDigitPairs() {
  DigitPairs pairs{};
  for (int n = 0; n < 100; n++) {
    pairs.of[n][0] = static_cast<char>('0' + n / 10);
    pairs.of[n][1] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}
inline constexpr DigitPairs kDigitPairs = MakeDigitPairs();

// How many decimal digits n has (1 for 0).
inline size_t DecimalDigits(uint32_t n) {
  size_t digits = 0;
  for (; n >= 100000; n /= 100000) digits += 5;
  return digits + (n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : n < 10000 ? 4 : 5);
}

// The DecimalDigits(n) digits of n, the last one just before end.
inline void PutDigitsBefore(char* end, uint32_t n) {
  for (; n >= 100; n /= 100) {
    end -= 2;
    std::memcpy(end, kDigitPairs.of[n % 100], 2);
  }
  if (n >= 10) std::memcpy(end - 2, kDigitPairs.of[n], 2);
  else end[-1] = static_cast<char>('0' + n);
}

// The magnitude of a signed number, -2147483648 included.
inline uint32_t Magnitude(int32_t value) {
  return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}
