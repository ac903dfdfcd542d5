// The three phases of a turn, each on the run's state.
#pragma once

#include "data/run_state.h"

void SelectWormholes(RunState& run);  // /s
void CheckTravel(RunState& run);      // /b
void DragShips(RunState& run);        // /a
