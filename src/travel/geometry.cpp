// Map geometry in the 16-bit arithmetic of the game's coordinates.
#include "travel/geometry.h"

#include <cmath>

#include "data/tables.h"
#include "travel/cell_search.h"

constexpr int32_t kSearchStartSquare = static_cast<int32_t>(kSearchStart * kSearchStart);

void NearestWormholeEnd(const RunState& run, int16_t x, int16_t y, int16_t& end, double& distance) {
  int32_t best = kSearchStartSquare;
  int16_t found = 0;
  const WormholeEndCells& cells = run.wormhole_cells;
  bool served = cells.built && cells.count == run.wormhole_count &&
                NearestInCells(cells.window, cells.start, cells.points, x, y, best, found);
  // A place outside the cells' window, or a table spread wider than one.
  for (int16_t i = 1; !served && i <= run.wormhole_count && i <= kMaxWormholes; i++) {
    const WormholeEntry& w = run.wormholes[i];
    int32_t d = SquaredMapDistance(x, y, w.entry_x, w.entry_y);
    if (d < best) best = d, found = i;
    d = SquaredMapDistance(x, y, w.exit_x, w.exit_y);
    if (d < best) best = d, found = static_cast<int16_t>(-i);
  }
  end = found;
  distance = found == 0 ? kSearchStart : DistanceOfSquare(best);
}

// The planets that can be an owner's base, in planet order: the owner's
// list of bases for an owner 1 to 11, every planet for any other owner (0
// takes any planet, with or without a base; the others are checked one by
// one). The list needs no check of the owner: the loop runs for every base
// of every ship's wormhole end.
void NearestBase(const RunState& run, int16_t x, int16_t y, int16_t owner, int16_t& planet,
                 double& distance) {
  const BaseIndex& index = run.bases_by_owner;
  int32_t best = kSearchStartSquare;
  int16_t found = 0;
  auto consider = [&](int16_t i) {
    const PlanetEntry& p = run.planets[i];
    int32_t d = SquaredMapDistance(x, y, p.x, p.y);
    if (d < best) best = d, found = i;
  };
  if (index.built && owner >= 1 && owner <= kPlayers) {
    for (int n = index.start[owner]; n < index.start[owner + 1]; n++) consider(index.planets[n]);
  } else {
    for (int16_t i = 1; i <= kPlanets; i++)
      if (owner == 0 || run.planets[i].base_owner == owner) consider(i);
  }
  planet = found;
  distance = found == 0 ? kSearchStart : DistanceOfSquare(best);
}
