// Distances on the wrapping 2000 by 2000 map, the nearest wormhole end and
// the nearest starbase of an owner. All pure: they read the tables only.
#pragma once

#include <cmath>
#include <cstdint>

#include "data/run_state.h"
#include "data/tables.h"
#include "data/travel_codes.h"

constexpr double kSearchStart = 3000.0;  // beyond any distance on the map

// In 16 bits: d = a - b, made positive, over 1000 taken as 2000 - d, and a
// negative result as 0. |-32768| stays -32768 in 16 bits and so gives 0; in
// 32 bits it is 32768, and 2000 - 32768 < 0 gives the same 0.
inline int16_t WrapDistance(int16_t a, int16_t b) {
  int32_t d = Sub16(a, b);
  if (d < 0) d = -d;
  if (d > 1000) d = 2000 - d;
  if (d < 0) d = 0;
  return static_cast<int16_t>(d);
}

// The square of MapDistance, a whole number: the searches compare these and
// take the root of the nearest only (the root orders them as the squares do,
// and the root of the nearest is the very MapDistance). Inline, as it runs
// for every ship against every candidate.
inline int32_t SquaredMapDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  int32_t dx = WrapDistance(x1, x2);
  int32_t dy = WrapDistance(y1, y2);
  return dx * dx + dy * dy;
}

// The square is a whole number exact in a double, so its root is the
// distance itself.
inline double DistanceOfSquare(int32_t square) { return std::sqrt(static_cast<double>(square)); }

inline double MapDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return DistanceOfSquare(SquaredMapDistance(x1, y1, x2, y2));
}

// RoundedDistance from the square of the map distance: a distance of 0
// stays 0; any other is rounded up by a half.
inline double RoundedDistanceOfSquare(int32_t square) {
  return square == 0 ? 0.0 : DistanceOfSquare(square) + 0.5;
}

inline double RoundedDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return RoundedDistanceOfSquare(SquaredMapDistance(x1, y1, x2, y2));
}

// The far end of a wormhole end (a wormhole_link: +n the entry of wormhole
// n, so the far end is its exit; -n the exit, so the far end is its entry);
// false when the link names no loaded wormhole. Inline: the check and the
// drag ask it for every ship.
inline bool FarEnd(const RunState& run, int16_t link, int16_t& x, int16_t& y) {
  int number = link > 0 ? link : -link;
  if (link == 0 || number > run.wormhole_count) return false;
  const WormholeEntry& w = run.wormholes[number];
  x = link > 0 ? w.exit_x : w.entry_x;
  y = link > 0 ? w.exit_y : w.entry_y;
  return true;
}

void NearestWormholeEnd(const RunState& run, int16_t x, int16_t y, int16_t& end, double& distance);
void NearestBase(const RunState& run, int16_t x, int16_t y, int16_t owner, int16_t& planet,
                 double& distance);

// A ship's waypoint is at a wormhole end within this distance (the base
// reach, kBaseReach, is beside the travel words in data/travel_codes.h).
constexpr double kAtWormholeEnd = 1.2559306559996912;
