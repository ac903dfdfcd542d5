// The before-movement check: a ship that asks for wormhole travel may go only
// when its waypoint is at an end of a listed wormhole and its owner has a
// starbase near the other end. Refused ships get the code WTN.
#include <cstring>

#include "app/write_log.h"
#include "data/needs.h"
#include "data/tables.h"
#include "travel/friendly_code.h"
#include "travel/geometry.h"
#include "travel/phases.h"

constexpr double kAtWormholeEnd = 1.2559306559996912;
constexpr double kBaseReach = 81.0;

static std::string Num(int value) { return NumStr(static_cast<int16_t>(value), 0); }

static void CheckShip(int i, ShipSlot& ship) {
  int16_t player = ShipOwner(ship);
  int16_t end;
  double d;
  NearestWormholeEnd(DestinationX(ship), DestinationY(ship), end, d);
  if (d > kAtWormholeEnd) {
    ship.travel_status = TS_MISSED;
    WriteLog("Ship " + Num(i) + " of player " + Num(player) + " misses a wormhole.");
    SetShipFriendlyCode(ship, kRefusedCode);
    return;
  }
  ship.wormhole_link = end;
  const WormholeEntry& w = WormholeTable[end > 0 ? end : -end];
  int16_t base;
  double e;
  if (end > 0) NearestBase(w.exit_x, w.exit_y, player, base, e);
  else NearestBase(w.entry_x, w.entry_y, player, base, e);
  WriteLog("Ship " + Num(i) + " at wormhole " + Num(ship.wormhole_link) + " finds base " +
           Num(base) + " at distance " + Num(static_cast<int32_t>(e + 0.5)) + ".");
  if (e > kBaseReach) {
    ship.travel_status = TS_NO_BASE;
    WriteLog("Ship " + Num(i) + " of player " + Num(player) + " tries WH travel without base.");
    SetShipFriendlyCode(ship, kRefusedCode);
    ship.wormhole_link = 0;
    return;
  }
  const uint8_t* code = ShipFriendlyCode(ship);
  ship.travel_status = code[2];
  std::string asked(reinterpret_cast<const char*>(code), 3);
  WriteLog("Ship " + Num(i) + " of player " + Num(player) + " will travel WH using FC " + asked +
           ".");
  static const uint8_t kGranted[3] = {'W', 'R', 'T'};
  SetShipFriendlyCode(ship, kGranted);
}

void CheckTravel() {
  Needs("lxwsb");
  for (int i = 1; i <= kShips; i++) {
    ShipSlot& ship = ShipTable[i];
    const uint8_t* code = ShipFriendlyCode(ship);
    if (FcMatches(code, "WRT") || FcMatches(code, "WTB")) CheckShip(i, ship);
  }
}
