// The changed ship records as changes of the run's step (see write_back.h).
#include "data/write_back.h"

#include <cstring>

#include "data/changes.h"

void StageShipRecords(RunState& run) {
  std::vector<uint8_t> records(static_cast<size_t>(kShips) * kShipRecordSize);
  for (int k = 1; k <= kShips; k++)
    std::memcpy(records.data() + static_cast<size_t>(k - 1) * kShipRecordSize, run.ships[k].record,
                kShipRecordSize);
  AddChange(run, GF_SHIPS, kChangeWrite, kShipFileHeader, std::move(records));
}
