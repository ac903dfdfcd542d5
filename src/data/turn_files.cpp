// Reading the turn files. They come from the players (see turn_commands.h
// for what counts of them), and a player's commands reach only the ships
// that player owns.
#include "data/turn_files.h"

#include "data/host_files.h"
#include "data/little_endian.h"
#include "data/match_files.h"
#include "data/report.h"
#include "data/run_error.h"
#include "data/turn_commands.h"

void ApplyTurnCommands(RunState& run, const uint8_t* bytes, uint32_t size, int player) {
  ForEachTurnCommand(bytes, size, [&](const TurnFileCommand& command) {
    ShipSlot& slot = run.ships[command.ship];
    if (ShipOwner(slot) != player || !command.Complete()) return;
    if (command.code == kTurnCommandFriendlyCode) SetShipFriendlyCode(slot, command.data);
    else SetShipWaypoint(slot, GetI16(command.data), GetI16(command.data + 2));
  });
}

void ApplyTurnFiles(RunState& run) {
  if (!run.ships_loaded) LoadShips(run);
  for (int player = 1; player <= kPlayers; player++) {
    run.turn_file_name = TurnFileName(player);
    const std::string& name = run.turn_file_name;
    BinaryFile file;
    if (!OpenAt(run, file, name, 0)) {
      WriteLog(run, "Warning: " + name + " not found.");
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
