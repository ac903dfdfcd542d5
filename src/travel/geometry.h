// Distances on the wrapping 2000 by 2000 map, the nearest wormhole end and
// the nearest starbase of an owner. All pure: they read the tables only.
#pragma once

#include <cstdint>

#include "data/run_state.h"

constexpr double kSearchStart = 3000.0;  // beyond any distance on the map

int16_t WrapDistance(int16_t a, int16_t b);
double MapDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
double RoundedDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The square of MapDistance, a whole number: for comparing without a root.
int32_t SquaredMapDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void NearestWormholeEnd(const RunState& run, int16_t x, int16_t y, int16_t& end, double& distance);
void NearestBase(const RunState& run, int16_t x, int16_t y, int16_t owner, int16_t& planet,
                 double& distance);

// Wormhole ends and base reach, each stated once: a ship's waypoint is at a
// wormhole end within this distance; a starbase serves the far end within
// kBaseReach.
constexpr double kAtWormholeEnd = 1.2559306559996912;
constexpr double kBaseReach = 81.0;
