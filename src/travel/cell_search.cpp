// The nearest point by rings of cells.
#include "travel/cell_search.h"

#include <cstdlib>

// A column or row moved by up to ten across the edge.
static int Wrapped(int index) {
  if (index < 0) return index + kCellsPerAxis;
  if (index >= kCellsPerAxis) return index - kCellsPerAxis;
  return index;
}

bool NearestInCells(const CellWindow& window, const int16_t* start, const CellPoint* points,
                    int16_t x, int16_t y, int32_t& best, int16_t& found) {
  CellPlace place;
  if (!PlaceInWindow(window, x, y, place)) return false;
  // A point in a cell outside ring r lies at least 200 r plus the place's
  // distance to the nearest side of its own cell away.
  int32_t to_side = place.offset_x + 1;
  if (kCellSize - place.offset_x < to_side) to_side = kCellSize - place.offset_x;
  if (place.offset_y + 1 < to_side) to_side = place.offset_y + 1;
  if (kCellSize - place.offset_y < to_side) to_side = kCellSize - place.offset_y;
  int16_t best_order = INT16_MAX;
  auto search_cell = [&](int dx, int dy) {
    int column = Wrapped(place.column + dx), row = Wrapped(place.row + dy);
    int cell = CellIndex(column, row);
    for (int16_t n = start[cell]; n < start[cell + 1]; n++) {
      const CellPoint& p = points[n];
      int32_t d = SquaredMapDistance(x, y, p.x, p.y);
      if (d < best || (d == best && p.order < best_order)) {
        best = d;
        found = p.id;
        best_order = p.order;
      }
    }
  };
  constexpr int kLastRing = kCellsPerAxis / 2;
  for (int ring = 0; ring <= kLastRing; ring++) {
    // The cells at ring steps from the place's cell: the top and bottom rows
    // whole, the columns at both sides between them. In ring 5 of ten
    // columns, -5 and +5 are one column (and one row), taken once.
    int low = ring == kLastRing ? 1 - ring : -ring;
    if (ring == 0) search_cell(0, 0);
    for (int dx = low; ring > 0 && dx <= ring; dx++) {
      if (low == -ring) search_cell(dx, -ring);
      search_cell(dx, ring);
    }
    for (int dy = -ring + 1; ring > 0 && dy < ring; dy++) {
      if (low == -ring) search_cell(-ring, dy);
      search_cell(ring, dy);
    }
    int32_t beyond = kCellSize * ring + to_side;
    if (best < beyond * beyond) break;
  }
  return true;
}
