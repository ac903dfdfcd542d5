// The ship records as a phase leaves them, as a change of the run's step: the
// step keeps of them the records that differ from what Ship.Hst holds, each
// at its own place. The header and any bytes behind the 500th record stay as
// they are.
#pragma once

#include "data/run_state.h"

// Called at the end of each phase that changes the ship table; a later
// phase's call takes the place of an earlier one's. The records are not
// copied: the commit compares the slots themselves with the file, so no
// phase changes a slot after its call.
void StageShipRecords(RunState& run);
