// Searches over the map cells of a table (data/map_cells.h): the nearest
// point to a place, and the points of the cells around a place. Each hands
// back false for a place outside the cells' window, which the caller then
// searches point by point.
#pragma once

#include <cstdint>

#include "data/map_cells.h"
#include "travel/geometry.h"

// The nearest point of the lists start[0 .. kCells - 1] to (x, y), as the
// search point by point finds it: best (a squared distance) and found (its
// id) are replaced only by a point strictly nearer, or as near and earlier
// in the table. The cells go in rings around the place's cell; the search
// ends when every point beyond the rings done lies farther than the best.
bool NearestInCells(const CellWindow& window, const int16_t* start, const CellPoint* points,
                    int16_t x, int16_t y, int32_t& best, int16_t& found);

// Calls visit(point) for every point of the place's cell and, with rings 1,
// the eight around it, in no particular order: the place's cell holds every
// point at the place itself, the nine cells every point within one cell size
// (200) of it.
template <typename Visit>
bool ForEachPointAround(const CellWindow& window, const int16_t* start, const CellPoint* points,
                        int16_t x, int16_t y, int rings, Visit&& visit) {
  CellPlace place;
  if (!PlaceInWindow(window, x, y, place)) return false;
  for (int dy = -rings; dy <= rings; dy++) {
    int row = (place.row + dy + kCellsPerAxis) % kCellsPerAxis;
    for (int dx = -rings; dx <= rings; dx++) {
      int cell = CellIndex((place.column + dx + kCellsPerAxis) % kCellsPerAxis, row);
      for (int16_t n = start[cell]; n < start[cell + 1]; n++) visit(points[n]);
    }
  }
  return true;
}
