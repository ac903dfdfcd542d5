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

// Calls visit(const TurnFileCommand&) for every command whose head lies in
// the bytes and names a ship, in the order of the pointer table; the visitor
// checks Complete() (after its own, cheaper tests: a turn file holds tens of
// thousands of commands).
template <typename Visit>
void ForEachTurnCommand(const uint8_t* bytes, uint32_t size, Visit&& visit) {
  if (size < kTurnCountOffset + 2) return;
  int16_t count = GetI16(bytes + kTurnCountOffset);
  if (count <= 0 || size < kTurnPointerTable + kTurnPointerSize) return;
  // The entries that lie wholly within the bytes; the rest of the table
  // lies outside too.
  uint32_t entries = (size - kTurnPointerTable) / kTurnPointerSize;
  if (static_cast<uint32_t>(count) < entries) entries = static_cast<uint32_t>(count);
  const uint8_t* entry = bytes + kTurnPointerTable;
  const uint8_t* end = entry + kTurnPointerSize * entries;
  uint32_t last_head = size - kTurnCommandHead;  // the last start of a whole head
  for (; entry != end; entry += kTurnPointerSize) {
    // Positions count from 1; a position of 0 wraps to the top and is skipped.
    uint32_t start = GetU16(entry) - 1u;
    if (start > last_head) continue;
    const uint8_t* head = bytes + start;
    int16_t ship = GetI16(head + 2);
    if (static_cast<uint16_t>(ship - 1) >= kShips) continue;  // 1 to 500 only
    visit(TurnFileCommand{GetI16(head), ship, head + kTurnCommandHead, size - start});
  }
}
