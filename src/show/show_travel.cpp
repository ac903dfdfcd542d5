// The travel rules on the match's files: a run's tables filled as the phases
// fill them, and for each ship the decision of the check with the facts that
// made it, from the rules themselves before /b and from this turn's log
// lines after it, in words for people.
#include <cstring>
#include <memory>

#include "data/host_files.h"
#include "data/little_endian.h"
#include "data/map_cells.h"
#include "data/turn_files.h"
#include "data/wormhole_files.h"
#include "show/show.h"
#include "travel/geometry.h"
#include "travel/travel_rules.h"

void BuildTravelTables(ShowContext& ctx, const ShipRecords& ships, const TurnOrders& orders,
                       const WormholeList& wormholes, TravelTables& tables) {
  if (!ships.present) return;
  tables.run = std::make_unique<RunState>();
  RunState& run = *tables.run;
  for (int k = 1; k <= kShips; k++) run.ships[k] = ships.run->ships[k];
  run.ships_loaded = true;
  // The host copies this turn's orders into Ship.Hst before /b; applied
  // again, they change nothing.
  ApplyOrders(orders, run);

  // Without the planets there is nothing to predict, which is no fault of
  // the sections that show what is there; check names what the phase lacks.
  std::vector<uint8_t> planets, bases;
  std::string problem;
  if (!ReadMatchFile(ctx, kPlanetFileName, kPlanetFileSize, planets, problem, true) ||
      !ParsePlanetFile(run, planets.data(), planets.size(), problem))
    tables.lacking = std::string(kPlanetFileName) + ": " + problem;
  else if (!ReadMatchFile(ctx, kBaseFileName, kBaseFileSize, bases, problem, true) ||
           !ParseBaseFile(run, bases.data(), bases.size(), problem))
    tables.lacking = std::string(kBaseFileName) + ": " + problem;
  else tables.bases = true;

  // As the wormhole load keeps them: the first 130 lines that convert.
  if (wormholes.present && !wormholes.holes.empty()) {
    BeginWormholeList(run);
    for (const WormholeEntry& w : wormholes.holes)
      if (run.wormhole_count < kMaxWormholes) run.wormholes[++run.wormhole_count] = w;
    EndWormholeList(run);
    tables.wormholes = true;
  }
}

void StarbasesOf(const TravelTables& tables, std::vector<Starbase>& bases) {
  if (!tables.bases) return;
  const RunState& run = *tables.run;
  for (int k = 1; k <= kPlanets; k++)
    if (run.planets[k].base_owner != 0)
      bases.push_back({k, run.planets[k].x, run.planets[k].y, run.planets[k].base_owner});
}

std::string DistanceText(double distance) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", distance);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string EndWords(int16_t link) {
  return std::string(link > 0 ? "the entry of wormhole " : "the exit of wormhole ") +
         std::to_string(link < 0 ? -link : link);
}

// The facts of a check, as the rules give them or as the check's record
// kept them (both name them alike), every distance as computed.
template <typename Facts>
static void CopyFacts(const Facts& facts, ShipDecision& d) {
  d.known = true;
  d.outcome = facts.outcome;
  d.has_waypoint = true;
  d.waypoint_x = facts.waypoint_x;
  d.waypoint_y = facts.waypoint_y;
  d.has_nearest = true;
  d.nearest_end = facts.nearest_end;
  d.end_distance = facts.end_distance;
  if (facts.rule == RULE_NOT_AT_END) return;
  d.link = facts.nearest_end;
  d.has_far = true;
  d.far_x = facts.far_x;
  d.far_y = facts.far_y;
  d.has_base = true;
  d.base = facts.base;
  d.base_distance = facts.base_distance;
}

static void FromCheck(const TravelCheck& check, ShipDecision& d) { CopyFacts(check, d); }

static void FromLog(const RunState* run, const LoggedShip& logged, ShipDecision& d) {
  d.known = true;
  d.from = kLogFileName;
  d.outcome = logged.outcome;
  if (logged.found_base) {
    d.link = logged.link;
    d.has_base = true;
    d.base = logged.base;
    d.base_distance = logged.base_distance;
    // The far end, from the list the check used; it stays until the next /s.
    if (run != nullptr && run->wormholes_loaded && FarEnd(*run, d.link, d.far_x, d.far_y))
      d.has_far = true;
  }
  d.drag_outcome = logged.drag_outcome;
  d.dragged_to = logged.dragged_to;
}

static std::string Words(const ShipDecision& d, int16_t owner) {
  std::string will = d.predicted ? "will be " : "";
  std::string race = "race " + std::to_string(owner);
  std::string words;
  if (d.outcome == TS_MISSED) {
    words = will + TravelStateOf(TS_MISSED).name;
    if (d.has_nearest && d.nearest_end == 0) words += "; no wormhole is listed";
    else if (d.has_nearest)
      words += "; nearest is " + EndWords(d.nearest_end) + " at " + DistanceText(d.end_distance);
  } else if (d.outcome == TS_NO_BASE) {
    words = will + "refused: no starbase of " + race + " within " + DistanceText(kBaseReach) +
            " of the far end of wormhole " + std::to_string(d.link < 0 ? -d.link : d.link);
    if (d.base == 0) words += "; " + race + " has no starbase";
    else
      words +=
          "; nearest is planet " + std::to_string(d.base) + " at " + DistanceText(d.base_distance);
  } else {
    words = will + TravelStateOf(d.outcome).name;
    if (d.link != 0)
      words += "; planet " + std::to_string(d.base) + " of " + race + " is " +
               DistanceText(d.base_distance) + " from the far end of wormhole " +
               std::to_string(d.link < 0 ? -d.link : d.link);
  }
  if (d.drag_outcome == TS_MOVED)
    words += "; then moved onto planet " + std::to_string(d.dragged_to);
  else if (d.drag_outcome == TS_STUCK)
    words += "; then " + std::string(TravelStateOf(TS_STUCK).name);
  return words;
}

// What the check's record says of the ship: every fact as the check
// computed it, not rounded, and what the drag did.
static void FromRecord(const CheckEntry& e, const DragEntry* drag, ShipDecision& d) {
  CopyFacts(e, d);
  d.from = kCheckRecordName;
  if (drag == nullptr) return;
  d.drag_outcome = drag->outcome;
  if (drag->outcome == TS_MOVED) d.dragged_to = drag->base;
}

void DecideShip(TravelTables& tables, const TurnState& state, const LoggedTurn& turn, int ship,
                int16_t owner, int16_t status, ShipDecision& d) {
  const RunState* run = tables.run.get();
  const LoggedShip& logged = turn.ships[ship];
  // Once the host has moved the ships, and after /a, the check's record
  // tells what the check saw and decided while it matches the turn.
  const CheckEntry* entry = RecordEntry(state, ship);
  if (entry != nullptr && (state.ships_moved || state.record_match == CHECK_AFTER_DRAG))
    FromRecord(*entry, RecordDrag(state, ship), d);
  // Before /b, and after it while the ships stand where /b found them, the
  // rules themselves give the decision with every fact; after that the log
  // of this turn's /b and /a tells what was decided.
  if (!d.known && run != nullptr && tables.bases && tables.wormholes &&
      (state.phase == TURN_AFTER_SELECTION ||
       (state.phase == TURN_AFTER_CHECK && !state.ships_moved))) {
    int16_t request = TravelRequestOf(ShipFriendlyCode(run->ships[ship]));
    // After /b the code in Ship.Hst is /b's answer; the status file keeps
    // a granted request, and a refusal does not depend on which it was.
    if (state.phase == TURN_AFTER_CHECK)
      request = status == TS_NONE ? TS_NONE : IsTravelRequest(status) ? status : TS_CONVENTIONAL;
    if (request != TS_NONE) {
      if (!tables.lookups) tables.lookups = std::make_unique<CheckLookups>();
      TravelCheck check = CheckShipTravel(*run, *tables.lookups, run->ships[ship], request);
      if (state.phase == TURN_AFTER_SELECTION || check.outcome == status) {
        FromCheck(check, d);
        d.predicted = state.phase == TURN_AFTER_SELECTION;
        d.from = "the travel rules";
      }
    }
  }
  if (!d.known && logged.checked && state.phase != TURN_AFTER_SELECTION) FromLog(run, logged, d);
  if (!d.known && run != nullptr && state.phase == TURN_AFTER_SELECTION && !tables.bases &&
      TravelRequestOf(ShipFriendlyCode(run->ships[ship])) != TS_NONE)
    d.words = "cannot tell what /b will decide: " + tables.lacking;
  if (!d.known) return;
  d.words = Words(d, owner);
}

TravelTables::TravelTables() = default;
TravelTables::~TravelTables() = default;
