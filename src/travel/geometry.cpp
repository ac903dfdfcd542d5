// Map geometry in the 16-bit arithmetic of the game's coordinates.
#include "travel/geometry.h"

#include <algorithm>
#include <cmath>

#include "data/tables.h"
#include "travel/cell_search.h"

// 9,000,000, while the farthest two places on the map, 1000 apart on both axes, give 2,000,000:
// the first candidate always replaces it.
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

// The search of an owner's bases (in the index's order by x, unsigned) for
// the nearest to a place. Of a base at offset o = (base x - place x) mod
// 65536 from the place, WrapDistance along x is, as o grows: o up to 1000,
// then 2000 - o down to 0 at 2000, 0 up to 63536 (farther than 2000 apart
// both ways, where the rule gives 0), o - 63536 up to 1000 at 64536, and
// 65536 - o down to 1 at 65535. So it has two valleys: one around the
// place (o from 64536 round to 1000) and one across it (1000 to 64536).
// Starting at the place, the bases are in the order of o; each valley is
// searched outward from its bottom, and a base whose distance along x alone
// exceeds the best distance so far, and all beyond it, are passed over.
namespace {
struct BaseSearch {
  const IndexedBase* bases;
  int n;
  int first;  // the first base at or after the place's x
  uint16_t x;
  int16_t place_x, place_y;
  int32_t best = kSearchStartSquare;
  int16_t found = 0;

  // Base k of the walk round the ring from first (k < n), without a division.
  const IndexedBase& At(int k) const { return bases[first + k < n ? first + k : first + k - n]; }
  uint16_t Offset(int k) const { return static_cast<uint16_t>(static_cast<uint16_t>(At(k).x) - x); }
  // Of two bases as near, the one of the lower planet number, as a search
  // in planet order finds.
  void Consider(int k) {
    const IndexedBase& base = At(k);
    int32_t d = SquaredMapDistance(place_x, place_y, base.x, base.y);
    if (d < best || (d == best && base.planet < found)) best = d, found = base.planet;
  }
  // The first k in [low, high) whose offset is at least offset, else high.
  int FirstFrom(int low, int high, uint32_t offset) const {
    while (low < high) {
      int middle = low + (high - low) / 2;
      if (Offset(middle) < offset) low = middle + 1;
      else high = middle;
    }
    return low;
  }
};
}  // namespace

static void NearestOfOwner(const IndexedBase* bases, int n, int16_t x, int16_t y, int32_t& best,
                           int16_t& found) {
  if (n == 0) return;
  uint16_t ux = static_cast<uint16_t>(x);
  const IndexedBase* at_x = std::partition_point(bases, bases + n, [ux](const IndexedBase& base) {
    return static_cast<uint16_t>(base.x) < ux;
  });
  int first = static_cast<int>(at_x - bases) % n;  // past the last is the first again
  BaseSearch search{bases, n, first, ux, x, y};
  auto square = [](int32_t d) { return d * d; };
  // Around the place: upward from o = 0, downward from o = 65535; each up
  // to the valley's side at an offset of 1000 (or 64536).
  int up = 0, down = n;  // the bases k < up and k >= down are looked at
  for (; up < n; up++) {
    int32_t along = search.Offset(up);
    if (along > 1000 || square(along) > search.best) break;
    search.Consider(up);
  }
  for (; down > up; down--) {
    int32_t along = 65536 - search.Offset(down - 1);
    if (along > 1000 || square(along) > search.best) break;
    search.Consider(down - 1);
  }
  // Across the place: every base whose distance along x is within the best
  // distance so far, r; they lie between the offsets 2000 - r and 63536 + r.
  int32_t r = static_cast<int32_t>(std::sqrt(static_cast<double>(search.best)));
  uint32_t low = static_cast<uint32_t>(std::max(1001, 2000 - r));
  int32_t high_offset = std::min(64535, 63536 + r);
  for (int k = search.FirstFrom(up, down, low); k < down && search.Offset(k) <= high_offset; k++)
    search.Consider(k);
  best = search.best;
  found = search.found;
}

// An owner 1 to 11 is searched among the owner's bases; any other owner
// among every planet (0 takes any planet, with or without a base; the
// others are checked one by one), in planet order.
void NearestBase(const RunState& run, int16_t x, int16_t y, int16_t owner, int16_t& planet,
                 double& distance) {
  const BaseIndex& index = run.bases_by_owner;
  int32_t best = kSearchStartSquare;
  int16_t found = 0;
  if (index.built && owner >= 1 && owner <= kPlayers) {
    int from = index.start[owner];
    NearestOfOwner(index.bases + from, index.start[owner + 1] - from, x, y, best, found);
  } else {
    for (int16_t i = 1; i <= kPlanets; i++) {
      const PlanetEntry& p = run.planets[i];
      if (owner != 0 && p.base_owner != owner) continue;
      int32_t d = SquaredMapDistance(x, y, p.x, p.y);
      if (d < best) best = d, found = i;
    }
  }
  planet = found;
  distance = found == 0 ? kSearchStart : DistanceOfSquare(best);
}
