// Map geometry in the 16-bit arithmetic of the game's coordinates.
#include "travel/geometry.h"

#include <cmath>

#include "data/tables.h"
#include "travel/cell_search.h"

// 9,000,000, while the farthest two places on the map, 1000 apart on both axes, give 2,000,000:
// the first candidate always replaces it.
constexpr int32_t kSearchStartSquare = static_cast<int32_t>(kSearchStart * kSearchStart);

// Sets end to +n for the entry of wormhole n, -n for its exit, or 0 with distance 3000 when there
// is none. On a tie the lower number wins, and the entry before the exit.
void NearestWormholeEnd(const RunState& run, int16_t x, int16_t y, int16_t& end, double& distance) {
  int32_t best = kSearchStartSquare;
  int16_t found = 0;
  int16_t count = run.wormhole_count;
  const WormholeEndCells& cells = run.wormhole_cells;
  // Cells built for another wormhole count are not used. A place outside their window leaves best
  // and found as they were, so the loop below starts afresh.
  if (cells.built && cells.count == count &&
      NearestInCells(cells.window, cells.start, cells.points, x, y, best, found)) {
    end = found;
    distance = found == 0 ? kSearchStart : DistanceOfSquare(best);
    return;
  }
  for (int16_t i = 1; i <= count && i <= kMaxWormholes; i++) {
    const WormholeEntry& w = run.wormholes[i];
    int32_t d = SquaredMapDistance(x, y, w.entry_x, w.entry_y);
    if (d < best) best = d, found = i;
    d = SquaredMapDistance(x, y, w.exit_x, w.exit_y);
    if (d < best) best = d, found = static_cast<int16_t>(-i);
    if (best == 0) break;  // nothing comes nearer, and the first of equals stays
  }
  end = found;
  distance = found == 0 ? kSearchStart : DistanceOfSquare(best);
}

// An owner from 1 to kPlayers is searched through the index once it is built; otherwise all
// planets are scanned, where owner 0 matches every planet.
void NearestBase(const RunState& run, int16_t x, int16_t y, int16_t owner, int16_t& planet,
                 double& distance) {
  int32_t best = kSearchStartSquare;
  int16_t found = 0;
  const BaseIndex& index = run.bases_by_owner;
  if (index.built && owner >= 1 && owner <= kPlayers) {
    // Each owner has a block of kCells starts, so owner 2 begins at kCells.
    const BaseCells& cells = index.cells;
    if (!NearestInCells(cells.window, cells.start + (owner - 1) * kCells, cells.points, x, y, best,
                        found))
      // The owner's bases in planet order: the same candidates in the same order.
      for (int16_t n = index.start[owner]; n < index.start[owner + 1] && best != 0; n++) {
        int16_t i = index.planets[n];
        const PlanetEntry& p = run.planets[i];
        int32_t d = SquaredMapDistance(x, y, p.x, p.y);
        if (d < best) best = d, found = i;
      }
  } else {
    for (int16_t i = 1; i <= kPlanets && best != 0; i++) {
      const PlanetEntry& p = run.planets[i];
      if (owner != 0 && p.base_owner != owner) continue;
      int32_t d = SquaredMapDistance(x, y, p.x, p.y);
      if (d < best) best = d, found = i;
    }
  }
  planet = found;
  // Without a match planet is 0 and the distance 3000, beyond any on the map.
  distance = found == 0 ? kSearchStart : DistanceOfSquare(best);
}
