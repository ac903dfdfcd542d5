// The before-movement check: a ship that asks for wormhole travel may go only
// when its waypoint is at an end of a listed wormhole and its owner has a
// starbase near the other end (the rules of travel_rules.h). Refused ships
// get the code WTN. What it saw and decided for each ship goes into the
// check's record, Riftlane.Chk.
#include "data/check_record_file.h"
#include "data/host_files.h"
#include "data/needs.h"
#include "data/report.h"
#include "data/report_lines.h"
#include "data/status_file.h"
#include "data/travel_codes.h"
#include "data/write_back.h"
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

void CheckTravel(RunState& run) {
  Needs(run, NEED_STATUS | NEED_SELECTED_WORMHOLES | NEED_SHIPS | NEED_BASES);
  IndexBasesOnce(run);
  GiveBackCodesBeforeCheck(run);  // a check run again decides as the first one did
  std::vector<uint8_t> record = StartCheckRecord();
  CheckLookups lookups;
  for (int i = 1; i <= kShips; i++) {
    ShipSlot& ship = run.ships[i];
    int16_t request = TravelRequestOf(ShipFriendlyCode(ship));
    if (request == TS_NONE) continue;
    TravelCheck check = CheckShipTravel(run, lookups, ship, request);
    AddCheckEntry(record, CheckEntryOf(i, ship, check));
    ApplyCheck(run, i, ship, check);
  }
  StageShipRecords(run);
  SetStatusChecked(record, StageStatusPairs(run));
  StageCheckRecord(run, std::move(record));
}
