// The per-race "Worm Travel Event Report": a log line and a message for every
// race whose ships had a wormhole event this turn.
#pragma once

#include "data/run_state.h"

// Writes the report of every race with events; the message files are opened
// first when they are not open yet.
void WriteTravelReport(RunState& run);
