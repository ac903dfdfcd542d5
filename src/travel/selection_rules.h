// The selection's rules, apart from the phase that applies them: what a
// ship's friendly code asks for, what the requests make of each wormhole of
// the full list and which ships made it, and which of the wanted wormholes
// get one of the kMaxSelected places. riftlane-show runs the same functions
// on its own copy of the tables to say why each wormhole was chosen or left out.
#pragma once

#include <cstdint>
#include <vector>

#include "data/run_state.h"
#include "data/travel_codes.h"

// The limits of the selection: the places of Wormhole.Txt; the travel
// wormholes past which the log warns that over half of them travel; the
// one line written when no wormhole is wanted at all.
constexpr int16_t kMaxSelected = 99;
constexpr int16_t kBusyWithTravel = 50;
constexpr WormholeEntry kDummyWormhole = {2000, 2000, 2000, 2000, 9999, 0.0, WH_SELECTED};

// The request of a ship's friendly code in the selection: TS_CONVENTIONAL,
// TS_DRAG, TS_BOHEMIAN_SCAN (a scan by a hull of type kBohemianHull), TS_SCAN or
// TS_NONE.
int16_t SelectionRequestOf(const ShipSlot& ship);

// The wh_status of a wormhole after one more request at rounded distance d
// from its nearer end: a travel request on an end wins over everything, a
// Bohemian scan over a normal one, and among scans of one kind the nearest.
int16_t WantedStatus(int16_t status, int16_t request, double d);

// What the ships' requests make of the wormholes, starting from the
// wormholes' wh_status in the table: each ship's request, each wormhole's
// resulting wh_status, the ship whose request set it last, and when asked
// every ship whose request reached it.
struct WormholeWants {
  int16_t request[kShips + 1] = {};
  int16_t status[kMaxWormholes + 1] = {};
  int16_t decided_by[kMaxWormholes + 1] = {};  // 0: no request reached it
  std::vector<int16_t> reached_by[kMaxWormholes + 1];
};
void FindWants(const RunState& run, WormholeWants& wants, bool list_ships);

// The classes of wanted wormholes, in the order they get their places, and
// CLASS_NONE for a wormhole not wanted (or already selected).
enum WantedClass { CLASS_TRAVEL, CLASS_BOHEMIAN, CLASS_NORMAL, CLASS_NONE };
constexpr int kWantedClasses = CLASS_NONE;
WantedClass ClassOf(int16_t status);

struct WantedCounts {
  int16_t of[kWantedClasses] = {};
  int Total() const { return of[CLASS_TRAVEL] + of[CLASS_BOHEMIAN] + of[CLASS_NORMAL]; }
};
WantedCounts CountWanted(const RunState& run);

// How each class got its places: the free places it met, and when they were
// fewer than its wormholes the random draw whose visit filled them.
struct ClassChoice {
  int16_t free_places = 0;
  bool drawn = false;
  int16_t draw = 0;
};
struct WormholeChoice {
  ClassChoice of[kWantedClasses];
  int16_t selected = 0;
};
// Sets wh_status WH_SELECTED on the chosen wormholes, class by class (the
// draws advance the run's random state).
WormholeChoice ChooseWormholes(RunState& run, const WantedCounts& counts);
