// Reading the turn files. They come from the players, so nothing is trusted:
// only pointer entries and commands lying wholly within the bytes read count,
// ship numbers outside 1 to 500 are skipped, and a player's commands reach
// only the ships that player owns.
#include "data/turn_files.h"

#include "app/abort.h"
#include "app/write_log.h"
#include "data/little_endian.h"
#include "data/needs.h"
#include "data/tables.h"

std::string TurnFileName;
static uint8_t turn_buffer[kMaxTurnFileBytes];

void ResetTurnFiles() { TurnFileName.clear(); }

constexpr uint32_t kCountOffset = 2;
constexpr uint32_t kPointerTable = 29;
constexpr int16_t kCommandFriendlyCode = 1;
constexpr int16_t kCommandWaypoint = 3;

static void ApplyCommand(const uint8_t* bytes, uint32_t size, uint32_t start, int player) {
  if (start + 4 > size) return;
  int16_t code = GetI16(bytes + start);
  int16_t ship = GetI16(bytes + start + 2);
  if (ship < 1 || ship > kShips) return;
  ShipSlot& slot = ShipTable[ship];
  if (ShipOwner(slot) != player) return;
  if (code == kCommandFriendlyCode && start + 7 <= size) {
    SetShipFriendlyCode(slot, bytes + start + 4);
  } else if (code == kCommandWaypoint && start + 8 <= size) {
    SetShipWaypoint(slot, GetI16(bytes + start + 4), GetI16(bytes + start + 6));
  }
}

void ApplyTurnCommands(const uint8_t* bytes, uint32_t size, int player) {
  if (size < kCountOffset + 2) return;
  int16_t count = GetI16(bytes + kCountOffset);
  for (int j = 1; j <= count; j++) {
    uint32_t entry = kPointerTable + 4 * static_cast<uint32_t>(j - 1);
    if (entry + 4 > size) break;  // the rest of the table lies outside too
    uint16_t position = GetU16(bytes + entry);
    if (position == 0) continue;
    ApplyCommand(bytes, size, position - 1u, player);
  }
}

void ApplyTurnFiles() {
  Needs("s");
  for (int player = 1; player <= kPlayers; player++) {
    TurnFileName = "Player" + NumStr(static_cast<int16_t>(player), 0) + ".TRN";
    BinaryFile file;
    if (!OpenAt(file, TurnFileName, 0)) {
      WriteLog("Warning: " + TurnFileName + " not found.");
      continue;
    }
    uint32_t size = 0;
    if (!BinSize(file, size)) Abort(56);
    if (size > kMaxTurnFileBytes) size = kMaxTurnFileBytes;
    if (!BinRead(file, turn_buffer, size)) Abort(56);
    ApplyTurnCommands(turn_buffer, size, player);
    if (!BinClose(file)) Abort(58);
  }
  turns_loaded = true;
}
