// Encoding and decoding the check's record (see check_record.h).
#include "data/check_record.h"

#include <cmath>
#include <cstring>

#include "data/crc32.h"
#include "data/little_endian.h"

// The copy into an integer keeps the exact bits, so a drag's distance comes back as the same
// double; the low half goes first.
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
  // A distance of sqrt(2) squares to 2.0000000000000004; adding 0.5 and cutting the fraction gives
  // 2, whose root is the same double again. Written as !(square >= 0), the first test also turns a
  // NaN into 0 before the cast, where it would be undefined.
  double square = distance * distance;
  // The whole number it is a rounding away from (below 2^24 the half added
  // is exact).
  uint32_t whole = !(square >= 0)                  ? 0
                   : square >= kCheckLargestSquare ? kCheckLargestSquare
                                                   : static_cast<uint32_t>(square + 0.5);
  // Three bytes, the low one first: a distance of 500 gives 250000, or 0x03D090, kept as 90 D0 03.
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
  // One byte holds the outcome, so it must lie in -128 to 127; GetEntry's cast through int8_t
  // restores the sign, -1 going out as 0xFF and coming back as -1.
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
  // Three runs, each sum carried into the next, with four zeros standing in for the field: the
  // result is the same before and after the sum is stored. The size must reach past the field, or
  // size - behind would wrap round; the callers make sure of a header first.
  const uint8_t zero[4] = {};
  uint32_t crc = Crc32(bytes, kCheckOffRecordCheck);
  crc = Crc32(zero, sizeof zero, crc);
  const size_t behind = kCheckOffRecordCheck + sizeof zero;
  return Crc32(bytes + behind, size - behind, crc);
}

std::vector<uint8_t> StartCheckRecord() {
  // The header starts as zeros, which later steps lean on: CountOneMore counts up from 0, and a
  // sum not yet known reads as 0.
  std::vector<uint8_t> bytes(kCheckHeaderSize);
  bytes.reserve(RecordSize(kShips, 0));  // room for every ship once: no copies as it grows
  std::memcpy(bytes.data() + kCheckOffMagic, kCheckRecordMagic, sizeof kCheckRecordMagic);
  PutU16(bytes.data() + kCheckOffStage, kCheckStageChecked);
  return bytes;
}

// Room for one more entry at the end; gives where it goes.
static uint8_t* Grown(std::vector<uint8_t>& bytes, uint32_t entry_size) {
  // The resize may move the buffer, so the pointer is good until the next growth; the callers fill
  // the entry at once.
  size_t at = bytes.size();
  bytes.resize(at + entry_size);
  return bytes.data() + at;
}

static void CountOneMore(std::vector<uint8_t>& bytes, int field) {
  PutU16(bytes.data() + field, static_cast<uint16_t>(GetU16(bytes.data() + field) + 1));
}

// Add the check entries before the first drag entry: the decoder looks for the drags right behind
// the counted check entries, and a late one would shift that boundary.
void AddCheckEntry(std::vector<uint8_t>& bytes, const CheckEntry& entry) {
  PutEntry(Grown(bytes, kCheckEntrySize), entry);
  CountOneMore(bytes, kCheckOffShips);
}

void SetStatusChecked(std::vector<uint8_t>& bytes, uint32_t status_checked) {
  PutU32(bytes.data() + kCheckOffStatusChecked, status_checked);
}

// The source must hold a whole header, as its ship count is read without a test. Its sums are
// copied too, so the record's own sum does not fit the new stage until SealCheckRecord renews it.
std::vector<uint8_t> DragRecordOf(const std::vector<uint8_t>& checked) {
  std::vector<uint8_t> bytes;
  // Room for a drag entry for each of the check's: copied once.
  bytes.reserve(checked.size() + kDragEntrySize * GetU16(checked.data() + kCheckOffShips));
  bytes = checked;
  PutU16(bytes.data() + kCheckOffStage, kCheckStageDragged);
  return bytes;
}

void AddDragEntry(std::vector<uint8_t>& bytes, const DragEntry& drag) {
  PutDrag(Grown(bytes, kDragEntrySize), drag);
  CountOneMore(bytes, kCheckOffDrags);
}

// Flags are set but not cleared, so the caller starts with them false. The count is taken at its
// word and must fit the bytes; the range test keeps a ship number from indexing outside the array.
void MarkCheckedShips(const std::vector<uint8_t>& bytes, bool (&checked)[kShips + 1]) {
  uint16_t ships = GetU16(bytes.data() + kCheckOffShips);
  for (size_t n = 0; n < ships; n++) {
    int16_t ship = GetI16(bytes.data() + kCheckHeaderSize + kCheckEntrySize * n + kCheckEntShip);
    if (ship >= 1 && ship <= kShips) checked[ship] = true;
  }
}

std::vector<uint8_t> EncodeCheckRecordToSeal(const CheckRecord& record) {
  std::vector<uint8_t> bytes = StartCheckRecord();
  for (const CheckEntry& entry : record.entries) AddCheckEntry(bytes, entry);
  for (const DragEntry& drag : record.drags) AddDragEntry(bytes, drag);
  PutU16(bytes.data() + kCheckOffStage, record.stage);
  PutU32(bytes.data() + kCheckOffShipsChecked, record.ships_checked);
  SetStatusChecked(bytes, record.status_checked);
  PutU32(bytes.data() + kCheckOffShipsDragged, record.ships_dragged);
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
  // The order matters: this sum covers the ship sum just written, and file_check below covers
  // both, so it must come last.
  PutU32(bytes.data() + kCheckOffRecordCheck, RecordCheck(bytes.data(), bytes.size()));
  if (file_check != nullptr) *file_check = Crc32(bytes.data(), bytes.size());
  return true;
}

static bool ShipInRange(const uint8_t* at) {
  int16_t ship = GetI16(at);
  return ship >= 1 && ship <= kShips;
}

// The record is reset first, so after a false it holds its defaults, while file_check is left
// alone. The header must be there before its fields are read, and the counts must give the exact
// size before any entry is reached.
bool DecodeCheckRecordHead(const uint8_t* bytes, size_t size, CheckRecord& record,
                           uint32_t* file_check) {
  record = CheckRecord();
  if (size < kCheckHeaderSize ||
      std::memcmp(bytes + kCheckOffMagic, kCheckRecordMagic, sizeof kCheckRecordMagic) != 0)
    return false;
  uint16_t stage = GetU16(bytes + kCheckOffStage);
  uint16_t ships = GetU16(bytes + kCheckOffShips);
  uint16_t drags = GetU16(bytes + kCheckOffDrags);
  // The drag's entries come with /a alone, one at most for each of the check's.
  bool counts =
      stage == kCheckStageDragged ? drags <= ships : stage == kCheckStageChecked && drags == 0;
  // With 3 ships and 2 drags the size must be the header plus 3 check and 2 drag entries to the
  // byte, so a file cut short or lengthened fails here.
  if (!counts || ships > kShips || size != RecordSize(ships, drags)) return false;
  if (GetU32(bytes + kCheckOffRecordCheck) != RecordCheck(bytes, size)) return false;
  const uint8_t* entries = bytes + kCheckHeaderSize;
  const uint8_t* drag_entries = entries + kCheckEntrySize * ships;
  for (size_t n = 0; n < ships; n++)
    if (!ShipInRange(entries + kCheckEntrySize * n + kCheckEntShip)) return false;
  for (size_t n = 0; n < drags; n++)
    if (!ShipInRange(drag_entries + kDragEntrySize * n + kDragEntShip)) return false;
  if (file_check != nullptr) *file_check = Crc32(bytes, size);
  record.stage = stage;
  record.ships_checked = GetU32(bytes + kCheckOffShipsChecked);
  record.status_checked = GetU32(bytes + kCheckOffStatusChecked);
  record.ships_dragged = GetU32(bytes + kCheckOffShipsDragged);
  return true;
}

bool DecodeCheckRecord(const uint8_t* bytes, size_t size, CheckRecord& record,
                       uint32_t* file_check) {
  if (!DecodeCheckRecordHead(bytes, size, record, file_check)) return false;
  // One pointer walks through both arrays, since the drags follow the check entries without a gap;
  // the counts were tested against the size just before.
  const uint8_t* at = bytes + kCheckHeaderSize;
  record.entries.resize(GetU16(bytes + kCheckOffShips));
  for (CheckEntry& entry : record.entries) {
    entry = GetEntry(at);
    at += kCheckEntrySize;
  }
  record.drags.resize(GetU16(bytes + kCheckOffDrags));
  for (DragEntry& drag : record.drags) {
    drag = GetDrag(at);
    at += kDragEntrySize;
  }
  return true;
}

uint32_t StatusPairsCheck(const uint8_t* pairs) { return Crc32(pairs, kStatusFileSize); }

// The ships are not compared, so this holds both right after the check and after the movement; a
// missing status file gives false whatever status_check is.
bool IsThisTurnsCheck(const CheckRecord& record, bool status_present, uint32_t status_check) {
  return record.stage == kCheckStageChecked && status_present &&
         status_check == record.status_checked;
}

// If /b left ship sum A and Ship.Hst now sums to B with the status pairs unchanged, the answer is
// CHECK_AFTER_MOVEMENT; with A it is CHECK_AFTER_CHECK. A dragged record is judged by
// ships_dragged alone, the status arguments playing no part.
CheckRecordMatch MatchCheckRecord(const CheckRecord& record, uint32_t ships_check,
                                  bool status_present, uint32_t status_check) {
  if (record.stage == kCheckStageDragged)
    return ships_check == record.ships_dragged ? CHECK_AFTER_DRAG : CHECK_NOT_THIS_TURN;
  if (!IsThisTurnsCheck(record, status_present, status_check)) return CHECK_NOT_THIS_TURN;
  return ships_check == record.ships_checked ? CHECK_AFTER_CHECK : CHECK_AFTER_MOVEMENT;
}
