// The map in cells of 200 by 200, ten to an axis, so that a search for what
// lies near a place looks at the few points of the cells around it instead
// of every point. Built once when the wormhole list is loaded, for its ends.
//
// The wrapped distance along an axis is the distance on a ring 2000 around
// as long as the two coordinates lie at most 2000 apart. So cells are used
// only when every point of the table lies within one window [low, low + 2000]
// on each axis, and only for places within that same window; a point's cell
// is its offset from low, modulo 2000, in steps of 200. Anything else (a
// table spread wider, a place outside) is searched point by point.
#pragma once

#include <cstdint>

#include "data/layouts.h"
#include "data/tables.h"

constexpr int32_t kCellSize = 200;  // the largest reach of any request
constexpr int32_t kMapWidth = 2000;
constexpr int kCellsPerAxis = kMapWidth / kCellSize;
constexpr int kCells = kCellsPerAxis * kCellsPerAxis;
static_assert(kCellsPerAxis * kCellSize == kMapWidth);

struct CellWindow {
  bool usable = false;
  int16_t low_x = 0, low_y = 0;
};

// A point of a table in its cell: id is what a search hands back (a signed
// wormhole end, a planet number), order its place in the table, so that of
// two points at one distance the first in the table wins.
struct CellPoint {
  int16_t x, y;
  int16_t id;
  int16_t order;
};

// A place within the window: its column and row, and its offset within its
// cell along each axis (0 to 199).
struct CellPlace {
  int column, row;
  int32_t offset_x, offset_y;
};

inline bool PlaceInWindow(const CellWindow& window, int16_t x, int16_t y, CellPlace& place) {
  int32_t from_x = static_cast<int32_t>(x) - window.low_x;
  int32_t from_y = static_cast<int32_t>(y) - window.low_y;
  if (!window.usable || from_x < 0 || from_x > kMapWidth || from_y < 0 || from_y > kMapWidth)
    return false;
  if (from_x == kMapWidth) from_x = 0;  // low + 2000 is low itself on the ring
  if (from_y == kMapWidth) from_y = 0;
  int column = from_x / kCellSize, row = from_y / kCellSize;
  place = {column, row, from_x - column * kCellSize, from_y - row * kCellSize};
  return true;
}

inline int CellIndex(int column, int row) { return column + kCellsPerAxis * row; }

// SquaredMapDistance of a place and a point that both lie within one window:
// their coordinates are at most 2000 apart on each axis, where the wrapped
// distance is the plain one or 2000 less it, whichever is smaller.
inline int32_t SquaredWindowDistance(int16_t x, int16_t y, const CellPoint& point) {
  int32_t dx = static_cast<int32_t>(x) - point.x;
  int32_t dy = static_cast<int32_t>(y) - point.y;
  dx = dx < 0 ? -dx : dx;
  dy = dy < 0 ? -dy : dy;
  dx = dx > kMapWidth / 2 ? kMapWidth - dx : dx;
  dy = dy > kMapWidth / 2 ? kMapWidth - dy : dy;
  return dx * dx + dy * dy;
}

// The wormhole ends in cells, each cell's ends in table order.
struct WormholeEndCells {
  bool built = false;
  int16_t count = 0;  // the wormhole_count they were built for
  CellWindow window;
  int16_t start[kCells + 1] = {};  // cell c: points[start[c] .. start[c + 1] - 1]
  CellPoint points[2 * kMaxWormholes] = {};
};

void IndexWormholeEnds(const WormholeEntry* wormholes, int16_t count, WormholeEndCells& cells);
