// The before-movement check: a ship that asks for wormhole travel may go only
// when its waypoint is at an end of a listed wormhole and its owner has a
// starbase near the other end. Refused ships get the code WTN.
#include "data/needs.h"
#include "data/report.h"
#include "data/travel_codes.h"
#include "travel/geometry.h"
#include "travel/phases.h"

static std::string Num(int value) { return NumStr(static_cast<int16_t>(value)); }

static void CheckShip(RunState& run, int i, ShipSlot& ship, int16_t request) {
  int16_t player = ShipOwner(ship);
  int16_t end;
  double d;
  NearestWormholeEnd(run, DestinationX(ship), DestinationY(ship), end, d);
  if (d > kAtWormholeEnd) {
    ship.travel_status = TS_MISSED;
    Report(run, "Ship " + Num(i) + " of player " + Num(player) + " misses a wormhole.");
    SetShipFriendlyCode(ship, kRefusedCode);
    return;
  }
  ship.wormhole_link = end;
  const WormholeEntry& w = run.wormholes[end > 0 ? end : -end];
  int16_t base;
  double e;
  if (end > 0) NearestBase(run, w.exit_x, w.exit_y, player, base, e);
  else NearestBase(run, w.entry_x, w.entry_y, player, base, e);
  Report(run, "Ship " + Num(i) + " at wormhole " + Num(ship.wormhole_link) + " finds base " +
                  Num(base) + " at distance " + Num(static_cast<int32_t>(e + 0.5)) + ".");
  if (e > kBaseReach) {
    ship.travel_status = TS_NO_BASE;
    Report(run, "Ship " + Num(i) + " of player " + Num(player) + " tries WH travel without base.");
    SetShipFriendlyCode(ship, kRefusedCode);
    ship.wormhole_link = 0;
    return;
  }
  const uint8_t* code = ShipFriendlyCode(ship);
  ship.travel_status = request;
  std::string asked(reinterpret_cast<const char*>(code), 3);
  Report(run, "Ship " + Num(i) + " of player " + Num(player) + " will travel WH using FC " + asked +
                  ".");
  SetShipFriendlyCode(ship, kGrantedCode);
}

void CheckTravel(RunState& run) {
  Needs(run, NEED_STATUS | NEED_SELECTED_WORMHOLES | NEED_SHIPS | NEED_BASES);
  for (int i = 1; i <= kShips; i++) {
    ShipSlot& ship = run.ships[i];
    int16_t request = TravelRequestOf(ShipFriendlyCode(ship));
    if (request != TS_NONE) CheckShip(run, i, ship, request);
  }
}
