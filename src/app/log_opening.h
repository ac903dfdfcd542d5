// The log opening: Riftlane.Log appended to (or created), its five opening
// lines, then the help screen or the parameter errors, which end the run.
#pragma once

#include "data/run_state.h"

extern const char* const MonthNames[13];  // 1 to 12

void OpenLog(RunState& run);
