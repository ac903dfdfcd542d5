// The nearest wormhole end through the map cells, loaded as a phase loads
// them: each case states its answer, which the search point by point (the
// cells put aside) gives as well, and says whether the cells or the
// point-by-point fallback answer it.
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

}  // namespace
