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

// Two kinds to meet (a friendly code and a waypoint) for each ship of each
// owner: the turn-file walk ends once it has met them all. The commands
// change codes and waypoints only, so one count serves every file.
static void CountOpenKinds(const ShipSlot* ships, int (&open)[kPlayers + 1]) {
  for (int& kinds : open) kinds = 0;
  for (int k = 1; k <= kShips; k++) {
    int owner = ShipOwner(ships[k]);
    if (owner >= 1 && owner <= kPlayers) open[owner] += 2;
  }
}

static void ApplyCommandsOf(ShipSlot* ships, const uint8_t* bytes, uint32_t size, int owner,
                            int open) {
  // Of a ship's friendly-code commands the last in the table stays, and so
  // of its waypoint commands. So the walk goes from the last command back,
  // applies the first of each kind it meets for a ship and passes over the
  // rest; it ends once every ship of the player has both, which in a file
  // that repeats its commands is long before the first.
  constexpr uint8_t kCodeSet = 1, kWaypointSet = 2;
  uint8_t set[kShips + 1] = {};
  ForEachTurnCommandFromLast(
      bytes, size, [ships, owner, &set, &open](const TurnFileCommand& command) {
        ShipSlot& slot = ships[command.ship];
        if (ShipOwner(slot) != owner || !command.Complete()) return true;
        bool code = command.code == kTurnCommandFriendlyCode;
        uint8_t kind = code ? kCodeSet : kWaypointSet;
        if ((set[command.ship] & kind) != 0) return true;  // a later one of its kind stays
        set[command.ship] |= kind;
        if (code) SetShipFriendlyCode(slot, command.data);
        else SetShipWaypoint(slot, GetI16(command.data), GetI16(command.data + 2));
        return --open > 0;
      });
}

void ApplyTurnCommands(RunState& run, const uint8_t* bytes, uint32_t size, int player) {
  int open[kPlayers + 1];
  CountOpenKinds(run.ships, open);
  ApplyCommandsOf(run.ships, bytes, size, player, open[player]);
}

void ApplyTurnFiles(RunState& run) {
  if (!run.ships_loaded) LoadShips(run);
  int open[kPlayers + 1];
  CountOpenKinds(run.ships, open);
  if (!run.turn_buffer) run.turn_buffer.reset(new uint8_t[kMaxTurnFileBytes]);  // not zeroed
  for (int player = 1; player <= kPlayers; player++) {
    run.turn_file_name = TurnFileName(player);
    const std::string& name = run.turn_file_name;
    BinaryFile file;
    OpenResult opened;
    if (!OpenToReadAt(run, file, name, 0, &opened)) {
      // Only a file that is not there is passed over: one that is there but
      // will not open holds a player's orders.
      if (opened != OPEN_MISSING) RaiseFile(E_TURN_READ, name, file.failure);
      WriteLog(run, "Warning: " + name + " not found.");
      continue;
    }
    uint32_t size = 0;
    if (!BinSize(file, size)) RaiseFile(E_TURN_READ, name, file.failure);
    if (size > kMaxTurnFileBytes) size = kMaxTurnFileBytes;
    if (!BinRead(file, run.turn_buffer.get(), size))
      RaiseFile(E_TURN_READ, name, file.failure, size);
    ApplyCommandsOf(run.ships, run.turn_buffer.get(), size, player, open[player]);
    if (!BinClose(file)) RaiseFile(E_TURN_CLOSE, name, file.failure);
  }
  run.turns_loaded = true;
}
