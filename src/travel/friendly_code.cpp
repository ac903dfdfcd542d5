/*
 * Tests the positions without stopping at a mismatch, so pattern must hold three characters.
 */
#include "travel/friendly_code.h"

bool FcMatches(const uint8_t* code, const char* pattern) {
  bool result = true;
  for (int k = 0; k < 3; k++)
    if (pattern[k] != '?' && code[k] != static_cast<uint8_t>(pattern[k])) result = false;
  return result;
}
