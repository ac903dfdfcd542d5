// The before-movement check: a ship that asks for wormhole travel may go only
// when its waypoint is at an end of a listed wormhole and its owner has a
// starbase near the other end. Refused ships get the code WTN.
#include <memory>

#include "data/check_memo.h"
#include "data/needs.h"
#include "data/report.h"
#include "data/travel_codes.h"
#include "travel/geometry.h"
#include "travel/phases.h"
#include "travel/waypoint_table.h"

static std::string Num(int value) { return NumStr(static_cast<int16_t>(value)); }

// The nearest starbase of each race to each wormhole end, found once: the
// ships of one race at one wormhole all ask for the same.
struct NearestBaseOfEnd {
  bool known = false;
  int16_t planet = 0;
  double distance = 0;
};
struct FarEndBases {
  NearestBaseOfEnd of[2 * kMaxWormholes + 1][kPlayers + 1];
};

static void BaseNearFarEnd(const RunState& run, FarEndBases& cache, int16_t end, int16_t player,
                           int16_t& base, double& distance) {
  int16_t x = 0, y = 0;
  FarEnd(run, end, x, y);  // end is the nearest end of a loaded wormhole
  if (player < 1 || player > kPlayers) {
    NearestBase(run, x, y, player, base, distance);
    return;
  }
  NearestBaseOfEnd& nearest = cache.of[end + kMaxWormholes][player];
  if (!nearest.known) {
    NearestBase(run, x, y, player, nearest.planet, nearest.distance);
    nearest.known = true;
  }
  base = nearest.planet;
  distance = nearest.distance;
}

struct NearestEndOfWaypoint {
  int16_t end = 0;
  double distance = 0;
};

struct CheckCaches {
  FarEndBases bases;
  WaypointTable<NearestEndOfWaypoint> ends;  // the nearest end of each waypoint
};

static void CheckShip(RunState& run, CheckCaches& cache, int i, ShipSlot& ship, int16_t request) {
  int16_t player = ShipOwner(ship);
  int16_t x = DestinationX(ship), y = DestinationY(ship);
  bool fresh;
  NearestEndOfWaypoint& nearest = WaypointPlace(cache.ends, x, y, fresh);
  if (fresh) NearestWormholeEnd(run, x, y, nearest.end, nearest.distance);
  if (nearest.distance > kAtWormholeEnd) {
    ship.travel_status = TS_MISSED;
    Report(run, Line({"Ship ", Num(i), " of player ", Num(player), " misses a wormhole."}));
    SetShipFriendlyCode(ship, kRefusedCode);
    return;
  }
  ship.wormhole_link = nearest.end;
  int16_t base;
  double e;
  BaseNearFarEnd(run, cache.bases, nearest.end, player, base, e);
  Report(run, Line({"Ship ", Num(i), " at wormhole ", Num(ship.wormhole_link), " finds base ",
                    Num(base), " at distance ", Num(static_cast<int32_t>(e + 0.5)), "."}));
  if (e > kBaseReach) {
    ship.travel_status = TS_NO_BASE;
    Report(run,
           Line({"Ship ", Num(i), " of player ", Num(player), " tries WH travel without base."}));
    SetShipFriendlyCode(ship, kRefusedCode);
    ship.wormhole_link = 0;
    return;
  }
  const uint8_t* code = ShipFriendlyCode(ship);
  ship.travel_status = request;
  std::string asked(reinterpret_cast<const char*>(code), 3);
  Report(run, Line({"Ship ", Num(i), " of player ", Num(player), " will travel WH using FC ", asked,
                    "."}));
  SetShipFriendlyCode(ship, kGrantedCode);
}

void CheckTravel(RunState& run) {
  Needs(run, NEED_STATUS | NEED_SELECTED_WORMHOLES | NEED_SHIPS | NEED_BASES);
  BeginCheckMemo(run);  // a check run again decides as the first one did
  auto cache = std::make_unique<CheckCaches>();
  for (int i = 1; i <= kShips; i++) {
    ShipSlot& ship = run.ships[i];
    int16_t request = TravelRequestOf(ShipFriendlyCode(ship));
    if (request != TS_NONE) CheckShip(run, *cache, i, ship, request);
  }
}
