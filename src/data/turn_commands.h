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
  for (int j = 1; j <= count; j++) {
    uint32_t entry = kTurnPointerTable + kTurnPointerSize * static_cast<uint32_t>(j - 1);
    if (entry + kTurnPointerSize > size) break;  // the rest of the table lies outside too
    uint16_t position = GetU16(bytes + entry);
    if (position == 0) continue;
    uint32_t start = position - 1u;
    if (start + kTurnCommandHead > size) continue;
    TurnFileCommand command{GetI16(bytes + start), GetI16(bytes + start + 2),
                            bytes + start + kTurnCommandHead, size - start};
    if (command.ship < 1 || command.ship > kShips) continue;
    visit(command);
  }
}
