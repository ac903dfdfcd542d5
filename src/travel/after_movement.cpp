// The after-movement drag: a ship granted drag travel that came out at the
// far end of its wormhole is placed on its owner's nearest starbase; one that
// did not arrive is marked stuck (the rule of travel_rules.h). Then the
// travel event report follows and the status file, whose states are now
// spent, is removed.
#include "data/needs.h"
#include "data/report.h"
#include "data/report_lines.h"
#include "data/status_file.h"
#include "data/travel_codes.h"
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

// The drags with their lookups on the stack, in a call of its own after the
// loads: the stack the loads used (and touched) holds them.
static void DragGrantedShips(RunState& run) {
  FarEndBases bases;
  for (int i = 1; i <= kShips; i++)
    if (run.ships[i].travel_status == TS_DRAG)
      ApplyDrag(run, i, run.ships[i], DecideDrag(run, bases, run.ships[i]));
}

void DragShips(RunState& run) {
  Needs(run, NEED_STATUS | NEED_SELECTED_WORMHOLES | NEED_SHIPS | NEED_BASES);
  DragGrantedShips(run);
  WriteTravelReport(run);
  DeleteStatusFile(run);
}
