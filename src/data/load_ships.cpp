// Loading the ship table from Ship.Hst: 500 records of 107 bytes behind the
// 2-byte header, held byte for byte.
#include "app/abort.h"
#include "data/needs.h"
#include "data/tables.h"

void LoadShips() {
  BinaryFile file;
  if (!OpenAt(file, "Ship.Hst", kShipFileHeader)) Abort(10);
  bool ok = true;
  for (int k = 1; k <= kShips; k++)
    if (ok) ok = BinRead(file, ShipTable[k].record, kShipRecordSize);
  if (!ok) Abort(11);
  if (!BinClose(file)) Abort(13);
  for (int k = 1; k <= kShips; k++) ShipTable[k].travel_status = TS_NONE;
  for (int k = 1; k <= kShips; k++) ShipTable[k].wormhole_link = 0;
  ships_loaded = true;
}
