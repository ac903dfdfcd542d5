// Distances on the wrapping map and the two nearest-thing searches.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "data/host_files.h"
#include "data/tables.h"
#include "travel/geometry.h"

// Checks how far apart two points lie on a map that repeats every 2000 units, then the searches
// built on that distance. The first two tests feed tables of coordinates straight to the distance
// functions. The rest fill a fresh RunState through the NearestSearch fixture and ask for the
// nearest wormhole end or the nearest base of an owner. Where a test searches by a nonzero owner
// after placing that owner's bases, IndexBases runs between the placing and the search.
struct WrapCase {
  int16_t a, b, distance;
};

TEST(Geometry, WrapDistance) {
  // Up to 1000 the plain difference counts, from there to 2000 it is 2000 minus the difference
  // (1100 and 2950: 1850 apart, so 150), and beyond 2000 it is 0. The difference is taken in 16
  // bits: -32768 and 32767 come out 1 apart.
  const WrapCase cases[] = {
      {1000, 2000, 1000}, {1000, 2001, 999}, {1000, 3000, 0},    {500, 2600, 0},
      {1100, 2950, 150},  {2950, 1100, 150}, {0, 0, 0},          {0, 1, 1},
      {-500, 500, 1000},  {0, 1001, 999},    {0, -1001, 999},    {0, 1999, 1},
      {0, 2000, 0},       {0, 3001, 0},      {-32768, 32767, 1}, {32767, -32768, 1},
      {0, -32768, 0},     {0, 30000, 0},     {30000, -30000, 0},
  };
  for (const WrapCase& c : cases)
    EXPECT_EQ(WrapDistance(c.a, c.b), c.distance) << c.a << " " << c.b;
}

// The rounded distance is the map distance plus 0.5, except that a distance of 0 stays 0.
struct DistanceCase {
  int16_t x1, y1, x2, y2;
  double map, rounded;
};

TEST(Geometry, MapAndRoundedDistance) {
  const DistanceCase cases[] = {
      {5, 5, 5, 5, 0.0, 0.0},
      {0, 0, 1, 0, 1.0, 1.5},
      {0, 0, 0, -1, 1.0, 1.5},
      {0, 0, 3, 4, 5.0, 5.5},
      {1100, 7, 2950, 7, 150.0, 150.5},
      {0, 0, 1, 1, std::sqrt(2.0), std::sqrt(2.0) + 0.5},
      {0, 0, 1000, 1000, std::sqrt(2000000.0), std::sqrt(2000000.0) + 0.5},
      {0, 0, 2000, 2000, 0.0, 0.0},  // wrapped onto the same point
  };
  for (const DistanceCase& c : cases) {
    EXPECT_DOUBLE_EQ(MapDistance(c.x1, c.y1, c.x2, c.y2), c.map) << c.x2 << "," << c.y2;
    EXPECT_DOUBLE_EQ(RoundedDistance(c.x1, c.y1, c.x2, c.y2), c.rounded) << c.x2 << "," << c.y2;
  }
}

// The state must be declared before the reference to it, since members are initialised in that
// order.
class NearestSearch : public testing::Test {
 protected:
  std::unique_ptr<RunState> state = std::make_unique<RunState>();
  RunState& run = *state;
  // Fills entry i, counted from 1, and raises the count to i if it was lower. Odd entries get
  // WH_SELECTED and even ones WH_TRAVEL, so the tests expect ends of either status to be found.
  void Wormhole(int i, int16_t ex, int16_t ey, int16_t xx, int16_t xy) {
    run.wormholes[i] = WormholeEntry{};
    run.wormholes[i].entry_x = ex;
    run.wormholes[i].entry_y = ey;
    run.wormholes[i].exit_x = xx;
    run.wormholes[i].exit_y = xy;
    run.wormholes[i].wh_status = static_cast<int16_t>(i % 2 ? WH_SELECTED : WH_TRAVEL);
    if (run.wormhole_count < i) run.wormhole_count = static_cast<int16_t>(i);
  }
  // Every planet far away from the points the tests ask about.
  void FarPlanets() {
    for (int k = 1; k <= kPlanets; k++) run.planets[k] = {900, 900, 0};
  }
};

TEST_F(NearestSearch, EmptyWormholeTable) {
  // Both ends lie on the point asked about, so looking at this entry would give distance 0 instead
  // of the 3000 that stands for nothing found.
  Wormhole(1, 0, 0, 0, 0);
  run.wormhole_count = 0;  // an entry beyond the count is not looked at
  int16_t end = 99;
  double d = -1;
  NearestWormholeEnd(run, 0, 0, end, d);
  EXPECT_EQ(end, 0);
  EXPECT_EQ(d, 3000.0);
}

TEST_F(NearestSearch, ExitOfOneAgainstEntryOfTwo) {
  Wormhole(1, 500, 500, 10, 0);
  Wormhole(2, -10, 0, 700, 700);
  int16_t end;
  double d;
  NearestWormholeEnd(run, 0, 0, end, d);
  // A negative result names the exit of that wormhole, a positive one its entry. Exit 1 and entry
  // 2 are both 10 away, and the one met first is kept.
  EXPECT_EQ(end, -1);
  EXPECT_EQ(d, 10.0);
}

TEST_F(NearestSearch, BothEndsOfOneWormholeGoToTheEntry) {
  Wormhole(1, 500, 500, 600, 600);
  Wormhole(2, 700, 700, 800, 800);
  Wormhole(3, 500, 500, 600, 600);
  Wormhole(4, 6, 8, -8, -6);  // both ends 10 away
  int16_t end;
  double d;
  NearestWormholeEnd(run, 0, 0, end, d);
  EXPECT_EQ(end, 4);
  EXPECT_EQ(d, 10.0);
}

TEST_F(NearestSearch, StrictlyNearerEndLaterInTheTableWins) {
  Wormhole(1, 50, 0, 40, 0);
  Wormhole(2, 30, 0, 200, 200);
  Wormhole(3, 300, 300, 0, 20);
  int16_t end;
  double d;
  NearestWormholeEnd(run, 0, 0, end, d);
  // The best falls from 50 to 40, 30 and then 20, at the exit of wormhole 3.
  EXPECT_EQ(end, -3);
  EXPECT_EQ(d, 20.0);
  NearestWormholeEnd(run, 30, 0, end, d);
  EXPECT_EQ(end, 2);
  EXPECT_EQ(d, 0.0);
}

TEST_F(NearestSearch, WormholeEndAcrossTheEdge) {
  Wormhole(1, 1900, 0, 1000, 1000);
  Wormhole(2, 1000, 1000, 5, 0);
  int16_t end;
  double d;
  NearestWormholeEnd(run, 1995, 0, end, d);
  // From 1995 to 5 is 1990 plainly, 10 across the edge; the entry at 1900 is 95 away.
  EXPECT_EQ(end, -2);
  EXPECT_EQ(d, 10.0);
}

TEST_F(NearestSearch, OwnerZeroTakesTheNearestPlanetWithOrWithoutBase) {
  FarPlanets();
  run.planets[77] = {3, 4, 0};
  run.planets[78] = {1, 0, 5};
  run.planets[79] = {0, -3, 6};
  int16_t planet = -1;
  double d = -1;
  NearestBase(run, 0, 4, 0, planet, d);
  EXPECT_EQ(planet, 77);
  EXPECT_EQ(d, 3.0);
  NearestBase(run, 1, 0, 0, planet, d);
  EXPECT_EQ(planet, 78);
  EXPECT_EQ(d, 0.0);
}

TEST_F(NearestSearch, OwnersBasesOnly) {
  FarPlanets();
  run.planets[77] = {3, 4, 0};  // nearer, no base
  run.planets[79] = {1, 0, 6};  // nearer, another owner's base
  run.planets[300] = {0, 10, 5};
  run.planets[200] = {10, 0, 5};    // as near as 300: the lower number wins
  run.planets[400] = {1990, 0, 5};  // across the edge, also 10 away
  IndexBases(run);
  int16_t planet;
  double d;
  NearestBase(run, 0, 0, 5, planet, d);
  EXPECT_EQ(planet, 200);
  EXPECT_EQ(d, 10.0);
  run.planets[450] = {1995, 1, 5};
  // The index must be built again after a base is added, before the owner's search can be expected
  // to find it.
  IndexBases(run);
  NearestBase(run, 0, 0, 5, planet, d);
  EXPECT_EQ(planet, 450);
  EXPECT_DOUBLE_EQ(d, std::sqrt(26.0));
}

// The owner's bases searched in the order of x: where the distance along x
// is far from the plain difference of the two x.
TEST_F(NearestSearch, OwnersBasesWhereTheDistanceAlongXTurns) {
  struct Base {
    int16_t planet, x, y;
  };
  struct Case {
    const char* what;
    std::vector<Base> bases;
    int16_t x, y;
    int16_t planet;
    double distance;
  };
  // Each case places bases of owner 5 and gives the point, then the planet and distance expected.
  // With 2999 and 1005 the difference is 1994, so 6 across the edge, against 101 for the base at
  // 1100.
  const Case cases[] = {
      {"a lone base 950 along x", {{9, 1950, 0}}, 1000, 0, 9, 950.0},
      {"a lone base 1000 along x, the other way", {{9, 0, 0}}, 1000, 0, 9, 1000.0},
      {"across the edge, nearer than the plain neighbour",
       {{9, 1100, 50}, {10, 2990, 0}},
       1000,
       0,
       10,
       10.0},
      {"across the edge the other way", {{9, 1100, 0}, {10, 1005, 0}}, 2999, 0, 10, 6.0},
      {"farther than 2000 apart along x counts 0 along x",
       {{9, 1001, 5}, {10, -30000, 5}},
       1000,
       5,
       10,
       0.0},
      {"32768 apart along x", {{9, 1001, 5}, {10, -31768, 7}}, 1000, 5, 9, 1.0},
      {"as near on both sides: the lower number", {{30, 1010, 0}, {20, 990, 0}}, 1000, 0, 20, 10.0},
      {"as near straight up: the lower number", {{30, 1003, 4}, {20, 1000, 5}}, 1000, 0, 20, 5.0},
      {"at the 16-bit end", {{9, 32767, 0}, {10, -32768, 0}}, -32768, 0, 10, 0.0},
      {"the nearest far up, the others near along x",
       {{9, 1001, 900}, {10, 1400, 0}},
       1000,
       0,
       10,
       400.0},
  };
  for (const Case& c : cases) {
    // Clears the bases of the case before, which would otherwise compete in this one.
    FarPlanets();
    for (const Base& base : c.bases) run.planets[base.planet] = {base.x, base.y, 5};
    IndexBases(run);
    int16_t planet = -1;
    double d = -1;
    NearestBase(run, c.x, c.y, 5, planet, d);
    EXPECT_EQ(planet, c.planet) << c.what;
    EXPECT_DOUBLE_EQ(d, c.distance) << c.what;
  }
}

TEST_F(NearestSearch, OwnerWithoutBase) {
  FarPlanets();
  run.planets[5] = {0, 0, 3};
  // Starting values that differ from the expected ones show that the search overwrites both; a
  // distance of 1.0 left in place would beat the 3000.
  int16_t planet = 17;
  double d = 1.0;
  NearestBase(run, 0, 0, 7, planet, d);
  EXPECT_EQ(planet, 0);
  EXPECT_EQ(d, 3000.0);
}

TEST_F(NearestSearch, OwnerZeroAmongEqualPlanetsTakesTheFirst) {
  FarPlanets();
  int16_t planet;
  double d;
  NearestBase(run, 0, 0, 0, planet, d);
  // All planets stand at 900, 900, so a later one at the same distance must not replace planet 1.
  EXPECT_EQ(planet, 1);
  EXPECT_DOUBLE_EQ(d, std::sqrt(2.0) * 900);
}
