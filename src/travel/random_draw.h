// The selection's pseudo-random draws: a fixed start in every run (the run
// state's random_state begins at 0), so the same input always gives the same
// selection.
#pragma once

#include <cstdint>

#include "data/run_state.h"

int16_t RandomDraw500(RunState& run);  // 0 to 499
