// The check's and the drag's rules over the run's tables.
#include "travel/travel_rules.h"

#include <cstring>

#include "travel/geometry.h"

// The distance a search hands back with what it found at (fx, fy): the
// distance to it, kSearchStart when nothing was found.
static double DistanceFound(bool found, int16_t x, int16_t y, int16_t fx, int16_t fy) {
  return found ? MapDistance(x, y, fx, fy) : kSearchStart;
}

// The nearest base of player to (x, y), the far end of end, asked once per
// end and race; a player outside 1 to 11 is searched for every time (no
// place kept). Its distance, when asked for, as the search gives it.
static inline int16_t BaseNearFarEnd(const RunState& run, FarEndBases& bases, int16_t end,
                                     int16_t x, int16_t y, int16_t player, double* distance) {
  int16_t base = 0;
  double found_distance = 0;
  if (player < 1 || player > kPlayers) {
    NearestBase(run, x, y, player, base, found_distance);
  } else {
    int16_t& nearest = bases.planet[end + kMaxWormholes][player];
    if (nearest != kNotSearched) {
      base = nearest;
      if (distance != nullptr) {
        const PlanetEntry& planet = run.planets[base];
        *distance = DistanceFound(base != 0, x, y, planet.x, planet.y);
      }
      return base;
    }
    NearestBase(run, x, y, player, base, found_distance);
    nearest = base;
  }
  if (distance != nullptr) *distance = found_distance;
  return base;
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
  if (fresh) {
    NearestWormholeEnd(run, check.waypoint_x, check.waypoint_y, check.nearest_end,
                       check.end_distance);
    nearest.end = check.nearest_end;
  } else {
    // The end itself: the near end of the wormhole whose far end it is not.
    int16_t end = nearest.end, x = 0, y = 0;
    FarEnd(run, static_cast<int16_t>(-end), x, y);
    check.nearest_end = end;
    check.end_distance = DistanceFound(end != 0, check.waypoint_x, check.waypoint_y, x, y);
  }
  if (check.end_distance > kAtWormholeEnd) {
    check.rule = RULE_NOT_AT_END;
    check.outcome = TS_MISSED;
    return check;
  }
  FarEnd(run, check.nearest_end, check.far_x, check.far_y);
  check.base = BaseNearFarEnd(run, lookups.bases, check.nearest_end, check.far_x, check.far_y,
                              ShipOwner(ship), &check.base_distance);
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

DragDecision DecideDrag(const RunState& run, FarEndBases& bases, const ShipSlot& ship) {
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
  // The drag moves the ship onto the base wherever it is: no distance.
  drag.base = BaseNearFarEnd(run, bases, ship.wormhole_link, drag.far_x, drag.far_y,
                             ShipOwner(ship), nullptr);
  return drag;
}

CheckEntry CheckEntryOf(int i, const ShipSlot& ship, const TravelCheck& check) {
  CheckEntry entry;
  entry.ship = static_cast<int16_t>(i);
  entry.x = ShipX(ship);
  entry.y = ShipY(ship);
  entry.waypoint_x = check.waypoint_x;
  entry.waypoint_y = check.waypoint_y;
  std::memcpy(entry.code, ShipFriendlyCode(ship), 3);
  entry.rule = static_cast<uint8_t>(check.rule);
  entry.nearest_end = check.nearest_end;
  entry.end_distance = check.end_distance;
  entry.far_x = check.far_x;
  entry.far_y = check.far_y;
  entry.base = check.base;
  entry.base_distance = check.base_distance;
  entry.outcome = check.outcome;
  return entry;
}

DragEntry DragEntryOf(int i, const ShipSlot& ship, const DragDecision& drag) {
  DragEntry entry;
  entry.ship = static_cast<int16_t>(i);
  entry.rule = static_cast<uint8_t>(drag.rule);
  entry.distance = drag.arrival_distance;
  entry.base = drag.base;
  entry.outcome = drag.outcome;
  entry.x = ShipX(ship);
  entry.y = ShipY(ship);
  return entry;
}
