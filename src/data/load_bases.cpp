// Loading planet positions from XYPlan.Dat and starbase owners from BData.Hst.
#include "app/abort.h"
#include "data/little_endian.h"
#include "data/needs.h"
#include "data/tables.h"

// Fills PlanetTable from two files in turn, positions first and starbase owners second. Each
// failed open, read or close calls Abort with its own number, and the loaded flag is set as the
// last step.
void LoadBases() {
  BinaryFile planets;
  if (!OpenAt(planets, "XYPlan.Dat", 0)) Abort(49);
  uint8_t positions[kPlanets * kPlanetRecordSize];
  if (!BinRead(planets, positions, sizeof positions)) Abort(46);
  for (int k = 1; k <= kPlanets; k++) {
    // Planets count from 1 but the buffer from 0, so planet 2 starts at byte 6.
    const uint8_t* record = positions + kPlanetRecordSize * (k - 1);
    PlanetTable[k].x = GetI16(record);
    PlanetTable[k].y = GetI16(record + 2);
    PlanetTable[k].base_owner = GetI16(record + 4);  // replaced below
  }
  if (!BinClose(planets)) Abort(48);

  BinaryFile bases;
  if (!OpenAt(bases, "BData.Hst", kBaseFileHeader)) Abort(54);
  for (int k = 1; k <= kPlanets; k++) {
    uint8_t record[kBaseRecordSize];
    if (!BinRead(bases, record, kBaseRecordSize)) Abort(51);
    PlanetTable[k].base_owner = GetI16(record + kBaseOffOwner);
  }
  if (!BinClose(bases)) Abort(53);
  bases_loaded = true;
}
