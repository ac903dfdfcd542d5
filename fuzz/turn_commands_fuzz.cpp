// Turn files come from the players. Whatever their bytes, applying them reads
// nothing outside the bytes given (AddressSanitizer), touches no ship outside
// 1 to 500, changes no ship but the file's player's own, changes only a
// ship's friendly code and waypoint, and gives the result of a plain reading
// of the format: pointer entries and commands count only when they lie wholly
// within the bytes read.
#include <cstring>
#include <memory>

#include "data/tables.h"
#include "data/turn_files.h"
#include "fuzz_support.h"

using fuzz::Word;

static ShipSlot before[kShips + 1];
static ShipSlot model[kShips + 1];

// Owners -1 to 11 in turn, so every player has ships and some belong to no one.
static void SetUpShips() {
  for (int k = 0; k <= kShips; k++) {
    for (int i = 0; i < kShipRecordSize; i++) before[k].record[i] = static_cast<uint8_t>(k * 7 + i);
    int16_t owner = static_cast<int16_t>(k % 13 - 1);
    before[k].record[kShipOffOwner] = static_cast<uint8_t>(owner & 0xFF);
    before[k].record[kShipOffOwner + 1] = static_cast<uint8_t>((owner >> 8) & 0xFF);
    before[k].travel_status = static_cast<int16_t>(k);
    before[k].wormhole_link = static_cast<int16_t>(-k);
  }
}

static void ApplyModel(const uint8_t* bytes, uint32_t size, int player) {
  std::memcpy(model, before, sizeof model);
  int16_t count = size >= 4 ? static_cast<int16_t>(Word(bytes + 2)) : 0;
  for (int j = 1; j <= count; j++) {
    uint64_t entry = 29 + 4 * static_cast<uint64_t>(j - 1);
    if (entry + 4 > size) continue;
    uint32_t position = Word(bytes + entry);
    if (position == 0) continue;
    uint64_t start = position - 1;
    if (start + 4 > size) continue;
    int16_t code = static_cast<int16_t>(Word(bytes + start));
    int16_t ship = static_cast<int16_t>(Word(bytes + start + 2));
    if (ship < 1 || ship > kShips) continue;
    if (static_cast<int16_t>(Word(model[ship].record + kShipOffOwner)) != player) continue;
    if (code == 1 && start + 7 <= size) {
      std::memcpy(model[ship].record + kShipOffFriendlyCode, bytes + start + 4, 3);
    } else if (code == 3 && start + 8 <= size) {
      std::memcpy(model[ship].record + kShipOffWaypointDx, bytes + start + 4, 4);
    }
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (SetUpShips(), true);
  (void)ready;
  if (size < 1) return 0;
  int player = 1 + data[0] % kPlayers;
  uint32_t n = static_cast<uint32_t>(size - 1 > kMaxTurnFileBytes ? kMaxTurnFileBytes : size - 1);
  // An exact-size block, so that any read behind the bytes read is caught.
  std::unique_ptr<uint8_t[]> file(new uint8_t[n > 0 ? n : 1]);
  if (n > 0) std::memcpy(file.get(), data + 1, n);

  std::memcpy(ShipTable, before, sizeof ShipTable);
  ApplyTurnCommands(file.get(), n, player);
  ApplyModel(file.get(), n, player);

  FUZZ_CHECK(std::memcmp(&ShipTable[0], &before[0], sizeof(ShipSlot)) == 0);
  for (int k = 1; k <= kShips; k++) {
    const ShipSlot& got = ShipTable[k];
    FUZZ_CHECK(got.travel_status == before[k].travel_status);
    FUZZ_CHECK(got.wormhole_link == before[k].wormhole_link);
    bool own = static_cast<int16_t>(Word(before[k].record + kShipOffOwner)) == player;
    const uint8_t* was = before[k].record;
    if (!own) {
      FUZZ_CHECK(std::memcmp(got.record, was, kShipRecordSize) == 0);
      continue;
    }
    // Only the friendly code (bytes 4 to 6) and the waypoint (9 to 12) may change.
    FUZZ_CHECK(std::memcmp(got.record, was, kShipOffFriendlyCode) == 0);
    FUZZ_CHECK(std::memcmp(got.record + 7, was + 7, kShipOffWaypointDx - 7) == 0);
    FUZZ_CHECK(std::memcmp(got.record + kShipOffWaypointDy + 2, was + kShipOffWaypointDy + 2,
                           kShipRecordSize - kShipOffWaypointDy - 2) == 0);
    FUZZ_CHECK(std::memcmp(got.record, model[k].record, kShipRecordSize) == 0);
  }
  return 0;
}
