// Writing the ship table back to Ship.Hst, in one loop of record writes
// tested once.
#include "data/write_back.h"

#include "data/match_files.h"
#include "data/run_error.h"

void WriteShips(RunState& run) {
  BeginGameWrites(run);
  BinaryFile file;
  if (!OpenAt(run, file, kShipFileName, kShipFileHeader))
    RaiseFile(E_SHIP_OPEN, kShipFileName, file.failure);
  bool ok = true;
  BinBeginBatch(file);
  for (int k = 1; k <= kShips; k++)
    if (ok) ok = BinWrite(file, run.ships[k].record, kShipRecordSize);
  if (!BinEndBatch(file)) ok = false;
  if (!ok) RaiseFile(E_SHIP_WRITE, kShipFileName, file.failure);
  run.ships_loaded = false;
  if (!BinClose(file)) RaiseFile(E_SHIP_CLOSE, kShipFileName, file.failure);
}
