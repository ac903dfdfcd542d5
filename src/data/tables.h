// The entries of the working tables of one turn: ships, planets with their
// starbase owners, and wormholes. The tables themselves are fixed-size arrays
// of the run state; entry k belongs to ship, planet or wormhole k (entry 0 is
// unused).
#pragma once

#include <cstdint>
#include <cstring>

#include "data/layouts.h"
#include "data/little_endian.h"
#include "data/travel_codes.h"

constexpr int kMaxWormholes = 130;

struct ShipSlot {
  uint8_t record[kShipRecordSize];
  int16_t travel_status;
  int16_t wormhole_link;  // +i entry end of wormhole i, -i its exit end, 0 none
};

struct PlanetEntry {
  int16_t x;
  int16_t y;
  int16_t base_owner;  // 0: no starbase at this planet
};

struct WormholeEntry {
  int16_t entry_x;
  int16_t entry_y;
  int16_t exit_x;
  int16_t exit_y;
  int16_t wh_value5;
  double wh_value6;
  int16_t wh_status;
};

// 16-bit wrap-around sum and difference, written out.
inline int16_t Add16(int16_t a, int16_t b) {
  return static_cast<int16_t>(
      static_cast<uint16_t>(static_cast<uint16_t>(a) + static_cast<uint16_t>(b)));
}
inline int16_t Sub16(int16_t a, int16_t b) {
  return static_cast<int16_t>(
      static_cast<uint16_t>(static_cast<uint16_t>(a) - static_cast<uint16_t>(b)));
}

// Named fields of a host ship record, read and written in place; inline, as
// the phases and the turn commands ask for them for every ship.
inline int16_t ShipOwner(const ShipSlot& ship) { return GetI16(ship.record + kShipOffOwner); }
inline int16_t ShipX(const ShipSlot& ship) { return GetI16(ship.record + kShipOffX); }
inline int16_t ShipY(const ShipSlot& ship) { return GetI16(ship.record + kShipOffY); }
inline int16_t ShipWaypointDx(const ShipSlot& ship) {
  return GetI16(ship.record + kShipOffWaypointDx);
}
inline int16_t ShipWaypointDy(const ShipSlot& ship) {
  return GetI16(ship.record + kShipOffWaypointDy);
}
inline int16_t ShipHullType(const ShipSlot& ship) { return GetI16(ship.record + kShipOffHullType); }
// Three bytes.
inline const uint8_t* ShipFriendlyCode(const ShipSlot& ship) {
  return ship.record + kShipOffFriendlyCode;
}

inline void SetShipPosition(ShipSlot& ship, int16_t x, int16_t y) {
  PutI16(ship.record + kShipOffX, x);
  PutI16(ship.record + kShipOffY, y);
}
inline void SetShipWaypoint(ShipSlot& ship, int16_t dx, int16_t dy) {
  PutI16(ship.record + kShipOffWaypointDx, dx);
  PutI16(ship.record + kShipOffWaypointDy, dy);
}
// Three bytes.
inline void SetShipFriendlyCode(ShipSlot& ship, const uint8_t* code) {
  std::memcpy(ship.record + kShipOffFriendlyCode, code, 3);
}

// The point a ship will reach, the sums in 16-bit wrap-around.
inline int16_t DestinationX(const ShipSlot& ship) {
  return Add16(ShipX(ship), ShipWaypointDx(ship));
}
inline int16_t DestinationY(const ShipSlot& ship) {
  return Add16(ShipY(ship), ShipWaypointDy(ship));
}
