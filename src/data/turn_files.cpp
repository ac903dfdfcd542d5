// Reading the turn files. They come from the players, so nothing is trusted:
// only pointer entries and commands lying wholly within the bytes read count,
// ship numbers outside 1 to 500 are skipped, and a player's commands reach
// only the ships that player owns.
#include "data/turn_files.h"

#include "data/host_files.h"
#include "data/little_endian.h"
#include "data/match_files.h"
#include "data/report.h"
#include "data/run_error.h"

static void ApplyCommand(RunState& run, const uint8_t* bytes, uint32_t size, uint32_t start,
                         int player) {
  if (start + kTurnCommandHead > size) return;
  int16_t code = GetI16(bytes + start);
  int16_t ship = GetI16(bytes + start + 2);
  if (ship < 1 || ship > kShips) return;
  ShipSlot& slot = run.ships[ship];
  if (ShipOwner(slot) != player) return;
  const uint8_t* data = bytes + start + kTurnCommandHead;
  if (code == kTurnCommandFriendlyCode && start + kTurnFriendlyCodeSize <= size) {
    SetShipFriendlyCode(slot, data);
  } else if (code == kTurnCommandWaypoint && start + kTurnWaypointSize <= size) {
    SetShipWaypoint(slot, GetI16(data), GetI16(data + 2));
  }
}

void ApplyTurnCommands(RunState& run, const uint8_t* bytes, uint32_t size, int player) {
  if (size < kTurnCountOffset + 2) return;
  int16_t count = GetI16(bytes + kTurnCountOffset);
  for (int j = 1; j <= count; j++) {
    uint32_t entry = kTurnPointerTable + kTurnPointerSize * static_cast<uint32_t>(j - 1);
    if (entry + kTurnPointerSize > size) break;  // the rest of the table lies outside too
    uint16_t position = GetU16(bytes + entry);
    if (position == 0) continue;
    ApplyCommand(run, bytes, size, position - 1u, player);
  }
}

void ApplyTurnFiles(RunState& run) {
  if (!run.ships_loaded) LoadShips(run);
  for (int player = 1; player <= kPlayers; player++) {
    run.turn_file_name = "Player" + NumStr(static_cast<int16_t>(player)) + ".TRN";
    const std::string& name = run.turn_file_name;
    BinaryFile file;
    if (!OpenAt(run, file, name, 0)) {
      Report(run, "Warning: " + name + " not found.");
      continue;
    }
    uint32_t size = 0;
    if (!BinSize(file, size)) RaiseFile(E_TURN_READ, name, file.failure);
    if (size > kMaxTurnFileBytes) size = kMaxTurnFileBytes;
    if (!BinRead(file, run.turn_buffer, size)) RaiseFile(E_TURN_READ, name, file.failure, size);
    ApplyTurnCommands(run, run.turn_buffer, size, player);
    if (!BinClose(file)) RaiseFile(E_TURN_CLOSE, name, file.failure);
  }
  run.turns_loaded = true;
}
