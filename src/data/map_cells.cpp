// Building the cells of the wormhole ends and of the starbases.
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

// Sorts the points (in table order) into their lists, first by list, then
// as they came: list[n] names point n's list, of lists in all.
static void FillLists(const CellPoint* points, const int* list, int count, int lists,
                      int16_t* start, CellPoint* out) {
  for (int l = 0; l <= lists; l++) start[l] = 0;
  for (int n = 0; n < count; n++) start[list[n] + 1]++;
  for (int l = 0; l < lists; l++) start[l + 1] = static_cast<int16_t>(start[l + 1] + start[l]);
  int16_t next[kPlayers * kCells];
  for (int l = 0; l < lists; l++) next[l] = start[l];
  for (int n = 0; n < count; n++) out[next[list[n]]++] = points[n];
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
  int list[2 * kMaxWormholes];
  for (int k = 0; k < n; k++) list[k] = CellOfPoint(cells.window, points[k]);
  FillLists(points, list, n, kCells, cells.start, cells.points);
}

void IndexBaseCells(const PlanetEntry* planets, BaseCells& cells) {
  CellPoint points[kPlanets];
  int16_t owner[kPlanets];
  int n = 0;
  for (int k = 1; k <= kPlanets; k++) {
    const PlanetEntry& p = planets[k];
    if (p.base_owner < 1 || p.base_owner > kPlayers) continue;
    owner[n] = p.base_owner;
    points[n++] = {p.x, p.y, static_cast<int16_t>(k), static_cast<int16_t>(k)};
  }
  cells.window = WindowOf(points, n);
  if (!cells.window.usable) return;
  int list[kPlanets];
  for (int k = 0; k < n; k++)
    list[k] = (owner[k] - 1) * kCells + CellOfPoint(cells.window, points[k]);
  FillLists(points, list, n, kPlayers * kCells, cells.start, cells.points);
}
