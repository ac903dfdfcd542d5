// Distances on the wrapping 2000 by 2000 map, the nearest wormhole end and
// the nearest starbase of an owner. All pure: they read the tables only.
#pragma once

#include <cstdint>

constexpr double kSearchStart = 3000.0;  // beyond any distance on the map

int16_t WrapDistance(int16_t a, int16_t b);
double MapDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
double RoundedDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void NearestWormholeEnd(int16_t x, int16_t y, int16_t& end, double& distance);
void NearestBase(int16_t x, int16_t y, int16_t owner, int16_t& planet, double& distance);
