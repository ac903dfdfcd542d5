// The changed ship records as changes of the run's step (see write_back.h).
#include "data/write_back.h"

void StageShipRecords(RunState& run) {
  GameChange change;
  change.file = GF_SHIPS;
  change.kind = kChangeWrite;
  change.offset = kShipFileHeader;
  change.ship_table = true;
  run.changes.push_back(std::move(change));
}
