// A table of what the phases work out once per waypoint: ships that travel
// together share their waypoint, and what is found for one serves them all.
// Open addressing over more places than there are ships, so a lookup always
// finds its place.
#pragma once

#include <cstdint>

#include "data/layouts.h"

template <typename Found>
struct WaypointTable {
  static constexpr int kPlaces = 1024;  // more than twice the ships
  struct Place {
    bool used = false;
    int16_t x = 0, y = 0;
    Found found{};
  };
  Place places[kPlaces];
};
static_assert(WaypointTable<int>::kPlaces > 2 * kShips);

// The place of waypoint (x, y); fresh is true when the waypoint was not in
// the table yet and its place must be filled.
template <typename Found>
Found& WaypointPlace(WaypointTable<Found>& table, int16_t x, int16_t y, bool& fresh) {
  uint32_t key = static_cast<uint16_t>(x) * 40503u ^ static_cast<uint16_t>(y) * 2654435761u;
  for (uint32_t probe = 0;; probe++) {
    auto& place = table.places[(key + probe) % WaypointTable<Found>::kPlaces];
    fresh = !place.used;
    if (fresh) {
      place.used = true;
      place.x = x;
      place.y = y;
    }
    if (place.x == x && place.y == y) return place.found;
  }
}
