// Friendly-code patterns: three bytes compared exactly, "?" in the pattern
// matching any byte.
#pragma once

#include <cstdint>

bool FcMatches(const uint8_t* code, const char* pattern);
