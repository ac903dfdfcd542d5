// The ship table as the bytes it leaves in Ship.Hst.
#include "data/write_back.h"

#include <cstring>

void PutShipRecords(const RunState& run, uint8_t* out) {
  for (int k = 1; k <= kShips; k++)
    std::memcpy(out + static_cast<size_t>(k - 1) * kShipRecordSize, run.ships[k].record,
                kShipRecordSize);
}
