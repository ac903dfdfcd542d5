// One run of Riftlane: the command line, the log opening, the phases in their
// fixed order and the write-back. Returns the exit code.
#pragma once

#include <string>
#include <vector>

int RunRiftlane(const std::vector<std::string>& params);

// Puts every piece of program-wide state back to the start of a run, closing
// any file a previous in-process run left open.
void ResetRunState();
