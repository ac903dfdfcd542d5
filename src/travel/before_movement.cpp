// The before-movement check: a ship that asks for wormhole travel may go only
// when its waypoint is at an end of a listed wormhole and its owner has a
// starbase near the other end (the rules of travel_rules.h). Refused ships
// get the code WTN.
#include <cstring>

#include "data/check_memo.h"
#include "data/needs.h"
#include "data/report.h"
#include "data/report_lines.h"
#include "data/travel_codes.h"
#include "travel/phases.h"
#include "travel/travel_rules.h"

static void ApplyCheck(RunState& run, int i, ShipSlot& ship, const TravelCheck& check) {
  int16_t player = ShipOwner(ship);
  if (check.rule == RULE_NOT_AT_END) {
    ship.travel_status = TS_MISSED;
    ReportLine(run, RL_MISSES, {i, player});
    SetShipFriendlyCode(ship, kRefusedCode);
    return;
  }
  ship.wormhole_link = check.nearest_end;
  ReportLine(run, RL_FINDS_BASE,
             {i, ship.wormhole_link, check.base, ShownDistance(check.base_distance)});
  if (check.rule == RULE_NO_BASE) {
    ship.travel_status = TS_NO_BASE;
    ReportLine(run, RL_WITHOUT_BASE, {i, player});
    SetShipFriendlyCode(ship, kRefusedCode);
    ship.wormhole_link = 0;
    return;
  }
  const uint8_t* code = ShipFriendlyCode(ship);
  ship.travel_status = check.outcome;
  // The line is written before the code changes.
  std::string_view asked(reinterpret_cast<const char*>(code), 3);
  ReportLine(run, RL_WILL_TRAVEL, {i, player}, asked);
  SetShipFriendlyCode(ship, kGrantedCode);
}

// The ships' checks with their lookups on the stack, in a call of its own
// after the loads: the stack the loads used (and touched) holds them.
static void CheckShips(RunState& run) {
  CheckLookups lookups;
  // Ships one after the other mostly carry one code: its request is looked
  // up again only for a code other than the one before (kept as it was read,
  // the check then changes it).
  uint8_t read[3] = {};
  int16_t request = TS_NONE;
  for (int i = 1; i <= kShips; i++) {
    ShipSlot& ship = run.ships[i];
    const uint8_t* code = ShipFriendlyCode(ship);
    if (i == 1 || std::memcmp(code, read, sizeof read) != 0) {
      std::memcpy(read, code, sizeof read);
      request = TravelRequestOf(code);
    }
    if (request != TS_NONE) ApplyCheck(run, i, ship, CheckShipTravel(run, lookups, ship, request));
  }
}

void CheckTravel(RunState& run) {
  Needs(run, NEED_STATUS | NEED_SELECTED_WORMHOLES | NEED_SHIPS | NEED_BASES);
  BeginCheckMemo(run);  // a check run again decides as the first one did
  CheckShips(run);
}
