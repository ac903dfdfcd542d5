// The log opening: Riftlane.Log appended to (or created), its five opening
// lines, then the help screen or the parameter errors, which end the run.
#pragma once

#include "data/run_state.h"

// The letter d: erases the log before anything else happens.
void DeleteLog(RunState& run);
void OpenLog(RunState& run);
