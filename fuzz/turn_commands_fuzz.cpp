// Turn files come from the players. Whatever their bytes, applying them reads
// nothing outside the bytes given (AddressSanitizer), touches no ship outside
// 1 to 500, changes no ship but the file's player's own, changes only a
// ship's friendly code and waypoint, and gives the result of a plain reading
// of the format: pointer entries and commands count only when they lie wholly
// within the bytes read.
#include <cstring>
#include <memory>

#include "data/layouts.h"
#include "data/little_endian.h"
#include "data/tables.h"
#include "data/turn_files.h"
#include "fuzz_support.h"

static ShipSlot before[kShips + 1];
static ShipSlot model[kShips + 1];

// Owners -1 to 11 in turn, so every player has ships and some belong to no one.
static void SetUpShips() {
  for (int k = 0; k <= kShips; k++) {
    for (int i = 0; i < kShipRecordSize; i++) before[k].record[i] = static_cast<uint8_t>(k * 7 + i);
    PutI16(before[k].record + kShipOffOwner, static_cast<int16_t>(k % 13 - 1));
    before[k].travel_status = static_cast<int16_t>(k);
    before[k].wormhole_link = static_cast<int16_t>(-k);
  }
}

static void ApplyModel(const uint8_t* bytes, uint32_t size, int player) {
  std::memcpy(model, before, sizeof model);
  int16_t count = size >= kTurnCountOffset + 2 ? GetI16(bytes + kTurnCountOffset) : 0;
  for (int j = 1; j <= count; j++) {
    uint64_t entry = kTurnPointerTable + kTurnPointerSize * static_cast<uint64_t>(j - 1);
    if (entry + kTurnPointerSize > size) continue;
    uint32_t position = GetU16(bytes + entry);
    if (position == 0) continue;
    uint64_t start = position - 1;
    if (start + kTurnCommandHead > size) continue;
    int16_t code = GetI16(bytes + start);
    int16_t ship = GetI16(bytes + start + 2);
    if (ship < 1 || ship > kShips) continue;
    if (GetI16(model[ship].record + kShipOffOwner) != player) continue;
    const uint8_t* data = bytes + start + kTurnCommandHead;
    if (code == kTurnCommandFriendlyCode && start + kTurnFriendlyCodeSize <= size) {
      std::memcpy(model[ship].record + kShipOffFriendlyCode, data,
                  kTurnFriendlyCodeSize - kTurnCommandHead);
    } else if (code == kTurnCommandWaypoint && start + kTurnWaypointSize <= size) {
      // dx and dy lie side by side in the command and in the record.
      std::memcpy(model[ship].record + kShipOffWaypointDx, data,
                  kTurnWaypointSize - kTurnCommandHead);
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

  auto state = fuzz::FreshRun();
  RunState& run = *state;
  std::memcpy(run.ships, before, sizeof run.ships);
  ApplyTurnCommands(run, file.get(), n, player);
  ApplyModel(file.get(), n, player);

  FUZZ_CHECK(std::memcmp(&run.ships[0], &before[0], sizeof(ShipSlot)) == 0);
  for (int k = 1; k <= kShips; k++) {
    const ShipSlot& got = run.ships[k];
    FUZZ_CHECK(got.travel_status == before[k].travel_status);
    FUZZ_CHECK(got.wormhole_link == before[k].wormhole_link);
    bool own = GetI16(before[k].record + kShipOffOwner) == player;
    const uint8_t* was = before[k].record;
    if (!own) {
      FUZZ_CHECK(std::memcmp(got.record, was, kShipRecordSize) == 0);
      continue;
    }
    // Only the friendly code and the waypoint may change.
    const int code_end = kShipOffFriendlyCode + 3;
    FUZZ_CHECK(std::memcmp(got.record, was, kShipOffFriendlyCode) == 0);
    FUZZ_CHECK(std::memcmp(got.record + code_end, was + code_end, kShipOffWaypointDx - code_end) ==
               0);
    FUZZ_CHECK(std::memcmp(got.record + kShipOffWaypointDy + 2, was + kShipOffWaypointDy + 2,
                           kShipRecordSize - kShipOffWaypointDy - 2) == 0);
    FUZZ_CHECK(std::memcmp(got.record, model[k].record, kShipRecordSize) == 0);
  }
  return 0;
}
