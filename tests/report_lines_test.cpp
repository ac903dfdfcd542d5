// The travel phases' report lines: each kind written with its numbers and
// code, the widest numbers included, and read back to the same values.
#include <gtest/gtest.h>

#include "data/report_lines.h"

TEST(ReportLines, WrittenAndReadBack) {
  struct Case {
    ReportLineKind kind;
    std::vector<int> numbers;
    std::string code, text;
  };
  const Case cases[] = {
      {RL_SHIP_REQUEST, {500, 84}, "", "Ship 500 is set to status 84."},
      {RL_TRAVEL_COUNT, {0}, "", "Number of WHs set for travel: 0."},
      {RL_BOHEMIAN_COUNT, {99}, "", "Number of WHs set for Bohemian scan: 99."},
      {RL_NORMAL_COUNT, {7}, "", "Number of WHs set for normal scan: 7."},
      {RL_WORMHOLE_WANTED, {12, -32768}, "", "Wormhole 12 is set to status -32768."},
      {RL_MISSES, {1, 11}, "", "Ship 1 of player 11 misses a wormhole."},
      {RL_FINDS_BASE,
       {-32768, -32768, -32768, -32768},
       "",
       "Ship -32768 at wormhole -32768 finds base -32768 at distance -32768."},
      {RL_WITHOUT_BASE, {3, 4}, "", "Ship 3 of player 4 tries WH travel without base."},
      {RL_WILL_TRAVEL,
       {-32768, 32767},
       "WTB",
       "Ship -32768 of player 32767 will travel WH using FC WTB."},
      {RL_DRAGGED, {45, 300}, "", "Ship 45 dragged to base 300 after Wormhole travel."},
      {RL_NOT_ARRIVED, {103}, "", "Ship 103 didn't arrive at wormhole exit."},
  };
  for (const Case& c : cases) {
    std::string text;
    switch (c.numbers.size()) {
      case 1: text = ReportLineText(c.kind, {c.numbers[0]}, c.code); break;
      case 2: text = ReportLineText(c.kind, {c.numbers[0], c.numbers[1]}, c.code); break;
      case 4:
        text = ReportLineText(c.kind, {c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3]},
                              c.code);
        break;
      default: FAIL() << c.text;
    }
    EXPECT_EQ(text, c.text);
    ReportLineKind kind = RL_KINDS;
    ReportLineValues values;
    ASSERT_TRUE(ReadReportLine(text, kind, values)) << c.text;
    EXPECT_EQ(kind, c.kind) << c.text;
    for (size_t n = 0; n < c.numbers.size(); n++)
      EXPECT_EQ(values.number[n], c.numbers[n]) << c.text;
    EXPECT_EQ(values.code, c.code) << c.text;
  }
}

// A number the line lacks is written as 0, and a code longer than three
// letters is cut to three; a line of no kind is not read.
TEST(ReportLines, MissingNumbersLongCodesAndOtherLines) {
  EXPECT_EQ(ReportLineText(RL_MISSES, {8}), "Ship 8 of player 0 misses a wormhole.");
  EXPECT_EQ(ReportLineText(RL_WILL_TRAVEL, {1, 2}, "WRTXYZ"),
            "Ship 1 of player 2 will travel WH using FC WRT.");
  ReportLineKind kind;
  ReportLineValues values;
  EXPECT_FALSE(ReadReportLine("Ship 1 of player 2 misses a wormhole!", kind, values));
  EXPECT_FALSE(ReadReportLine("Ship 99999 is set to status 1.", kind, values));
}

// Every digit count and sign, and numbers beyond 16 bits taken to their low
// 16 bits, in each place a line has a number: as std::to_string writes the
// 16-bit value.
TEST(ReportLines, NumbersOfEveryWidthInEveryPlace) {
  const int values[] = {0,     1,     9,      10,     99,    100,   101,        999,   1000,
                        9999,  10000, 32767,  -1,     -9,    -10,   -99,        -100,  -999,
                        -1000, -9999, -10000, -32767, 32768, 65535, 65536 + 42, -32769};
  for (int value : values) {
    std::string shown = std::to_string(static_cast<int16_t>(value));
    for (int place = 0; place < 4; place++) {
      ReportNumbers numbers = {{7, 7, 7, 7}};
      numbers.number[place] = value;
      std::string expected = "Ship 7 at wormhole 7 finds base 7 at distance 7.";
      std::string seven_at[] = {"Ship ", " wormhole ", " base ", " distance "};
      size_t at = 0;
      for (int p = 0; p <= place; p++) at = expected.find(seven_at[p], at) + seven_at[p].size();
      expected.replace(at, 1, shown);
      EXPECT_EQ(ReportLineText(RL_FINDS_BASE, numbers), expected) << value << " at " << place;
    }
    EXPECT_EQ(ReportLineText(RL_TRAVEL_COUNT, {value}),
              "Number of WHs set for travel: " + shown + ".");
  }
}
