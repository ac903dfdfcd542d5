// The ship table as the bytes it leaves in Ship.Hst.
#include "data/write_back.h"

#include <cstring>

std::vector<uint8_t> ShipRecordBytes(const RunState& run) {
  std::vector<uint8_t> bytes(static_cast<size_t>(kShips) * kShipRecordSize);
  for (int k = 1; k <= kShips; k++)
    std::memcpy(bytes.data() + static_cast<size_t>(k - 1) * kShipRecordSize, run.ships[k].record,
                kShipRecordSize);
  return bytes;
}
