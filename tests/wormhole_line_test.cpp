// The wormhole line: which lines are read, how their six fields are split and
// converted, and how an entry is written back.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

#include "data/needs.h"
#include "data/tables.h"
#include "data/wormhole_line.h"
#include "support/in_process_match.h"

// One row of the integer table. A row with converts false puts 0 in value only as filler, since
// the loop compares value only after a successful conversion.
struct IntCase {
  const char* field;
  bool converts;
  int16_t value;
};

// Pins two separate limits. Decimal text must lie within plus or minus 2147483647, so -2147483648
// is refused although 32 bits could hold it, while hexadecimal may fill all 32 bits. What passes
// is then reduced to its low 16 bits as a signed number: 70000 - 65536 gives 4464, 32768 gives
// -32768, and $FFFFFFFF gives -1, or 1 with a minus sign in front.
TEST(WormholeField, Integers) {
  const IntCase cases[] = {
      {"0", true, 0},
      {"1500", true, 1500},
      {"+7", true, 7},
      {"-8", true, -8},
      {"-0", true, 0},
      {"0012", true, 12},
      {"70000", true, 4464},
      {"-70000", true, -4464},
      {"32768", true, -32768},
      {"2147483647", true, -1},
      {"-2147483647", true, 1},
      {"2147483648", false, 0},
      {"-2147483648", false, 0},
      {"99999999999", false, 0},
      {"$FF", true, 255},
      {"$ff", true, 255},
      {"$aBc", true, 0xABC},
      {"-$10", true, -16},
      {"+$1F", true, 31},
      {"$10000", true, 0},
      {"$FFFFFFFF", true, -1},
      {"-$FFFFFFFF", true, 1},
      {"$80000000", true, 0},
      {"$000000000FFFF", true, -1},  // leading zeros are not significant
      {"$123456789", false, 0},      // nine significant digits
      {"$", false, 0},
      {"-$", false, 0},
      {"$G", false, 0},
      {"$-1", false, 0},
      {"", false, 0},
      {"+", false, 0},
      {"-", false, 0},
      {"--1", false, 0},
      {"12a", false, 0},
      {"1.5", false, 0},
      {"1e3", false, 0},
      {" 1", false, 0},
  };
  for (const IntCase& c : cases) {
    // Differs from every expected value in the table, so a conversion that reports success without
    // storing a result fails the comparison below.
    int16_t value = 12345;
    // The quotes in the message keep an empty field or one with a leading blank visible.
    EXPECT_EQ(ConvertIntegerField(c.field, value), c.converts) << "'" << c.field << "'";
    if (c.converts) {
      EXPECT_EQ(value, c.value) << c.field;
    }
  }
}

// Same layout as the integer rows: value counts only where converts is true.
struct RealCase {
  const char* field;
  bool converts;
  double value;
};

// The accepted form is narrower than that of strtod, which would also take 0x10, inf and nan.
// There must be a digit before or after the point, and at least one after an exponent sign or
// letter. Values below the normal range are kept while a double can hold them, so 9e-320 survives
// but 1e-330 becomes 0; 1.8e308 lies just above the largest double and is refused.
TEST(WormholeField, Reals) {
  const RealCase cases[] = {
      {"5", true, 5.0},
      {"5.", true, 5.0},
      {"5.25", true, 5.25},
      {".25", true, 0.25},
      {"-2.5", true, -2.5},
      {"+.5", true, 0.5},
      {"1e3", true, 1000.0},
      {"1E5", true, 100000.0},
      {"1e+5", true, 100000.0},
      {"1.5E-2", true, 0.015},
      {"007", true, 7.0},
      {"1e-999", true, 0.0},  // too small: 0
      {"1e999", false, 0},    // too large: no number
      {"-1e999", false, 0},
      {"e5", false, 0},
      {"1e", false, 0},
      {"1e+", false, 0},
      {".", false, 0},
      {".e1", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"1.2.3", false, 0},
      {"1e5.0", false, 0},
      {"6abc", false, 0},
      {"--1", false, 0},
      {"1,5", false, 0},
      {"0x10", false, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      {"$10", false, 0},
      // At the ends of the range: the sign of the exponent tells an
      // underflow (0) from an overflow (no number).
      {"-1e-999", true, 0.0},
      {"+1e999", false, 0},
      {"9e-320", true, 9e-320},
      {"1.7e308", true, 1.7e308},
      {"1.8e308", false, 0},
      {"1e-330", true, 0.0},
  };
  for (const RealCase& c : cases) {
    // No row expects 777, so an output left untouched after a reported success shows up.
    double value = 777.0;
    EXPECT_EQ(ConvertRealField(c.field, value), c.converts) << "'" << c.field << "'";
    if (c.converts) {
      // This comparison allows a few units in the last place, treats -0.0 and 0.0 as equal, and
      // still tells 9e-320 from 0.
      EXPECT_DOUBLE_EQ(value, c.value) << c.field;
    }
  }
}

// Lines go through the reader of Wormhole.Ori, followed by one good line, so
// that a line that is ignored or dropped leaves only that one in the table.
struct LineCase {
  // Serves as the failure text and, with its punctuation replaced, as the name of the test, so it
  // must stay unique among the rows even after that replacement.
  const char* what;
  std::string line;
  bool taken;
  int16_t ex, ey, xx, xy, v5;
  double v6;
};

// googletest finds this by argument lookup and uses it to show the parameter; without it the
// struct would be printed as raw bytes.
static void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.what << ": '" << c.line << "'";
}

// The closing good line. It also keeps the list from being without entries, which would end the
// step with code 20 instead of letting a dropped line be counted. Its 900 must not be used as
// entry_x by a row of the table.
static const std::string kLastLine = "  900  901  902  903  904  905";

class WormholeLines : public testing::TestWithParam<LineCase> {};

// The count tells whether the line was taken: 2 means both lines, 1 means only the closing one.
TEST_P(WormholeLines, ReadAsExpected) {
  const LineCase& c = GetParam();
  InProcessMatch t;
  MatchFiles m = NewMatch();
  // The line under test goes first so that, when taken, it lands in entry 1; the table is counted
  // from 1.
  m.wormhole_ori = std::vector<std::string>{c.line, kLastLine};
  WriteMatch(t.dir, m);
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_FULL_WORMHOLES); }), -1);
  ASSERT_EQ(t.run.wormhole_count, c.taken ? 2 : 1) << c.what;
  // Holds in both outcomes and shows that the line before did not disturb the reading of the next
  // one.
  EXPECT_EQ(t.run.wormholes[t.run.wormhole_count].entry_x, 900);
  // For a dropped line entry 1 is the closing line, so the field checks below would compare the
  // wrong entry.
  if (!c.taken) return;
  const WormholeEntry& w = t.run.wormholes[1];
  EXPECT_EQ(w.entry_x, c.ex);
  EXPECT_EQ(w.entry_y, c.ey);
  EXPECT_EQ(w.exit_x, c.xx);
  EXPECT_EQ(w.exit_y, c.xy);
  EXPECT_EQ(w.wh_value5, c.v5);
  EXPECT_DOUBLE_EQ(w.wh_value6, c.v6);
  EXPECT_EQ(w.wh_status, WH_NONE);
}

// Row for a line that must not reach the table; its six zeros are never compared.
static LineCase Dropped(const char* what, std::string line) {
  return {what, std::move(line), false, 0, 0, 0, 0, 0, 0};
}

// The rows separate the rules that can drop a line. Fewer than twelve characters is too short,
// even with six good numbers. Only blanks split fields, so a tab stays inside its field and spoils
// it. A field is cut to 16 characters before conversion: fifteen zeros and "12" read as 1, and
// "2.50000000000000xyz" loses its letters, while "6abc" is short enough to keep them and fails.
INSTANTIATE_TEST_SUITE_P(
    Table, WormholeLines,
    testing::Values(
        Dropped("eleven characters", "1 2 3 4 5 6"),
        LineCase{"twelve: one more blank inside", "1 2 3 4 5  6", true, 1, 2, 3, 4, 5, 6},
        LineCase{"twelve: one blank in front", " 1 2 3 4 5 6", true, 1, 2, 3, 4, 5, 6},
        LineCase{"twelve: one blank behind", "1 2 3 4 5 6 ", true, 1, 2, 3, 4, 5, 6},
        LineCase{"written form", "  100  200 1500 1700    5    3", true, 100, 200, 1500, 1700, 5,
                 3},
        LineCase{"several blanks read as one", "100    200   300  400 500     2.5", true, 100, 200,
                 300, 400, 500, 2.5},
        Dropped("twelve blanks", std::string(12, ' ')),
        Dropped("four numbers and blanks", "1 2 3 4     "),
        Dropped("five numbers and blanks", "1 2 3 4 5        "),
        Dropped("five numbers", "1000 2000 3000 4000 5000"),
        Dropped("blanks before the comment sign", "   ; a comment of sorts"),
        Dropped("comment with semicolon", ";100 200 300 400 500 600"),
        Dropped("comment with hash", "#100 200 300 400 500 600"),
        Dropped("tab between numbers", "100\t200 300 400 500 600 7"),
        Dropped("tab before the sixth", "100 200 300 400 500\t600"),
        Dropped("sixth number followed by letters", "100 200 300 400 500 6abc"),
        LineCase{"text after the sixth number and a blank", "100 200 300 400 500 6 abc", true, 100,
                 200, 300, 400, 500, 6},
        LineCase{"more numbers after the sixth", "1 2 3 4 5 6 7 8 9 ; x", true, 1, 2, 3, 4, 5, 6},
        LineCase{"17-character integer cut to 16", "00000000000000012 2 3 4 5 6", true, 1, 2, 3, 4,
                 5, 6},
        Dropped("cut field still too large", "1234567890123456789 2 3 4 5 6"),
        LineCase{"19-character real cut to 16", "1 2 3 4 5 2.50000000000000xyz", true, 1, 2, 3, 4,
                 5, 2.5},
        LineCase{"low 16 bits", "70000 -70000 2147483647 -2147483647 $FFFFFFFF 0", true, 4464,
                 -4464, -1, 1, -1, 0},
        Dropped("2147483648", "2147483648 2 3 4 5 6"),
        Dropped("-2147483648", "1 -2147483648 3 4 5 6"),
        LineCase{"hexadecimal", "$FF $ff -$10 $10000 $7fff .25", true, 255, 255, -16, 0, 32767,
                 0.25},
        Dropped("nine hex digits", "1 2 3 4 $123456789 6"),
        Dropped("real in an integer field", "1.5 2 3 4 5 6"),
        LineCase{"real forms", "1 2 3 4 5 1.5E-2", true, 1, 2, 3, 4, 5, 0.015},
        LineCase{"exponent", "1 2 3 4 5 1e3", true, 1, 2, 3, 4, 5, 1000},
        LineCase{"tiny real", "1 2 3 4 5 1e-999", true, 1, 2, 3, 4, 5, 0},
        Dropped("huge real", "1 2 3 4 5 1e999"), Dropped("exponent only", "1 2 3 4 5 e5"),
        Dropped("point only", "1 2 3 4 5 ."), Dropped("two points", "1 2 3 4 5 1.2.3"),
        LineCase{"negative real", "1 2 3 4 5 -2.5", true, 1, 2, 3, 4, 5, -2.5},
        Dropped("exponent without digits", "1 2 3 4 5 1e"),
        LineCase{"signs", "+7 -8 +0 -0 -5 +5.", true, 7, -8, 0, 0, -5, 5}),
    [](const testing::TestParamInfo<LineCase>& info) {
      // googletest accepts only letters, digits and underscores in these names.
      std::string name;
      // The cast matters because std::isalnum is undefined for a negative char.
      for (const char* p = info.param.what; *p; p++)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// A line over 255 characters counts with its first 255 only; the rest is
// skipped and is not read as a line of its own.
TEST(WormholeLongLine, OnlyTheFirst255CharactersCount) {
  InProcessMatch t;
  MatchFiles m = NewMatch();
  std::string head = "1 2 3 4 5";
  // The 9 characters of head and 240 blanks fill columns 1 to 249, so the digits occupy 250 to
  // 258. The cut at 255 leaves 123456 of them.
  std::string line = head + std::string(249 - head.size(), ' ') + "123456789";  // 6th at col 250
  // Were the skipped rest read as a line, "789" and these six numbers would form a valid entry and
  // the count would be 3.
  std::string tail = "  " + WormholeLine(7, 7, 7, 7, 7, 7);
  m.wormhole_ori = std::vector<std::string>{line + tail, kLastLine};
  WriteMatch(t.dir, m);
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_FULL_WORMHOLES); }), -1);
  ASSERT_EQ(t.run.wormhole_count, 2);
  EXPECT_EQ(t.run.wormholes[1].wh_value6, 123456.0);
  EXPECT_EQ(t.run.wormholes[2].entry_x, 900);
}

// written is the 32-bit number that goes into the line for value6.
struct RoundCase {
  double value6;
  int32_t written;
};

// The expected results follow from adding 0.5, truncating toward zero and limiting to the 32-bit
// range. Thus 2.5 becomes 3.0 and gives 3, but -2.7 becomes -2.2 and gives -2, and -0.6 becomes
// -0.1 and gives 0. Negative values therefore do not mirror positive ones.
TEST(WormholeWriter, SixthValueRoundedHalfUpAndTruncated) {
  const RoundCase cases[] = {
      {2.5, 3},
      {2.4, 2},
      {-2.5, -2},
      {-2.7, -2},
      {-0.4, 0},
      {-0.6, 0},
      {-1.5, -1},
      {0.0, 0},
      {2147483646.0, 2147483646},
      {2147483646.6, 2147483647},
      {1e12, 2147483647},
      {-2147483648.0, -2147483647},  // -2147483647.5 truncated toward zero
      {-2147483648.6, -2147483648},
      {-1e12, std::numeric_limits<int32_t>::min()},
      {1e308, 2147483647},
      {-1e308, std::numeric_limits<int32_t>::min()},
  };
  for (const RoundCase& c : cases) EXPECT_EQ(RoundedValue6(c.value6), c.written) << c.value6;
}

// Builds an entry without going through the reader; the braces zero whatever members are not set
// here.
static WormholeEntry Entry(int16_t ex, int16_t ey, int16_t xx, int16_t xy, int16_t v5, double v6) {
  WormholeEntry e{};
  e.entry_x = ex;
  e.entry_y = ey;
  e.exit_x = xx;
  e.exit_y = xy;
  e.wh_value5 = v5;
  e.wh_value6 = v6;
  return e;
}

// Five is a minimum width, filled with blanks on the left. A longer value is written whole and
// uses up the gap to its neighbour, as in "9999-32768", rather than being cut.
TEST(WormholeWriter, FieldsOfFiveCharacters) {
  struct Case {
    WormholeEntry entry;
    std::string line;
  } cases[] = {
      {Entry(100, 200, 1500, 1700, 5, 2.5), "  100  200 1500 1700    5    3"},
      {Entry(-999, 0, -1, 9999, -32768, -2.7), " -999    0   -1 9999-32768   -2"},
      {Entry(10000, 1, 2, 3, 4, 5), "10000    1    2    3    4    5"},
      {Entry(1, 10000, 2, 3, 4, 5), "    110000    2    3    4    5"},
      {Entry(1, 2, -1000, 3, 4, 5), "    1    2-1000    3    4    5"},
      {Entry(1, 2, 3, 4, 5, 1e12), "    1    2    3    4    52147483647"},
      {Entry(1, 2, 3, 4, 5, -1e12), "    1    2    3    4    5-2147483648"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatWormholeLine(c.entry), c.line);
  // Six fields of five; wider values can only lengthen the line.
  EXPECT_EQ(FormatWormholeLine(cases[0].entry).size(), 30u);
}

// A written line reads back as the same entry while every value fits its
// field; a value that widens its field into the one before it leaves five
// numbers, and the line is dropped.
TEST(WormholeWriter, WrittenLinesReadBack) {
  // Each value takes at most four characters, so every field keeps a leading blank. The sixth
  // loses its fraction on the way: 4.4 is written as 4 and comes back as 4.0.
  WormholeEntry fits = Entry(-999, 1999, 0, -32, 9999, 4.4);
  WormholeEntry back{};
  ASSERT_TRUE(ParseWormholeFields(FormatWormholeLine(fits), back));
  EXPECT_EQ(back.entry_x, -999);
  EXPECT_EQ(back.entry_y, 1999);
  EXPECT_EQ(back.exit_y, -32);
  EXPECT_EQ(back.wh_value5, 9999);
  EXPECT_EQ(back.wh_value6, 4.0);
  // One wide value each in the second, fifth and sixth field. The first of them is written as "
  // 110000", which reads as the single number 110000.
  for (const WormholeEntry& wide :
       {Entry(1, 10000, 2, 3, 4, 5), Entry(1, 2, 3, 4, -1000, 5), Entry(1, 2, 3, 4, 5, 99999)}) {
    EXPECT_FALSE(ParseWormholeFields(FormatWormholeLine(wide), back)) << FormatWormholeLine(wide);
  }
  // The first field has nothing before it to run into, so a five-character value there still
  // leaves six numbers.
  EXPECT_TRUE(ParseWormholeFields(FormatWormholeLine(Entry(10000, 2, 3, 4, 5, 6)), back));
  EXPECT_EQ(back.entry_x, 10000);
}
