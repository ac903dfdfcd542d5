// Encoding and decoding the check's record (see check_record.h).
#include "data/check_record.h"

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

static void PutEntry(uint8_t* at, const CheckEntry& e) {
  std::memset(at, 0, kCheckEntrySize);
  PutI16(at + kCheckEntShip, e.ship);
  PutI16(at + kCheckEntX, e.x);
  PutI16(at + kCheckEntY, e.y);
  PutI16(at + kCheckEntWaypointX, e.waypoint_x);
  PutI16(at + kCheckEntWaypointY, e.waypoint_y);
  PutI16(at + kCheckEntRequest, e.request);
  std::memcpy(at + kCheckEntCode, e.code, 3);
  at[kCheckEntRule] = e.rule;
  PutI16(at + kCheckEntNearestEnd, e.nearest_end);
  PutDouble(at + kCheckEntEndDistance, e.end_distance);
  PutI16(at + kCheckEntFarX, e.far_x);
  PutI16(at + kCheckEntFarY, e.far_y);
  PutI16(at + kCheckEntBase, e.base);
  PutDouble(at + kCheckEntBaseDistance, e.base_distance);
  PutI16(at + kCheckEntOutcome, e.outcome);
  at[kCheckEntDragRule] = e.drag_rule;
  PutDouble(at + kCheckEntDragDistance, e.drag_distance);
  PutI16(at + kCheckEntDragBase, e.drag_base);
  PutI16(at + kCheckEntDragOutcome, e.drag_outcome);
  PutI16(at + kCheckEntDragX, e.drag_x);
  PutI16(at + kCheckEntDragY, e.drag_y);
}

static CheckEntry GetEntry(const uint8_t* at) {
  CheckEntry e;
  e.ship = GetI16(at + kCheckEntShip);
  e.x = GetI16(at + kCheckEntX);
  e.y = GetI16(at + kCheckEntY);
  e.waypoint_x = GetI16(at + kCheckEntWaypointX);
  e.waypoint_y = GetI16(at + kCheckEntWaypointY);
  e.request = GetI16(at + kCheckEntRequest);
  std::memcpy(e.code, at + kCheckEntCode, 3);
  e.rule = at[kCheckEntRule];
  e.nearest_end = GetI16(at + kCheckEntNearestEnd);
  e.end_distance = GetDouble(at + kCheckEntEndDistance);
  e.far_x = GetI16(at + kCheckEntFarX);
  e.far_y = GetI16(at + kCheckEntFarY);
  e.base = GetI16(at + kCheckEntBase);
  e.base_distance = GetDouble(at + kCheckEntBaseDistance);
  e.outcome = GetI16(at + kCheckEntOutcome);
  e.drag_rule = at[kCheckEntDragRule];
  e.drag_distance = GetDouble(at + kCheckEntDragDistance);
  e.drag_base = GetI16(at + kCheckEntDragBase);
  e.drag_outcome = GetI16(at + kCheckEntDragOutcome);
  e.drag_x = GetI16(at + kCheckEntDragX);
  e.drag_y = GetI16(at + kCheckEntDragY);
  return e;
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
  std::vector<uint8_t> bytes(kCheckHeaderSize + kCheckEntrySize * record.entries.size(), 0);
  std::memcpy(bytes.data() + kCheckOffMagic, kCheckRecordMagic, sizeof kCheckRecordMagic);
  PutU16(bytes.data() + kCheckOffStage, record.stage);
  PutU16(bytes.data() + kCheckOffShips, static_cast<uint16_t>(record.entries.size()));
  PutU32(bytes.data() + kCheckOffShipsChecked, record.ships_checked);
  PutU32(bytes.data() + kCheckOffStatusChecked, record.status_checked);
  PutU32(bytes.data() + kCheckOffShipsDragged, record.ships_dragged);
  for (size_t i = 0; i < record.entries.size(); i++)
    PutEntry(bytes.data() + kCheckHeaderSize + kCheckEntrySize * i, record.entries[i]);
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
  if ((stage != kCheckStageChecked && stage != kCheckStageDragged) || ships > kShips ||
      size != kCheckHeaderSize + kCheckEntrySize * static_cast<size_t>(ships))
    return false;
  if (GetU32(bytes + kCheckOffRecordCheck) != RecordCheck(bytes, size)) return false;
  if (file_check != nullptr) *file_check = Crc32(bytes, size);
  record.stage = stage;
  record.ships_checked = GetU32(bytes + kCheckOffShipsChecked);
  record.status_checked = GetU32(bytes + kCheckOffStatusChecked);
  record.ships_dragged = GetU32(bytes + kCheckOffShipsDragged);
  record.entries.reserve(ships);
  for (uint16_t i = 0; i < ships; i++)
    record.entries.push_back(GetEntry(bytes + kCheckHeaderSize + kCheckEntrySize * i));
  for (const CheckEntry& e : record.entries)
    if (e.ship < 1 || e.ship > kShips) return false;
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
