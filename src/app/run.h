// One run of Riftlane: the command line, the lock of the match directory, the
// log opening, the phases in their fixed order and the write-back, all on one
// run state made here. Returns the exit code.
#pragma once

#include <string>
#include <vector>

#include "data/run_state.h"

int RunRiftlane(const std::vector<std::string>& params);
// The same on a run state the caller made (the tests look into it after).
int RunRiftlane(RunState& run, const std::vector<std::string>& params);

// The write-back at the normal end of a run, in a fixed order: the message
// count, the status pairs, the ships, then the log. Each flag is cleared
// after its content is written and before its file is closed, so that Abort
// never closes a file a second time.
void Shutdown(RunState& run);
