// Encoding and decoding the check's record (see check_record.h).
#include "data/check_record.h"

#include <cmath>
#include <cstring>

#include "data/crc32.h"
#include "data/little_endian.h"

static void PutDouble(uint8_t* at, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  PutU32(at, static_cast<uint32_t>(bits));
  PutU32(at + 4, static_cast<uint32_t>(bits >> 32));
}

static double GetDouble(const uint8_t* at) {
  uint64_t bits = GetU32(at) | static_cast<uint64_t>(GetU32(at + 4)) << 32;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A distance of the check as the layout keeps it: its square, which the
// root turns back into the very double (layouts.h).
static void PutSquare(uint8_t* at, double distance) {
  double square = distance * distance;
  uint32_t whole = !(square >= 0) ? 0
                   : square >= kCheckLargestSquare
                       ? kCheckLargestSquare
                       : static_cast<uint32_t>(std::llround(square));
  at[0] = static_cast<uint8_t>(whole);
  at[1] = static_cast<uint8_t>(whole >> 8);
  at[2] = static_cast<uint8_t>(whole >> 16);
}

static double GetSquareRoot(const uint8_t* at) {
  uint32_t whole = at[0] | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16;
  return std::sqrt(static_cast<double>(whole));
}

static void PutEntry(uint8_t* at, const CheckEntry& e) {
  PutI16(at + kCheckEntShip, e.ship);
  PutI16(at + kCheckEntX, e.x);
  PutI16(at + kCheckEntY, e.y);
  PutI16(at + kCheckEntWaypointX, e.waypoint_x);
  PutI16(at + kCheckEntWaypointY, e.waypoint_y);
  std::memcpy(at + kCheckEntCode, e.code, 3);
  at[kCheckEntRule] = e.rule;
  at[kCheckEntOutcome] = static_cast<uint8_t>(e.outcome);
  PutI16(at + kCheckEntNearestEnd, e.nearest_end);
  PutSquare(at + kCheckEntEndDistance, e.end_distance);
  PutI16(at + kCheckEntFarX, e.far_x);
  PutI16(at + kCheckEntFarY, e.far_y);
  PutI16(at + kCheckEntBase, e.base);
  PutSquare(at + kCheckEntBaseDistance, e.base_distance);
}

static CheckEntry GetEntry(const uint8_t* at) {
  CheckEntry e;
  e.ship = GetI16(at + kCheckEntShip);
  e.x = GetI16(at + kCheckEntX);
  e.y = GetI16(at + kCheckEntY);
  e.waypoint_x = GetI16(at + kCheckEntWaypointX);
  e.waypoint_y = GetI16(at + kCheckEntWaypointY);
  std::memcpy(e.code, at + kCheckEntCode, 3);
  e.rule = at[kCheckEntRule];
  e.outcome = static_cast<int8_t>(at[kCheckEntOutcome]);
  e.nearest_end = GetI16(at + kCheckEntNearestEnd);
  e.end_distance = GetSquareRoot(at + kCheckEntEndDistance);
  e.far_x = GetI16(at + kCheckEntFarX);
  e.far_y = GetI16(at + kCheckEntFarY);
  e.base = GetI16(at + kCheckEntBase);
  e.base_distance = GetSquareRoot(at + kCheckEntBaseDistance);
  return e;
}

static void PutDrag(uint8_t* at, const DragEntry& d) {
  PutI16(at + kDragEntShip, d.ship);
  at[kDragEntRule] = d.rule;
  PutDouble(at + kDragEntDistance, d.distance);
  PutI16(at + kDragEntBase, d.base);
  PutI16(at + kDragEntOutcome, d.outcome);
  PutI16(at + kDragEntX, d.x);
  PutI16(at + kDragEntY, d.y);
}

static DragEntry GetDrag(const uint8_t* at) {
  DragEntry d;
  d.ship = GetI16(at + kDragEntShip);
  d.rule = at[kDragEntRule];
  d.distance = GetDouble(at + kDragEntDistance);
  d.base = GetI16(at + kDragEntBase);
  d.outcome = GetI16(at + kDragEntOutcome);
  d.x = GetI16(at + kDragEntX);
  d.y = GetI16(at + kDragEntY);
  return d;
}

static size_t RecordSize(size_t entries, size_t drags) {
  return kCheckHeaderSize + kCheckEntrySize * entries + kDragEntrySize * drags;
}

// The record's own sum: of its bytes with the field of the sum taken as zero.
static uint32_t RecordCheck(const uint8_t* bytes, size_t size) {
  const uint8_t zero[4] = {};
  uint32_t crc = Crc32(bytes, kCheckOffRecordCheck);
  crc = Crc32(zero, sizeof zero, crc);
  const size_t behind = kCheckOffRecordCheck + sizeof zero;
  return Crc32(bytes + behind, size - behind, crc);
}

std::vector<uint8_t> EncodeCheckRecordToSeal(const CheckRecord& record) {
  // No room between the fields: an entry is not cleared before it is written.
  std::vector<uint8_t> bytes(RecordSize(record.entries.size(), record.drags.size()));
  uint8_t* at = bytes.data();
  std::memcpy(at + kCheckOffMagic, kCheckRecordMagic, sizeof kCheckRecordMagic);
  PutU16(at + kCheckOffStage, record.stage);
  PutU16(at + kCheckOffShips, static_cast<uint16_t>(record.entries.size()));
  PutU16(at + kCheckOffDrags, static_cast<uint16_t>(record.drags.size()));
  PutU32(at + kCheckOffShipsChecked, record.ships_checked);
  PutU32(at + kCheckOffStatusChecked, record.status_checked);
  PutU32(at + kCheckOffShipsDragged, record.ships_dragged);
  at += kCheckHeaderSize;
  for (const CheckEntry& entry : record.entries) {
    PutEntry(at, entry);
    at += kCheckEntrySize;
  }
  for (const DragEntry& drag : record.drags) {
    PutDrag(at, drag);
    at += kDragEntrySize;
  }
  return bytes;
}

std::vector<uint8_t> EncodeCheckRecord(const CheckRecord& record) {
  std::vector<uint8_t> bytes = EncodeCheckRecordToSeal(record);
  PutU32(bytes.data() + kCheckOffRecordCheck, RecordCheck(bytes.data(), bytes.size()));
  return bytes;
}

bool SealCheckRecord(std::vector<uint8_t>& bytes, uint32_t ships_check, uint32_t* file_check) {
  if (bytes.size() < kCheckHeaderSize ||
      std::memcmp(bytes.data() + kCheckOffMagic, kCheckRecordMagic, sizeof kCheckRecordMagic) != 0)
    return false;
  bool dragged = GetU16(bytes.data() + kCheckOffStage) == kCheckStageDragged;
  PutU32(bytes.data() + (dragged ? kCheckOffShipsDragged : kCheckOffShipsChecked), ships_check);
  PutU32(bytes.data() + kCheckOffRecordCheck, RecordCheck(bytes.data(), bytes.size()));
  if (file_check != nullptr) *file_check = Crc32(bytes.data(), bytes.size());
  return true;
}

bool DecodeCheckRecord(const uint8_t* bytes, size_t size, CheckRecord& record,
                       uint32_t* file_check) {
  record = CheckRecord();
  if (size < kCheckHeaderSize ||
      std::memcmp(bytes + kCheckOffMagic, kCheckRecordMagic, sizeof kCheckRecordMagic) != 0)
    return false;
  uint16_t stage = GetU16(bytes + kCheckOffStage);
  uint16_t ships = GetU16(bytes + kCheckOffShips);
  uint16_t drags = GetU16(bytes + kCheckOffDrags);
  if ((stage != kCheckStageChecked && stage != kCheckStageDragged) || ships > kShips ||
      drags > ships || size != RecordSize(ships, drags))
    return false;
  if (GetU32(bytes + kCheckOffRecordCheck) != RecordCheck(bytes, size)) return false;
  if (file_check != nullptr) *file_check = Crc32(bytes, size);
  record.stage = stage;
  record.ships_checked = GetU32(bytes + kCheckOffShipsChecked);
  record.status_checked = GetU32(bytes + kCheckOffStatusChecked);
  record.ships_dragged = GetU32(bytes + kCheckOffShipsDragged);
  const uint8_t* at = bytes + kCheckHeaderSize;
  record.entries.resize(ships);
  for (CheckEntry& entry : record.entries) {
    entry = GetEntry(at);
    at += kCheckEntrySize;
    if (entry.ship < 1 || entry.ship > kShips) return false;
  }
  record.drags.resize(drags);
  for (DragEntry& drag : record.drags) {
    drag = GetDrag(at);
    at += kDragEntrySize;
    if (drag.ship < 1 || drag.ship > kShips) return false;
  }
  return true;
}

uint32_t StatusPairsCheck(const uint8_t* pairs) { return Crc32(pairs, kStatusFileSize); }

bool IsThisTurnsCheck(const CheckRecord& record, bool status_present, uint32_t status_check) {
  return record.stage == kCheckStageChecked && status_present &&
         status_check == record.status_checked;
}

CheckRecordMatch MatchCheckRecord(const CheckRecord& record, uint32_t ships_check,
                                  bool status_present, uint32_t status_check) {
  if (record.stage == kCheckStageDragged)
    return ships_check == record.ships_dragged ? CHECK_AFTER_DRAG : CHECK_NOT_THIS_TURN;
  if (!IsThisTurnsCheck(record, status_present, status_check)) return CHECK_NOT_THIS_TURN;
  return ships_check == record.ships_checked ? CHECK_AFTER_CHECK : CHECK_AFTER_MOVEMENT;
}
