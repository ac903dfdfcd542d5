// NumStr and the key reader.
#include <gtest/gtest.h>

#include "app/abort.h"
#include "data/report.h"
#include "support/test_console.h"

// The sign takes a column too: -12 fills width 3, while -123 needs four and turns into plus signs.
// Width 0 means no padding and no limit.
TEST(NumStr, Table) {
  struct Case {
    int16_t value, width;
    const char* text;
  } cases[] = {
      {0, 0, "0"},         {-5, 0, "-5"},    {-32768, 0, "-32768"},
      {7, 3, "  7"},       {1234, 3, "+++"}, {5, 25, "                   5"},
      {32767, 0, "32767"}, {-12, 3, "-12"},  {-123, 3, "+++"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NumStr(c.value, c.width), c.text) << c.value << "/" << c.width;
}

TEST(ReadKeyCode, PlainAndExtendedKeys) {
  InstallTestConsole();
  // Four bytes make three keys: the 0 is a prefix, so 59 comes back negated, and 255 must stay
  // positive.
  test_console.keys = {'A', 0, 59, 255};
  EXPECT_EQ(ReadKeyCode(TestConsoleOps()), 65);
  EXPECT_EQ(ReadKeyCode(TestConsoleOps()), -59);
  EXPECT_EQ(ReadKeyCode(TestConsoleOps()), 255);
  RemoveTestConsole();
}
