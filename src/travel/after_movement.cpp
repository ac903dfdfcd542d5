// The after-movement drag: a ship granted drag travel that came out at the
// far end of its wormhole is placed on its owner's nearest starbase; one that
// did not arrive is marked stuck. Then the travel event report follows.
#include "app/command_line.h"
#include "app/write_log.h"
#include "data/needs.h"
#include "data/status_file.h"
#include "data/tables.h"
#include "messages/travel_report.h"
#include "platform/files.h"
#include "travel/geometry.h"
#include "travel/phases.h"

constexpr double kArrivalRadius = 15.0;

static std::string Num(int value) { return NumStr(static_cast<int16_t>(value), 0); }

// The far end of the wormhole a ship stood at; false when the link names no
// loaded wormhole (the list was changed between the two phases).
static bool FarEnd(int16_t link, int16_t& x, int16_t& y) {
  int number = link > 0 ? link : -link;
  if (link == 0 || number > wormhole_count) return false;
  const WormholeEntry& w = WormholeTable[number];
  x = link > 0 ? w.exit_x : w.entry_x;
  y = link > 0 ? w.exit_y : w.entry_y;
  return true;
}

static void DragShip(int i, ShipSlot& ship) {
  int16_t ex, ey;
  if (!FarEnd(ship.wormhole_link, ex, ey) ||
      RoundedDistance(ex, ey, ShipX(ship), ShipY(ship)) > kArrivalRadius) {
    ship.travel_status = TS_STUCK;
    WriteLog("Ship " + Num(i) + " didn't arrive at wormhole exit.");
    return;
  }
  ship.travel_status = TS_MOVED;
  int16_t base;
  double unused;
  NearestBase(ex, ey, ShipOwner(ship), base, unused);
  // An owner without any starbase: the ship stays where the host left it.
  if (base != 0) SetShipPosition(ship, PlanetTable[base].x, PlanetTable[base].y);
  WriteLog("Ship " + Num(i) + " dragged to base " + Num(base) + " after Wormhole travel.");
}

void DragShips() {
  Needs("lxwsb");
  for (int i = 1; i <= kShips; i++)
    if (ShipTable[i].travel_status == TS_DRAG) DragShip(i, ShipTable[i]);
  WriteTravelReport();
}

void DeleteStatusFile() {
  // Neither the close nor the erase is tested: the file counts as gone.
  if (status_open) {
    status_open = false;
    CloseStatusHandle();
    EraseStatusFile();
    return;
  }
  BinaryFile file;
  if (!OpenAt(file, "Riftlane.Sta", 0)) return;
  BinClose(file);
  EraseStatusFile();
}
