// The nearest wormhole end and the nearest base of an owner through the map
// cells, loaded as a phase loads them: each case states its answer, which
// the search point by point (the cells put aside) gives as well, and says
// whether the cells or the point-by-point fallback answer it.
#include <gtest/gtest.h>

#include <cmath>

#include "data/needs.h"
#include "support/in_process_match.h"
#include "travel/geometry.h"

namespace {

struct Hole {
  int16_t entry_x, entry_y, exit_x, exit_y;
};

struct EndCase {
  const char* name;
  std::vector<Hole> holes;
  int16_t x, y;  // the place searched from
  bool through_cells;
  int16_t end;
  double distance;
};

// Ends kept far from the places: wormhole 1 at the corner (0, 0) puts the
// window at 0 to 2000 on both axes.
const Hole kCorner = {0, 0, 0, 0};

TEST(MapCells, NearestWormholeEnd) {
  const EndCase cases[] = {
      // (1100, 1001) lies 1 inside its cell's lower side: after the first
      // ring only 202 is sure, so the nearer end two rows down is still found.
      {"a nearer end two rings out",
       {kCorner, {1100, 1301, 0, 0}, {1100, 799, 0, 0}},
       1100,
       1001,
       true,
       3,
       202.0},
      {"two ends at one distance, the first in the table one ring out",
       {kCorner, {0, 0, 1100, 1250}, {1100, 1130, 0, 0}},
       1100,
       1190,
       true,
       -2,
       60.0},
      {"two ends at one distance, the first in the table in the place's cell",
       {kCorner, {0, 0, 1100, 1130}, {1100, 1250, 0, 0}},
       1100,
       1190,
       true,
       -2,
       60.0},
      {"both ends of one wormhole at one distance: the entry",
       {kCorner, {1100, 1160, 1100, 1040}},
       1100,
       1100,
       true,
       2,
       60.0},
      {"across the map's wrap edge, a farther end on this side",
       {kCorner, {0, 0, 3, 1000}, {1850, 1000, 0, 0}},
       1995,
       1000,
       true,
       -2,
       8.0},
      {"at the window's far edge, which is its near edge",
       {kCorner, {0, 0, 3, 1000}, {1850, 1000, 0, 0}},
       2000,
       1000,
       true,
       -2,
       3.0},
      // 2600 is 2500 from 100: a wrapped axis distance of 0 in 16 bits.
      {"a table spread wider than the map",
       {kCorner, {2600, 1000, 0, 0}, {0, 1000, 0, 0}},
       100,
       1000,
       false,
       2,
       0.0},
      // 2950 lies beyond the window; 0 is 2950 from it, an axis distance of 0.
      {"a place outside the window", {kCorner, {1400, 0, 1400, 0}}, 2950, 0, false, 1, 0.0},
  };
  for (const EndCase& c : cases) {
    InProcessMatch t;
    MatchFiles m = NewMatch();
    m.wormhole_ori.emplace();
    for (const Hole& h : c.holes)
      m.wormhole_ori->push_back(WormholeLine(h.entry_x, h.entry_y, h.exit_x, h.exit_y));
    WriteMatch(t.dir, m);
    ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_FULL_WORMHOLES); }), -1) << c.name;
    const WormholeEndCells& cells = t.run.wormhole_cells;
    CellPlace place;
    EXPECT_EQ(cells.built && PlaceInWindow(cells.window, c.x, c.y, place), c.through_cells)
        << c.name;
    int16_t end = 99;
    double distance = -1;
    NearestWormholeEnd(t.run, c.x, c.y, end, distance);
    EXPECT_EQ(end, c.end) << c.name;
    EXPECT_DOUBLE_EQ(distance, c.distance) << c.name;
    t.run.wormhole_cells.built = false;  // point by point
    NearestWormholeEnd(t.run, c.x, c.y, end, distance);
    EXPECT_EQ(end, c.end) << c.name << " (point by point)";
    EXPECT_DOUBLE_EQ(distance, c.distance) << c.name << " (point by point)";
  }
}

struct Base {
  int planet;
  int16_t x, y, owner;
};

struct BaseCase {
  const char* name;
  std::vector<Base> bases;
  int16_t x, y, owner;
  bool through_cells;
  int16_t planet;
  double distance;
};

// Planet 1, a base of owner 9 at the corner, puts the window at 0 to 2000.
const Base kCornerBase = {1, 0, 0, 9};

TEST(MapCells, NearestBaseOfAnOwner) {
  const BaseCase cases[] = {
      {"the owner's base when another owner's is nearer",
       {kCornerBase, {50, 1105, 1100, 6}, {60, 1100, 1130, 4}},
       1100,
       1100,
       4,
       true,
       60,
       30.0},
      {"owner 11, the highest, beside a nearer base of owner 10",
       {kCornerBase, {71, 1100, 1120, 10}, {70, 1100, 1140, 11}},
       1100,
       1100,
       11,
       true,
       70,
       40.0},
      {"owner 1, the lowest, beside a nearer base of owner 2",
       {kCornerBase, {71, 1100, 1120, 2}, {70, 1100, 1140, 1}},
       1100,
       1100,
       1,
       true,
       70,
       40.0},
      {"across the map's wrap edge, a farther base on this side",
       {kCornerBase, {80, 3, 500, 4}, {81, 1850, 500, 4}},
       1995,
       500,
       4,
       true,
       80,
       8.0},
      {"two bases at one distance, the lower number one ring out",
       {kCornerBase, {90, 1100, 1250, 4}, {95, 1100, 1130, 4}},
       1100,
       1190,
       4,
       true,
       90,
       60.0},
      {"two bases at one distance, the lower number in the place's cell",
       {kCornerBase, {91, 1100, 1130, 4}, {96, 1100, 1250, 4}},
       1100,
       1190,
       4,
       true,
       91,
       60.0},
      {"an owner without a base",
       {kCornerBase, {60, 1100, 1130, 4}},
       1100,
       1100,
       5,
       true,
       0,
       3000.0},
      {"a place outside the window",
       {kCornerBase, {100, 100, 0, 4}, {101, 1400, 0, 4}},
       2950,
       0,
       4,
       false,
       100,
       0.0},
      // 1100 is 150 from 2950 and 100 is 0 from it (2850, wrapped in 16
      // bits): the search goes on past a base near but not at the place.
      {"from a place outside the window, a later base nearer",
       {kCornerBase, {120, 1100, 0, 4}, {121, 100, 0, 4}},
       2950,
       0,
       4,
       false,
       121,
       0.0},
      {"owner 11 from a place outside the window, beside a nearer base of owner 10",
       {kCornerBase, {110, 1400, 0, 10}, {111, 1420, 0, 11}},
       2950,
       0,
       11,
       false,
       111,
       470.0},
      {"owner 1 from a place outside the window, beside a nearer base of owner 2",
       {kCornerBase, {110, 1400, 0, 2}, {111, 1420, 0, 1}},
       2950,
       0,
       1,
       false,
       111,
       470.0},
      {"bases spread wider than the map",
       {kCornerBase, {100, 2600, 1000, 4}, {101, 0, 1000, 4}},
       100,
       1000,
       4,
       false,
       100,
       0.0},
  };
  for (const BaseCase& c : cases) {
    InProcessMatch t;
    MatchFiles m = NewMatch();
    for (int k = 1; k <= kPlanets; k++) SetPlanet(m, k, 700, 1700);  // no base anywhere else
    for (const Base& b : c.bases) SetPlanet(m, b.planet, b.x, b.y, b.owner);
    WriteMatch(t.dir, m);
    ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_BASES); }), -1) << c.name;
    const BaseIndex& index = t.run.bases_by_owner;
    CellPlace place;
    EXPECT_EQ(index.built && PlaceInWindow(index.cells.window, c.x, c.y, place), c.through_cells)
        << c.name;
    int16_t planet = 99;
    double distance = -1;
    NearestBase(t.run, c.x, c.y, c.owner, planet, distance);
    EXPECT_EQ(planet, c.planet) << c.name;
    EXPECT_DOUBLE_EQ(distance, c.distance) << c.name;
    t.run.bases_by_owner.built = false;  // every planet, point by point
    NearestBase(t.run, c.x, c.y, c.owner, planet, distance);
    EXPECT_EQ(planet, c.planet) << c.name << " (point by point)";
    EXPECT_DOUBLE_EQ(distance, c.distance) << c.name << " (point by point)";
  }
}

}  // namespace
