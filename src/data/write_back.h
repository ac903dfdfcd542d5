// The write-back at the normal end of a run: the status pairs, then the
// ships. The message count and the log are the layers above's to close.
#pragma once

#include "data/run_state.h"

void WriteShips(RunState& run);
