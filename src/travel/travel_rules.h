// The rules of wormhole travel, apart from the phases that apply them: what
// the before-movement check decides for a ship and the facts that decided
// it, and what the after-movement drag does with a ship it finds granted.
// Pure: they read the run's tables and change nothing, so riftlane-show
// explains a ship with the very functions that /b and /a apply. The
// selection's rules are in selection_rules.h.
#pragma once

#include <cstdint>
#include <memory>

#include "data/check_record.h"
#include "data/run_state.h"
#include "travel/waypoint_table.h"

// The rule of the check that decided a ship's outcome.
enum CheckRule {
  RULE_NOT_AT_END,     // no listed end within kAtWormholeEnd of the waypoint
  RULE_NO_BASE,        // the owner's nearest base to the far end is beyond kBaseReach
  RULE_BASE_IN_REACH,  // a base of the owner within kBaseReach of the far end: granted
};

// What the check decides for one ship that asks for travel, with every
// fact it looked at.
struct TravelCheck {
  int16_t request = TS_NONE;  // TS_CONVENTIONAL or TS_DRAG
  int16_t waypoint_x = 0, waypoint_y = 0;
  int16_t nearest_end = 0;  // signed end index; 0 when no wormhole is listed
  double end_distance = 0;  // kSearchStart when no wormhole is listed
  // Only when the waypoint is at an end (rule is not RULE_NOT_AT_END):
  int16_t far_x = 0, far_y = 0;  // the other end of that wormhole
  int16_t base = 0;              // the owner's nearest starbase to it; 0 none
  double base_distance = 0;      // kSearchStart when the owner has none
  CheckRule rule = RULE_NOT_AT_END;
  int16_t outcome = TS_MISSED;  // the travel_status the check records
};

// What the check looks up, kept for the ships that share it: the nearest end
// of each waypoint and the nearest base of each race to each wormhole end.
// The answers are those of the searches themselves, found once; only what
// was found is kept (the distance follows from it), so that the table stays
// a few pages. A caller makes one for the ships of one run.
constexpr int16_t kNotSearched = -1;
struct NearestEndOfWaypoint {
  int16_t end = 0;
};
// The nearest base of each race to the far end of each wormhole end (by its
// signed link), which the check and the drag both look for.
struct FarEndBases {
  int16_t planet[2 * kMaxWormholes + 1][kPlayers + 1];  // 0 none, or kNotSearched
  FarEndBases() {
    for (auto& of_end : planet)
      for (int16_t& base : of_end) base = kNotSearched;
  }
};
struct CheckLookups {
  WaypointTable<NearestEndOfWaypoint> ends;
  FarEndBases bases;
};

// The check of a ship whose friendly code asks for travel (request is
// TravelRequestOf its code).
TravelCheck CheckShipTravel(const RunState& run, CheckLookups& lookups, const ShipSlot& ship,
                            int16_t request);

// What the check saw and decided for ship i (before its code changes), as
// the check's record keeps it.
CheckEntry CheckEntryOf(int i, const ShipSlot& ship, const TravelCheck& check);

// The distance the check's log line shows: the base distance rounded to a
// whole number.
int32_t ShownDistance(double distance);

// The rule of the drag that decided a granted ship's end.
enum DragRule {
  DRAG_NO_WORMHOLE,  // its wormhole_link names no listed wormhole
  DRAG_NOT_ARRIVED,  // farther than kArrivalRadius from the far end
  DRAG_ARRIVED,      // within it: moved onto the owner's nearest base
};

struct DragDecision {
  DragRule rule = DRAG_NO_WORMHOLE;
  int16_t far_x = 0, far_y = 0;  // the far end, when the link names a wormhole
  double arrival_distance = 0;   // RoundedDistance from the far end to the ship
  int16_t base = 0;              // the owner's nearest base to the far end; 0 none
  int16_t outcome = TS_STUCK;    // TS_MOVED or TS_STUCK
};

constexpr double kArrivalRadius = 15.0;

// The drag of a ship whose travel_status is TS_DRAG, from where it is now;
// bases keeps what it finds for the ships of one run.
DragDecision DecideDrag(const RunState& run, FarEndBases& bases, const ShipSlot& ship);
// What the drag did with ship i (where it left it), as the check's record
// keeps it.
DragEntry DragEntryOf(int i, const ShipSlot& ship, const DragDecision& drag);
