// A race's page (riftlane-show DIR race N): only what that race may see.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "show/show.h"
#include "show/show_map.h"

struct RaceWormhole {
  MapWormhole hole;
  std::vector<std::string> why;  // "asked for by ship 103", "found by the scan of ship 77"
};
struct RacePage {
  int race = 0;
  std::vector<TravellingShip> ships;  // its own ships with wormhole business
  MapContent map;                     // its map: its ships, starbases and their wormholes
  std::vector<RaceWormhole> wormholes;
};
void GatherRacePage(ShowContext& ctx, ShowMatch& m, int race, RacePage& page);
void PrintRacePage(FILE* out, const ShowContext& ctx, const ShowMatch& m, const RacePage& page,
                   bool json);
