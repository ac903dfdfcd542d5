// Friendly-code patterns: three bytes compared exactly, "?" in the pattern
// (and only there) matching any byte.
#include <gtest/gtest.h>

#include <cstdint>

#include "data/travel_codes.h"

struct FcCase {
  const char* code;  // its first three bytes are the code
  const char* pattern;
  bool matches;
};

TEST(FriendlyCode, Matches) {
  const FcCase cases[] = {
      {"WRT", "WRT", true},  {"wrt", "WRT", false}, {"WRt", "WRT", false}, {"WRT", "WR?", true},
      {"WRS", "WR?", true},  {"WRX", "WR?", true},  {"WRT", "?RT", true},  {"XRT", "?RT", true},
      {"W?T", "WRT", false}, {"W?T", "W?T", true},  {"???", "WRT", false}, {"abc", "???", true},
      {"WRS", "WRT", false}, {"ART", "WRT", false}, {"WAT", "WRT", false}, {"WTB", "WRT", false},
      {"WRT", "WRTX", true}, {"WRT", "WRT?", true}, {"WR ", "WRT", false}, {"WRT", "WTB", false},
  };
  for (const FcCase& c : cases)
    EXPECT_EQ(FcMatches(reinterpret_cast<const uint8_t*>(c.code), c.pattern), c.matches)
        << c.code << " / " << c.pattern;
}

// The code is three bytes inside a record, with no terminator, and any byte
// value; only the three count.
TEST(FriendlyCode, ThreeBytesOfARecord) {
  const uint8_t record[] = {'W', 'R', 'T', 'X', 'Y'};
  EXPECT_TRUE(FcMatches(record, "WRT"));
  EXPECT_FALSE(FcMatches(record + 1, "WRT"));
  const uint8_t odd[] = {0, 255, '?'};
  EXPECT_TRUE(FcMatches(odd, "???"));
  EXPECT_FALSE(FcMatches(odd, "\x01??"));
  const char pattern[] = {'\xff', '?', '?', '\0'};
  const uint8_t high[] = {255, 1, 2};
  EXPECT_TRUE(FcMatches(high, pattern));
  EXPECT_FALSE(FcMatches(odd, pattern));
}
