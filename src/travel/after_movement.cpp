// The after-movement drag: a ship granted drag travel that came out at the
// far end of its wormhole is placed on its owner's nearest starbase; one that
// did not arrive is marked stuck (the rule of travel_rules.h). Then the
// travel event report follows and the status file, whose states are now
// spent, is removed. The check's record of the turn gets what the drag did.
#include "data/check_record_file.h"
#include "data/host_files.h"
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

void DragShips(RunState& run) {
  Needs(run, NEED_STATUS | NEED_SELECTED_WORMHOLES | NEED_SHIPS | NEED_BASES);
  IndexBasesOnce(run);
  std::vector<uint8_t> record;
  bool recorded = TakeCheckRecordForDrag(run, record);
  bool checked[kShips + 1] = {};  // the ships the record has an entry for
  if (recorded) MarkCheckedShips(record, checked);
  FarEndBases bases;
  for (int i = 1; i <= kShips; i++) {
    ShipSlot& ship = run.ships[i];
    if (ship.travel_status != TS_DRAG) continue;
    DragDecision drag = DecideDrag(run, bases, ship);
    ApplyDrag(run, i, ship, drag);
    if (checked[i]) AddDragEntry(record, DragEntryOf(i, ship, drag));
  }
  WriteTravelReport(run);
  StageShipRecords(run);
  if (recorded) StageCheckRecord(run, std::move(record));
  DeleteStatusFile(run);
}
