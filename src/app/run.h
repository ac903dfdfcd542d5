// One run of Riftlane: the command line, the lock of the match directory, the
// log opening, the phases in their fixed order and the write-back, all on one
// run state made here. Returns the exit code.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/run_state.h"

int RunRiftlane(const std::vector<std::string>& params);
// The same on a run state the caller made (the tests look into it after).
int RunRiftlane(RunState& run, const std::vector<std::string>& params);

// Runs one step of a run as the entry does: a raised error goes to Abort,
// which reports it, closes what is open and ends with its code; the lines
// gathered are written out either way. The exit code, or -1 when the step
// returned. For tests and fuzz targets that drive single steps.
int RunStep(RunState& run, const std::function<void()>& step);

// The write-back at the normal end of a run, in a fixed order: the message
// count, the status pairs, the ships, then the log. Each flag is cleared
// after its content is written and before its file is closed, so that Abort
// never closes a file a second time.
void Shutdown(RunState& run);
