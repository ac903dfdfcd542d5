// The host's ship and planet files as Riftlane reads them: the ship table
// from Ship.Hst, planet positions from XYPlan.Dat and starbase owners from
// BData.Hst, with the list of each owner's bases.
#pragma once

#include "data/run_state.h"

void LoadShips(RunState& run);
void LoadBases(RunState& run);

// Lists the planets of each starbase owner (run.bases_by_owner) from the
// planet table, for a reader that filled the table itself.
void IndexBases(RunState& run);
