// Whole numbers written two digits at a time: every digit count, at and
// beside each power of ten, as std::to_string writes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "data/decimal_digits.h"

TEST(DecimalDigits, EveryCountAtAndBesideEachPowerOfTen) {
  std::vector<uint32_t> values = {0, 4294967295u};
  for (uint64_t power = 1; power <= 1000000000u; power *= 10)
    for (uint64_t value : {power - 1, power, power + 1, 2 * power + 7})
      if (value <= 4294967295u) values.push_back(static_cast<uint32_t>(value));
  for (uint32_t value : values) {
    std::string expected = std::to_string(value);
    ASSERT_EQ(DecimalDigits(value), expected.size()) << value;
    char text[16];
    std::fill(text, text + sizeof text, '#');
    PutDigitsBefore(text + 1 + expected.size(), value);
    EXPECT_EQ(std::string(text, expected.size() + 2), "#" + expected + "#") << value;
  }
}

TEST(DecimalDigits, MagnitudeOfEverySign) {
  EXPECT_EQ(Magnitude(0), 0u);
  EXPECT_EQ(Magnitude(7), 7u);
  EXPECT_EQ(Magnitude(-7), 7u);
  EXPECT_EQ(Magnitude(INT32_MAX), 2147483647u);
  EXPECT_EQ(Magnitude(INT32_MIN), 2147483648u);
}
