// The check's and the drag's rules over the run's tables.
#include "travel/travel_rules.h"

#include "travel/geometry.h"

// The nearest base of player to the far end of end, asked once per end and
// race; a player outside 1 to 11 is searched for every time (no place kept).
static void BaseNearFarEnd(const RunState& run, CheckLookups& lookups, int16_t end, int16_t player,
                           int16_t& base, double& distance) {
  int16_t x = 0, y = 0;
  FarEnd(run, end, x, y);  // end is the nearest end of a loaded wormhole
  if (player < 1 || player > kPlayers) {
    NearestBase(run, x, y, player, base, distance);
    return;
  }
  NearestBaseOfEnd& nearest = lookups.bases[end + kMaxWormholes][player];
  if (!nearest.known) {
    NearestBase(run, x, y, player, nearest.planet, nearest.distance);
    nearest.known = true;
  }
  base = nearest.planet;
  distance = nearest.distance;
}

TravelCheck CheckShipTravel(const RunState& run, CheckLookups& lookups, const ShipSlot& ship,
                            int16_t request) {
  TravelCheck check;
  check.request = request;
  check.waypoint_x = DestinationX(ship);
  check.waypoint_y = DestinationY(ship);
  bool fresh;
  NearestEndOfWaypoint& nearest =
      WaypointPlace(lookups.ends, check.waypoint_x, check.waypoint_y, fresh);
  if (fresh)
    NearestWormholeEnd(run, check.waypoint_x, check.waypoint_y, nearest.end, nearest.distance);
  check.nearest_end = nearest.end;
  check.end_distance = nearest.distance;
  if (check.end_distance > kAtWormholeEnd) {
    check.rule = RULE_NOT_AT_END;
    check.outcome = TS_MISSED;
    return check;
  }
  FarEnd(run, check.nearest_end, check.far_x, check.far_y);
  BaseNearFarEnd(run, lookups, check.nearest_end, ShipOwner(ship), check.base, check.base_distance);
  if (check.base_distance > kBaseReach) {
    check.rule = RULE_NO_BASE;
    check.outcome = TS_NO_BASE;
    return check;
  }
  check.rule = RULE_BASE_IN_REACH;
  check.outcome = request;
  return check;
}

int32_t ShownDistance(double distance) { return static_cast<int32_t>(distance + 0.5); }

DragDecision DecideDrag(const RunState& run, const ShipSlot& ship) {
  DragDecision drag;
  // A link that names no loaded wormhole: the list was changed between the
  // two phases.
  if (!FarEnd(run, ship.wormhole_link, drag.far_x, drag.far_y)) return drag;
  drag.arrival_distance = RoundedDistance(drag.far_x, drag.far_y, ShipX(ship), ShipY(ship));
  if (drag.arrival_distance > kArrivalRadius) {
    drag.rule = DRAG_NOT_ARRIVED;
    return drag;
  }
  drag.rule = DRAG_ARRIVED;
  drag.outcome = TS_MOVED;
  double unused;
  NearestBase(run, drag.far_x, drag.far_y, ShipOwner(ship), drag.base, unused);
  return drag;
}
