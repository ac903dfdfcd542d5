// The named fields of the host ship record.
#include "data/tables.h"

#include <cstring>

#include "data/little_endian.h"

// Reads and writes single fields of a ship's raw record in place at fixed offsets, so there is no
// decoded copy to keep in step. The waypoint is held relative to the position, and the destination
// functions add the two.
int16_t ShipOwner(const ShipSlot& ship) { return GetI16(ship.record + kShipOffOwner); }
int16_t ShipX(const ShipSlot& ship) { return GetI16(ship.record + kShipOffX); }
int16_t ShipY(const ShipSlot& ship) { return GetI16(ship.record + kShipOffY); }
int16_t ShipWaypointDx(const ShipSlot& ship) { return GetI16(ship.record + kShipOffWaypointDx); }
int16_t ShipWaypointDy(const ShipSlot& ship) { return GetI16(ship.record + kShipOffWaypointDy); }
int16_t ShipHullType(const ShipSlot& ship) { return GetI16(ship.record + kShipOffHullType); }
const uint8_t* ShipFriendlyCode(const ShipSlot& ship) { return ship.record + kShipOffFriendlyCode; }

// The waypoint offset stays, so the destination shifts with the ship: with dx 50, a move from x
// 1000 to 1200 turns destination 1050 into 1250.
void SetShipPosition(ShipSlot& ship, int16_t x, int16_t y) {
  PutI16(ship.record + kShipOffX, x);
  PutI16(ship.record + kShipOffY, y);
}

void SetShipWaypoint(ShipSlot& ship, int16_t dx, int16_t dy) {
  PutI16(ship.record + kShipOffWaypointDx, dx);
  PutI16(ship.record + kShipOffWaypointDy, dy);
}

void SetShipFriendlyCode(ShipSlot& ship, const uint8_t* code) {
  std::memcpy(ship.record + kShipOffFriendlyCode, code, 3);
}

// Past the range the sum wraps: 32767 plus 1 gives -32768.
int16_t DestinationX(const ShipSlot& ship) { return Add16(ShipX(ship), ShipWaypointDx(ship)); }
int16_t DestinationY(const ShipSlot& ship) { return Add16(ShipY(ship), ShipWaypointDy(ship)); }
