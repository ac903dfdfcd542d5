// Building the cells of the wormhole ends.
#include "data/map_cells.h"

// The window of the points, usable when they span at most one map width on
// each axis.
static CellWindow WindowOf(const CellPoint* points, int count) {
  CellWindow window;
  if (count == 0) {
    window.usable = true;
    return window;
  }
  int16_t min_x = points[0].x, max_x = points[0].x, min_y = points[0].y, max_y = points[0].y;
  for (int n = 1; n < count; n++) {
    if (points[n].x < min_x) min_x = points[n].x;
    if (points[n].x > max_x) max_x = points[n].x;
    if (points[n].y < min_y) min_y = points[n].y;
    if (points[n].y > max_y) max_y = points[n].y;
  }
  window.low_x = min_x;
  window.low_y = min_y;
  window.usable = static_cast<int32_t>(max_x) - min_x <= kMapWidth &&
                  static_cast<int32_t>(max_y) - min_y <= kMapWidth;
  return window;
}

// Sorts the points (in table order) into their cells, first by cell, then
// as they came: cell[n] is point n's.
static void FillCells(const CellPoint* points, const int* cell, int count, int16_t* start,
                      CellPoint* out) {
  for (int c = 0; c <= kCells; c++) start[c] = 0;
  for (int n = 0; n < count; n++) start[cell[n] + 1]++;
  for (int c = 0; c < kCells; c++) start[c + 1] = static_cast<int16_t>(start[c + 1] + start[c]);
  int16_t next[kCells];
  for (int c = 0; c < kCells; c++) next[c] = start[c];
  for (int n = 0; n < count; n++) out[next[cell[n]]++] = points[n];
}

// The cell of a point of the window's own table, which lies within the
// window: its offsets from low are 0 to 2000, where 2000 is 0 on the ring.
static int CellOfPoint(const CellWindow& window, const CellPoint& point) {
  int32_t from_x = static_cast<int32_t>(point.x) - window.low_x;
  int32_t from_y = static_cast<int32_t>(point.y) - window.low_y;
  if (from_x == kMapWidth) from_x = 0;
  if (from_y == kMapWidth) from_y = 0;
  return CellIndex(from_x / kCellSize, from_y / kCellSize);
}

void IndexWormholeEnds(const WormholeEntry* wormholes, int16_t count, WormholeEndCells& cells) {
  CellPoint points[2 * kMaxWormholes];
  int n = 0;
  for (int i = 1; i <= count && i <= kMaxWormholes; i++) {
    const WormholeEntry& w = wormholes[i];
    int16_t number = static_cast<int16_t>(i);
    points[n++] = {w.entry_x, w.entry_y, number, static_cast<int16_t>(2 * i)};
    points[n++] = {w.exit_x, w.exit_y, static_cast<int16_t>(-number),
                   static_cast<int16_t>(2 * i + 1)};
  }
  cells.window = WindowOf(points, n);
  cells.count = count;
  cells.built = cells.window.usable;
  if (!cells.built) return;
  int cell[2 * kMaxWormholes];
  for (int k = 0; k < n; k++) cell[k] = CellOfPoint(cells.window, points[k]);
  FillCells(points, cell, n, cells.start, cells.points);
}
