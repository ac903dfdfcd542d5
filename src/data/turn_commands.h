// Walking the commands of a player's turn file. It comes from the player, so
// nothing is trusted: only pointer entries and commands lying wholly within
// the bytes count, and ship numbers outside 1 to 500 are skipped. Which
// ships a player may command is the caller's to check.
#pragma once

#include <cstdint>

#include "data/layouts.h"
#include "data/little_endian.h"

struct TurnFileCommand {
  int16_t code;
  int16_t ship;         // 1 to 500
  const uint8_t* data;  // the command's bytes after its head
  uint32_t length;      // the bytes from the command's start to the end of the file

  // A friendly-code or waypoint command with all of its data in the file;
  // any other command is not one Riftlane applies.
  bool Complete() const {
    return code == kTurnCommandFriendlyCode ? length >= kTurnFriendlyCodeSize
           : code == kTurnCommandWaypoint   ? length >= kTurnWaypointSize
                                            : false;
  }
};

// The pointer entries that lie wholly within the bytes and the count allows
// (the rest of the table lies outside too); 0 for a file too short for its
// head or a count of 0 or less.
inline uint32_t TurnEntryCount(const uint8_t* bytes, uint32_t size) {
  if (size < kTurnCountOffset + 2) return 0;
  int16_t count = GetI16(bytes + kTurnCountOffset);
  if (count <= 0 || size < kTurnPointerTable + kTurnPointerSize) return 0;
  uint32_t entries = (size - kTurnPointerTable) / kTurnPointerSize;
  return static_cast<uint32_t>(count) < entries ? static_cast<uint32_t>(count) : entries;
}

// The command of one pointer entry: false when its head does not lie in the
// bytes or it names no ship.
inline bool TurnCommandAt(const uint8_t* bytes, uint32_t size, const uint8_t* entry,
                          TurnFileCommand& command) {
  // Positions count from 1; a position of 0 wraps to the top and is skipped.
  uint32_t start = GetU16(entry) - 1u;
  if (size < kTurnCommandHead || start > size - kTurnCommandHead) return false;
  const uint8_t* head = bytes + start;
  int16_t ship = GetI16(head + 2);
  if (static_cast<uint16_t>(ship - 1) >= kShips) return false;  // 1 to 500 only
  command = TurnFileCommand{GetI16(head), ship, head + kTurnCommandHead, size - start};
  return true;
}

// Calls visit(const TurnFileCommand&) for every command whose head lies in
// the bytes and names a ship, from the last in the pointer table to the
// first, until it returns false: of a ship's commands of one kind the last
// in the table is the one that counts, so a caller can stop once it has
// what it needs. The visitor checks Complete() (after its own, cheaper
// tests: a turn file holds thousands of commands).
template <typename Visit>
void ForEachTurnCommandFromLast(const uint8_t* bytes, uint32_t size, Visit visit) {
  const uint8_t* first = bytes + kTurnPointerTable;
  const uint8_t* entry = first + kTurnPointerSize * TurnEntryCount(bytes, size);
  TurnFileCommand command;
  while (entry != first) {
    entry -= kTurnPointerSize;
    if (TurnCommandAt(bytes, size, entry, command) && !visit(command)) return;
  }
}
