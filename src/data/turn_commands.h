// Walking the commands of a player's turn file. It comes from the player, so
// nothing is trusted: only pointer entries and commands lying wholly within
// the bytes count, and ship numbers outside 1 to 500 are skipped. Which
// ships a player may command is the caller's to check.
#pragma once

#include <cstdint>

#include "data/layouts.h"
#include "data/little_endian.h"

struct TurnFileCommand {
  int16_t code;         // kTurnCommandFriendlyCode or kTurnCommandWaypoint
  int16_t ship;         // 1 to 500
  const uint8_t* data;  // the command's bytes after its head, all of them there
};

// Calls visit(const TurnFileCommand&) for every friendly-code and waypoint
// command, in the order of the pointer table.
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
                            bytes + start + kTurnCommandHead};
    if (command.ship < 1 || command.ship > kShips) continue;
    uint32_t whole = command.code == kTurnCommandFriendlyCode ? kTurnFriendlyCodeSize
                     : command.code == kTurnCommandWaypoint   ? kTurnWaypointSize
                                                              : 0;
    if (whole == 0 || start + whole > size) continue;
    visit(command);
  }
}
