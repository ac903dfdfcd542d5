// The host stand-in's orders step: each turn file's friendly-code and
// waypoint commands copied into its player's ship records of Ship.Hst.
#include "host_orders.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "data/layouts.h"
#include "data/little_endian.h"

namespace {

using Bytes = std::vector<uint8_t>;

int Get16(const Bytes& b, size_t at) { return GetI16(b.data() + at); }

// False means only that the file could not be opened. An empty file gives true and no bytes, so
// callers check the size themselves.
bool ReadFile(const std::string& path, Bytes& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Follows the pointer table to each command and overwrites the matching fields in hst, so a later
// command for the same ship wins. A bad entry is passed over without giving up the rest of the
// file.
void ApplyTurn(const Bytes& trn, int player, Bytes& hst) {
  if (trn.size() < kTurnCountOffset + 2) return;
  int count = Get16(trn, kTurnCountOffset);
  for (int j = 0; j < count; j++) {
    size_t entry = kTurnPointerTable + kTurnPointerSize * static_cast<size_t>(j);
    // Entries lie in ascending order, so once one runs past the end, all later ones do too.
    if (entry + 2 > trn.size()) break;
    size_t at = GetU16(trn.data() + entry);
    // Positions count from 1, so 1 means offset 0, and 0 points at nothing. The command's head
    // must fit in the file before its code and ship number are read.
    if (at == 0 || at - 1 + kTurnCommandHead > trn.size()) continue;
    at -= 1;
    int code = Get16(trn, at), ship = Get16(trn, at + 2);
    if (ship < 1 || ship > kShips) continue;
    size_t record = ShipRecordOffset(ship);
    // The player comes from the turn file's name, not from its contents, and a command for a ship
    // of another owner is ignored.
    if (Get16(hst, record + kShipOffOwner) != player) continue;
    const uint8_t* data = trn.data() + at + kTurnCommandHead;
    // The head was checked above; the whole command must also fit before its data is copied. Other
    // command codes change nothing.
    if (code == kTurnCommandFriendlyCode && at + kTurnFriendlyCodeSize <= trn.size()) {
      std::copy(data, data + (kTurnFriendlyCodeSize - kTurnCommandHead),
                hst.begin() + static_cast<std::ptrdiff_t>(record + kShipOffFriendlyCode));
    } else if (code == kTurnCommandWaypoint && at + kTurnWaypointSize <= trn.size()) {
      // dx and dy lie side by side in both the command and the record.
      std::copy(data, data + (kTurnWaypointSize - kTurnCommandHead),
                hst.begin() + static_cast<std::ptrdiff_t>(record + kShipOffWaypointDx));
    }
  }
}

}  // namespace

bool ApplyOrdersLikeHost(const std::string& dir) {
  Bytes hst;
  if (!ReadFile(dir + "Ship.Hst", hst) || hst.size() < kShipFileSize) return false;
  for (int player = 1; player <= kPlayers; player++) {
    Bytes trn;
    // A player without a turn file is skipped, and that player's ships keep their old codes and
    // waypoints.
    if (ReadFile(dir + TurnFileName(player), trn)) ApplyTurn(trn, player, hst);
  }
  std::ofstream out(dir + "Ship.Hst", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(hst.data()), static_cast<std::streamsize>(hst.size()));
  return static_cast<bool>(out);
}
