// The changed ship records as changes of the run's step (see write_back.h).
#include "data/write_back.h"

#include <cstring>

#include "data/changes.h"

void StageShipRecords(RunState& run) {
  DropChangesOf(run, GF_SHIPS);
  for (int k = 1; k <= kShips; k++) {
    const uint8_t* record = run.ships[k].record;
    if (std::memcmp(record, run.read.ship_records[k], kShipRecordSize) == 0) continue;
    AddChange(run, GF_SHIPS, kChangeWrite, ShipRecordOffset(k),
              std::vector<uint8_t>(record, record + kShipRecordSize));
  }
}
