// Writing the ship table back to Ship.Hst at the normal end of a run. The
// status pairs are status_file.h's; the message count and the log are the
// layers above's to close.
#pragma once

#include "data/run_state.h"

void WriteShips(RunState& run);
