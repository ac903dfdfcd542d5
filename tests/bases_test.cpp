// Planets and starbases: positions from XYPlan.Dat, starbase owners from
// BData.Hst, and the codes of short and missing files.
#include <gtest/gtest.h>

#include <cstdio>

#include "data/needs.h"
#include "data/tables.h"
#include "support/in_process_match.h"

// SetPlanet takes the planet number, x, y and owner. Planets 1 and 500 are the two ends of the
// table and carry the 16-bit extremes, so a coordinate read as unsigned or a table shifted by one
// record would show here.
TEST(Bases, PositionsFromXYPlanOwnersFromBData) {
  InProcessMatch t;
  MatchFiles m = NewMatch();
  SetPlanet(m, 1, -100, 2000, 5);
  SetPlanet(m, 250, 1500, 1600, 0);
  SetPlanet(m, 500, 32767, -32768, 11);
  WriteMatch(t.dir, m);
  // StepExitCode gives -1 when the step returns without ending the run; any other value is the
  // exit code.
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_BASES); }), -1);
  ASSERT_TRUE(t.run.bases_loaded);
  EXPECT_EQ(t.run.planets[1].x, -100);
  EXPECT_EQ(t.run.planets[1].y, 2000);
  EXPECT_EQ(t.run.planets[1].base_owner, 5);
  // The third word of XYPlan.Dat (the builder puts k there) is replaced.
  EXPECT_EQ(t.run.planets[250].base_owner, 0);
  // Planet 251 was never set, so it keeps the builder's values: x 261, y 271 and no starbase. An
  // owner of 251 would mean the third word of XYPlan.Dat had survived.
  EXPECT_EQ(t.run.planets[251].base_owner, 0);
  EXPECT_EQ(t.run.planets[251].x, 10 + 251);
  EXPECT_EQ(t.run.planets[251].y, 20 + 251);
  EXPECT_EQ(t.run.planets[500].x, 32767);
  EXPECT_EQ(t.run.planets[500].y, -32768);
  EXPECT_EQ(t.run.planets[500].base_owner, 11);
}

// Bytes behind the last record are ignored. Planet 500 is checked because its records border on
// the 0xEE filler.
TEST(Bases, LongerFilesLoad) {
  InProcessMatch t;
  MatchFiles m = NewMatch();
  SetPlanet(m, 500, 7, 8, 9);
  m.xyplan.resize(3100, 0xEE);
  m.bdata.resize(kBDataSize + 500, 0xEE);
  WriteMatch(t.dir, m);
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_BASES); }), -1);
  EXPECT_EQ(t.run.planets[500].x, 7);
  EXPECT_EQ(t.run.planets[500].base_owner, 9);
}

struct BaseFileCase {
  const char* what;
  long xyplan_size;  // -1: file absent
  long bdata_size;
  int code;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
static void PrintTo(const BaseFileCase& c, std::ostream* os) { *os << c.what; }

class BaseFiles : public testing::TestWithParam<BaseFileCase> {};

TEST_P(BaseFiles, ShortOrMissingFileGivesItsCode) {
  const BaseFileCase& c = GetParam();
  InProcessMatch t;
  MatchFiles m = NewMatch();
  WriteMatch(t.dir, m);
  // Removes the file for a negative size, otherwise cuts it or pads it with zeros. A size of 0
  // leaves an empty file, which counts as short, not as missing.
  auto shape = [&](const std::string& name, long size, const Bytes& full) {
    if (size < 0) {
      std::remove(t.Path(name).c_str());
    } else {
      Bytes b = full;
      b.resize(static_cast<size_t>(size), 0);
      WriteBytes(t.Path(name), b);
    }
  };
  shape("XYPlan.Dat", c.xyplan_size, m.xyplan);
  shape("BData.Hst", c.bdata_size, m.bdata);
  EXPECT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_BASES); }), c.code) << c.what;
  // A step that failed must not leave the tables marked as loaded.
  EXPECT_FALSE(t.run.bases_loaded);
}

// Each case spoils one file and leaves the other whole, so the code names the culprit. 3000 bytes
// are 500 planets of 6 bytes each.
INSTANTIATE_TEST_SUITE_P(
    Cases, BaseFiles,
    testing::Values(BaseFileCase{"no XYPlan.Dat", -1, kBDataSize, 49},
                    BaseFileCase{"XYPlan.Dat of 2999 bytes", 2999, kBDataSize, 46},
                    BaseFileCase{"empty XYPlan.Dat", 0, kBDataSize, 46},
                    BaseFileCase{"no BData.Hst", 3000, -1, 54},
                    BaseFileCase{"BData.Hst header only", 3000, 2, 51},
                    BaseFileCase{"BData.Hst one byte short", 3000, kBDataSize - 1, 51}));

// The read is tested after every record: the records before the short one
// have given their owners, the short one and those behind it have not.
TEST(Bases, ShortBDataStopsAtTheFirstShortRecord) {
  // The short record is the first, the second, one in the middle and the last.
  for (int whole : {0, 1, 137, 499}) {
    InProcessMatch t;
    MatchFiles m = NewMatch();
    // Owners of 1000 + k can't be confused with the k in the third word of XYPlan.Dat.
    for (int k = 1; k <= 500; k++) SetPlanet(m, k, 0, 0, static_cast<int16_t>(1000 + k));
    WriteMatch(t.dir, m);
    Bytes cut = m.bdata;
    // A 2-byte header, the whole records of 156 bytes and 100 bytes of the next. For 137 that is
    // 21474 bytes, with record 138 cut short.
    cut.resize(2 + 156 * static_cast<size_t>(whole) + 100);
    WriteBytes(t.Path("BData.Hst"), cut);
    ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_BASES); }), 51) << whole;
    EXPECT_EQ(ScreenCount("Error reading file 'BData.Hst'."), 1);
    if (whole > 0) {
      EXPECT_EQ(t.run.planets[whole].base_owner, 1000 + whole);
    }
    // Still the third word of XYPlan.Dat, which the builder sets to k.
    EXPECT_EQ(t.run.planets[whole + 1].base_owner, whole + 1) << whole;
  }
}

// A first run records the file operations to learn the number of the close; a second run over the
// same files then fails exactly that operation.
TEST(Bases, FailedClosesGiveTheirCodes) {
  for (const char* name : {"XYPlan.Dat", "BData.Hst"}) {
    InProcessMatch t;
    WriteMatch(t.dir, NewMatch());
    t.faults.record = true;
    ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_BASES); }), -1);
    uint32_t close = OpNumber(t.faults.ops, FOP_CLOSE, name);
    ASSERT_NE(close, 0u);
    RunState& next = t.NextRun();
    t.faults.fail_at = close;
    EXPECT_EQ(StepExitCode(next, [&] { Needs(next, NEED_BASES); }),
              std::string(name) == "XYPlan.Dat" ? 48 : 53);
    // Even with all bytes read, a failed close keeps the tables from counting as loaded.
    EXPECT_FALSE(next.bases_loaded);
  }
}
