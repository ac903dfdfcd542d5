// The after-movement drag: a ship granted drag travel that came out at the
// far end of its wormhole is placed on its owner's nearest starbase; one that
// did not arrive is marked stuck (the rule of travel_rules.h). Then the
// travel event report follows and the status file, whose states are now
// spent, is removed. The check's record of the turn gets what the drag did.
#include "data/check_record_file.h"
#include "data/needs.h"
#include "data/report.h"
#include "data/report_lines.h"
#include "data/status_file.h"
#include "data/travel_codes.h"
#include "data/write_back.h"
#include "messages/travel_report.h"
#include "travel/phases.h"
#include "travel/travel_rules.h"

static void ApplyDrag(RunState& run, int i, ShipSlot& ship, const DragDecision& drag) {
  ship.travel_status = drag.outcome;
  if (drag.rule != DRAG_ARRIVED) {
    ReportLine(run, RL_NOT_ARRIVED, {i});
    return;
  }
  // An owner without any starbase: the ship stays where the host left it.
  if (drag.base != 0) SetShipPosition(ship, run.planets[drag.base].x, run.planets[drag.base].y);
  ReportLine(run, RL_DRAGGED, {i, drag.base});
}

static void NoteDrag(CheckEntry& entry, const ShipSlot& ship, const DragDecision& drag) {
  entry.drag_rule = static_cast<uint8_t>(1 + drag.rule);
  entry.drag_distance = drag.arrival_distance;
  entry.drag_base = drag.base;
  entry.drag_outcome = drag.outcome;
  entry.drag_x = ShipX(ship);
  entry.drag_y = ShipY(ship);
}

void DragShips(RunState& run) {
  Needs(run, NEED_STATUS | NEED_SELECTED_WORMHOLES | NEED_SHIPS | NEED_BASES);
  bool recorded = TakeCheckRecordForDrag(run);
  CheckRecord& record = run.check_record;
  int16_t entry_of[kShips + 1] = {};  // 1 + the ship's entry in the record; 0 none
  if (recorded)
    for (size_t e = 0; e < record.entries.size(); e++)
      entry_of[record.entries[e].ship] = static_cast<int16_t>(e + 1);
  FarEndBases bases;
  for (int i = 1; i <= kShips; i++) {
    ShipSlot& ship = run.ships[i];
    if (ship.travel_status != TS_DRAG) continue;
    DragDecision drag = DecideDrag(run, bases, ship);
    ApplyDrag(run, i, ship, drag);
    if (entry_of[i] != 0) NoteDrag(record.entries[entry_of[i] - 1], ship, drag);
  }
  WriteTravelReport(run);
  StageShipRecords(run);
  if (recorded) {
    record.stage = kCheckStageDragged;
    StageCheckRecord(run);
  }
  DeleteStatusFile(run);
}
