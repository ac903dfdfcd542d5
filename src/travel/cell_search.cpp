// The nearest point by rings of cells.
#include "travel/cell_search.h"

#include <cstdlib>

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
  constexpr int kLastRing = kCellsPerAxis / 2;
  for (int ring = 0; ring <= kLastRing; ring++) {
    // Ring 5 of ten columns: -5 and +5 are one column, taken once.
    int from = ring == kLastRing ? 1 - ring : -ring;
    for (int dy = from; dy <= ring; dy++) {
      int row = (place.row + dy + kCellsPerAxis) % kCellsPerAxis;
      for (int dx = from; dx <= ring; dx++) {
        if (std::abs(dx) != ring && std::abs(dy) != ring) continue;  // an inner ring's
        int cell = CellIndex((place.column + dx + kCellsPerAxis) % kCellsPerAxis, row);
        for (int16_t n = start[cell]; n < start[cell + 1]; n++) {
          const CellPoint& p = points[n];
          int32_t d = SquaredMapDistance(x, y, p.x, p.y);
          if (d < best || (d == best && p.order < best_order)) {
            best = d;
            found = p.id;
            best_order = p.order;
          }
        }
      }
    }
    int32_t beyond = kCellSize * ring + to_side;
    if (best < beyond * beyond) break;
  }
  return true;
}
