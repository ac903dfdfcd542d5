// The players' turn files Player1.TRN to Player11.TRN: their friendly-code
// and waypoint commands are applied over the ship table for the selection.
#pragma once

#include <cstdint>
#include <string>

#include "data/run_state.h"

void ApplyTurnFiles(RunState& run);  // the load step of NEED_TURN_FILES
// Applies the commands of one turn file's bytes for player 1 to 11.
void ApplyTurnCommands(RunState& run, const uint8_t* bytes, uint32_t size, int player);
