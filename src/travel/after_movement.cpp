// The after-movement drag: a ship granted drag travel that came out at the
// far end of its wormhole is placed on its owner's nearest starbase; one that
// did not arrive is marked stuck. Then the travel event report follows and
// the status file, whose states are now spent, is removed.
#include "data/needs.h"
#include "data/report.h"
#include "data/status_file.h"
#include "data/travel_codes.h"
#include "messages/travel_report.h"
#include "travel/geometry.h"
#include "travel/phases.h"

constexpr double kArrivalRadius = 15.0;

static std::string Num(int value) { return NumStr(static_cast<int16_t>(value)); }

static void DragShip(RunState& run, int i, ShipSlot& ship) {
  int16_t ex, ey;
  // A link that names no loaded wormhole: the list was changed between the
  // two phases.
  if (!FarEnd(run, ship.wormhole_link, ex, ey) ||
      RoundedDistance(ex, ey, ShipX(ship), ShipY(ship)) > kArrivalRadius) {
    ship.travel_status = TS_STUCK;
    Report(run, Line({"Ship ", Num(i), " didn't arrive at wormhole exit."}));
    return;
  }
  ship.travel_status = TS_MOVED;
  int16_t base;
  double unused;
  NearestBase(run, ex, ey, ShipOwner(ship), base, unused);
  // An owner without any starbase: the ship stays where the host left it.
  if (base != 0) SetShipPosition(ship, run.planets[base].x, run.planets[base].y);
  Report(run, Line({"Ship ", Num(i), " dragged to base ", Num(base), " after Wormhole travel."}));
}

void DragShips(RunState& run) {
  Needs(run, NEED_STATUS | NEED_SELECTED_WORMHOLES | NEED_SHIPS | NEED_BASES);
  for (int i = 1; i <= kShips; i++)
    if (run.ships[i].travel_status == TS_DRAG) DragShip(run, i, run.ships[i]);
  WriteTravelReport(run);
  DeleteStatusFile(run);
}
