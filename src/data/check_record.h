// Riftlane.Chk, the check's record of the turn (layout in layouts.h): what
// /b saw and decided for each ship whose travel request it decided, with
// CRC-32s of Ship.Hst and Riftlane.Sta as it wrote them; /a adds what the
// drag did and the CRC-32 of the Ship.Hst it wrote (of the whole file, as
// the run's step leaves it: SealCheckRecord). Encoded and decoded in this
// one place for Riftlane, the viewer and the tests. Pure: no file is
// touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/layouts.h"

// What the check saw and decided for one ship.
struct CheckEntry {
  double end_distance = 0;  // to the nearest end, as computed, not rounded
  double base_distance = 0;
  int16_t ship = 0;
  int16_t x = 0, y = 0;                    // where the ship was at the check
  int16_t waypoint_x = 0, waypoint_y = 0;  // its waypoint, as a position
  uint8_t code[3] = {};                    // its friendly code before the check
  uint8_t rule = 0;                        // the RULE_ that decided
  int16_t nearest_end = 0;                 // signed end index; 0 when none is listed
  int16_t far_x = 0, far_y = 0;            // the far end of that wormhole
  int16_t base = 0;                        // the owner's nearest base there; 0 none
  int16_t outcome = 0;                     // the travel_status the check recorded
};

// What the drag did with a ship of the check it found granted.
struct DragEntry {
  double distance = 0;  // from the far end to the ship, as computed
  int16_t ship = 0;
  uint8_t rule = 0;  // the DRAG_ rule that decided
  int16_t base = 0;
  int16_t outcome = 0;   // TS_MOVED or TS_STUCK
  int16_t x = 0, y = 0;  // where the drag left the ship
};

struct CheckRecord {
  uint16_t stage = kCheckStageChecked;
  uint32_t ships_checked = 0;       // CRC-32 of the whole Ship.Hst as /b wrote it
  uint32_t status_checked = 0;      // CRC-32 of the 2000 bytes of pairs as /b wrote them
  uint32_t ships_dragged = 0;       // the same of Ship.Hst as /a wrote it; 0 before
  std::vector<CheckEntry> entries;  // in ship order
  std::vector<DragEntry> drags;     // /a's, in ship order; none after /b
};

// The check's distances are the roots of whole squares below 2^24, as the
// layout keeps them (layouts.h); any other would not come back the same.
std::vector<uint8_t> EncodeCheckRecord(const CheckRecord& record);
// The record's bytes with its sum of Ship.Hst still to come: a phase does not
// know the file its step will leave.
std::vector<uint8_t> EncodeCheckRecordToSeal(const CheckRecord& record);

// The same bytes built where they are kept, entry by entry as the phases
// decide, each entry encoded once. /b: the head of a record of the check
// with no entries yet, then its entries in ship order, then the sum of the
// status pairs it wrote.
std::vector<uint8_t> StartCheckRecord();
void AddCheckEntry(std::vector<uint8_t>& bytes, const CheckEntry& entry);
void SetStatusChecked(std::vector<uint8_t>& bytes, uint32_t status_checked);
// /a: the drag's record made from a record of the check (whole, or as /b
// built it), its check entries as they are; then the drag's entries in ship
// order.
std::vector<uint8_t> DragRecordOf(const std::vector<uint8_t>& checked);
void AddDragEntry(std::vector<uint8_t>& bytes, const DragEntry& drag);
// checked[k] becomes true for each ship k the record has a check entry for.
void MarkCheckedShips(const std::vector<uint8_t>& bytes, bool (&checked)[kShips + 1]);

// Puts the sum of Ship.Hst as the step leaves it where the record's stage
// keeps it (after /b: ships_checked; after /a: ships_dragged), and the
// record's own sum. False for bytes that are no record. file_check, when
// given, gets the CRC-32 of the sealed bytes whole.
bool SealCheckRecord(std::vector<uint8_t>& bytes, uint32_t ships_check,
                     uint32_t* file_check = nullptr);
// False for bytes that are no whole record. file_check, when given, gets the
// CRC-32 of the bytes whole when the record is whole (as with the seal).
bool DecodeCheckRecord(const uint8_t* bytes, size_t size, CheckRecord& record,
                       uint32_t* file_check = nullptr);
// The same test of the bytes, giving the record's stage and sums alone (no
// entries): what a phase that keeps the bytes as they are needs.
bool DecodeCheckRecordHead(const uint8_t* bytes, size_t size, CheckRecord& record,
                           uint32_t* file_check = nullptr);

// The sum of Riftlane.Sta's 2000 bytes of pairs a record is matched by (of
// Ship.Hst, the CRC-32 of the whole file).
uint32_t StatusPairsCheck(const uint8_t* pairs);  // kStatusFileSize bytes

// How a record stands to the files of the match.
enum CheckRecordMatch {
  CHECK_NOT_THIS_TURN,   // last turn's, or another match's
  CHECK_AFTER_CHECK,     // Ship.Hst and Riftlane.Sta as /b wrote them
  CHECK_AFTER_MOVEMENT,  // Riftlane.Sta as /b wrote it, the ships moved since
  CHECK_AFTER_DRAG,      // Ship.Hst as /a wrote it
};
CheckRecordMatch MatchCheckRecord(const CheckRecord& record, uint32_t ships_check,
                                  bool status_present, uint32_t status_check);
// Whether the record is of this turn's check, the status file as it wrote
// it (after /b or after the movement: what the drag goes on from).
bool IsThisTurnsCheck(const CheckRecord& record, bool status_present, uint32_t status_check);
