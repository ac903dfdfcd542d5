// What the map shows: the ships with wormhole business (or the ones asked
// for), their waypoints and outcomes, the wormhole end each travel request
// stands at, the reach around its far end and around each scan, and the
// wormholes and starbases that concern them. The wormhole end comes from
// Riftlane.Sta once /b has written it; before, it is the end of the shown
// wormholes at the waypoint, as /b looks for it.
#include "data/layouts.h"
#include "data/little_endian.h"
#include "data/wormhole_line.h"
#include "show/show_map.h"
#include "travel/geometry.h"
#include "travel/selection_rules.h"

void LoadWormholeCandidates(ShowContext& ctx, WormholeList& list) {
  // Read as the list of the turn is read; what is wrong with it is check's
  // to say. Riftlane keeps the first wormholes that convert.
  ShowContext quiet{ctx.dir, ctx.out, nullptr, true, {}, nullptr};
  LoadWormholeFile(quiet, kOriginalListName, list);
  if (list.holes.size() > static_cast<size_t>(kMaxWormholes)) list.holes.resize(kMaxWormholes);
}

// A scan finds a wormhole when either end is within its reach, measured as
// the selection measures it.
bool ScanReaches(const MapShip& s, const MapWormhole& w) {
  return RoundedDistance(s.waypoint_x, s.waypoint_y, w.entry_x, w.entry_y) <= kScanReach ||
         RoundedDistance(s.waypoint_x, s.waypoint_y, w.exit_x, w.exit_y) <= kScanReach;
}

namespace {

// The far end of a wormhole end, as a link names it.
bool FarEnd(const std::vector<MapWormhole>& holes, int16_t link, int16_t& x, int16_t& y) {
  int number = link > 0 ? link : -link;
  if (number < 1 || static_cast<size_t>(number) > holes.size()) return false;
  const MapWormhole& w = holes[number - 1];
  x = link > 0 ? w.exit_x : w.entry_x;
  y = link > 0 ? w.exit_y : w.entry_y;
  return true;
}

// The nearest end of the listed wormholes to a point, searched as the check
// searches it: entry before exit, the first of equal distances kept.
void NearestEnd(const std::vector<MapWormhole>& holes, int16_t x, int16_t y, int16_t& end,
                double& distance) {
  end = 0;
  distance = kSearchStart;
  for (const MapWormhole& w : holes) {
    double entry = MapDistance(x, y, w.entry_x, w.entry_y);
    if (entry < distance) distance = entry, end = static_cast<int16_t>(w.number);
    double exit = MapDistance(x, y, w.exit_x, w.exit_y);
    if (exit < distance) distance = exit, end = static_cast<int16_t>(-w.number);
  }
}

const TravelStateInfo& OutcomeOf(const TravellingShip& s, const TurnState& state) {
  if (s.source != NO_OUTCOME) return TravelStateOf(s.state);
  for (int i = 0; i < kOutcomeCount; i++)
    if (s.outcome == kOutcomes[i].name) return kOutcomes[i];
  bool checked = state.phase == TURN_AFTER_CHECK || state.phase == TURN_FINISHED;
  return checked ? kUnansweredRequest : kUncheckedRequest;
}

// Until the host has run this turn's orders (before /b), a waypoint order
// in a turn file is the waypoint the check will see; from then on Ship.Hst
// holds it (and the ship may have moved since).
MapShip ShipOf(const ShipRecords& records, const TurnOrders& orders, const TurnState& state,
               int k) {
  MapShip s{};
  s.ship = k;
  s.owner = RecordOwner(records, k);
  s.x = RecordX(records, k);
  s.y = RecordY(records, k);
  int16_t dx = ShipWaypointDx(Record(records, k)), dy = ShipWaypointDy(Record(records, k));
  bool before_host = state.phase == TURN_BEFORE_SELECTION || state.phase == TURN_AFTER_SELECTION;
  if (before_host && orders.has_waypoint[k]) dx = orders.waypoint_dx[k], dy = orders.waypoint_dy[k];
  s.waypoint_x = Add16(s.x, dx);
  s.waypoint_y = Add16(s.y, dy);
  s.outcome = &TravelStateOf(TS_NONE);
  return s;
}

bool Wanted(const MapFilter& filter, int ship, int owner) {
  if (filter.ship != 0) return ship == filter.ship;
  return filter.race == 0 || owner == filter.race;
}

}  // namespace

void GatherMap(const WormholeList& selected, const WormholeList& candidates,
               const std::vector<Starbase>& bases, const std::vector<TravellingShip>& travelling,
               const ShipRecords& records, const TurnOrders& orders, const TurnState& state,
               const MapFilter& filter, MapContent& map) {
  // Before /s the match has only Wormhole.Ori to show.
  map.candidates = !selected.present && candidates.present;
  const WormholeList& list = map.candidates ? candidates : selected;
  std::vector<MapWormhole> holes;
  for (size_t i = 0; i < list.holes.size() && i < static_cast<size_t>(kMaxWormholes); i++) {
    const WormholeEntry& w = list.holes[i];
    holes.push_back({static_cast<int>(i + 1), w.entry_x, w.entry_y, w.exit_x, w.exit_y});
  }

  if (records.present) {
    for (const TravellingShip& t : travelling) {
      if (!Wanted(filter, t.ship, t.owner)) continue;
      MapShip s = ShipOf(records, orders, state, t.ship);
      s.outcome = &OutcomeOf(t, state);
      uint8_t code[3] = {0, 0, 0};
      for (size_t c = 0; c < 3 && c < t.request.size(); c++) code[c] = t.request[c];
      s.travel = TravelRequestOf(code) != TS_NONE;
      s.scan = IsScanRequest(code);
      // The end Riftlane.Sta records once /b granted the ship; else the end
      // the check finds at the waypoint. After /a a ship that travelled is
      // no longer where it asked: only a refused one still explains itself.
      bool refused = s.outcome->status == TS_MISSED || s.outcome->status == TS_NO_BASE;
      // Once the host has moved the ships, the waypoint is the one /b saw
      // where that is known, and none where it is not: the offsets of the
      // record no longer start from where the ship stood.
      if (state.ships_moved) {
        s.waypoint_x = t.decision.has_waypoint ? t.decision.waypoint_x : s.x;
        s.waypoint_y = t.decision.has_waypoint ? t.decision.waypoint_y : s.y;
      }
      if (s.travel && (!state.ships_moved || t.decision.has_waypoint) &&
          (state.phase != TURN_FINISHED || refused)) {
        NearestEnd(holes, s.waypoint_x, s.waypoint_y, s.nearest_end, s.nearest_distance);
        if (s.nearest_distance <= kAtWormholeEnd) s.link = s.nearest_end;
      }
      if (s.travel && t.wormhole_link != 0) s.link = t.wormhole_link;
      map.ships.push_back(s);
    }
    // One ship asked for has its place on the map, business or not.
    if (filter.ship >= 1 && filter.ship <= kShips && map.ships.empty())
      map.ships.push_back(ShipOf(records, orders, state, filter.ship));
  }

  bool everything = filter.race == 0 && filter.ship == 0;
  std::vector<bool> hole_shown(holes.size(), everything);
  std::vector<bool> base_shown(bases.size(), false);
  for (size_t b = 0; b < bases.size(); b++)
    base_shown[b] = everything || (filter.race != 0 && bases[b].owner == filter.race);
  auto show_hole = [&](int16_t end) {
    int number = end > 0 ? end : -end;
    if (number >= 1 && static_cast<size_t>(number) <= holes.size()) hole_shown[number - 1] = true;
  };
  for (MapShip& s : map.ships) {
    if (s.travel && s.link == 0) show_hole(s.nearest_end);
    if (s.travel && FarEnd(holes, s.link, s.far_x, s.far_y)) {
      show_hole(s.link);
      map.reaches.push_back({s.far_x, s.far_y, kBaseReach, false});
      // The owner's nearest starbase to the far end, searched as the check
      // searches it (by planet, the first of equal distances kept); for one
      // ship, it and every other of its owner's that serve the far end.
      s.base_distance = kSearchStart;
      size_t nearest_base = bases.size();
      for (size_t b = 0; b < bases.size(); b++) {
        if (bases[b].owner != s.owner) continue;
        double d = MapDistance(s.far_x, s.far_y, bases[b].x, bases[b].y);
        if (d <= kBaseReach && filter.ship != 0) base_shown[b] = true;
        if (d < s.base_distance) s.base_distance = d, nearest_base = b;
      }
      if (nearest_base < bases.size()) {
        const Starbase& base = bases[nearest_base];
        s.base_planet = base.planet, s.base_x = base.x, s.base_y = base.y;
        if (filter.ship != 0) base_shown[nearest_base] = true;
      }
    }
    if (s.scan) {
      map.reaches.push_back({s.waypoint_x, s.waypoint_y, kScanReach, true});
      for (size_t i = 0; i < holes.size(); i++)
        if (ScanReaches(s, holes[i])) hole_shown[i] = true;
    }
  }
  for (size_t i = 0; i < holes.size(); i++)
    if (hole_shown[i]) map.wormholes.push_back(holes[i]);
  for (size_t b = 0; b < bases.size(); b++)
    if (base_shown[b]) map.bases.push_back(bases[b]);

  // A far end that several ships share has one circle.
  std::vector<MapReach> reaches;
  for (const MapReach& r : map.reaches) {
    bool seen = false;
    for (const MapReach& o : reaches)
      seen = seen || (o.x == r.x && o.y == r.y && o.radius == r.radius);
    if (!seen) reaches.push_back(r);
  }
  map.reaches = reaches;
}
