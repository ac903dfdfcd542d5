// Opening the game's binary files of the match directory, and the moment a
// run first writes to one of them.
#pragma once

#include <cstdint>
#include <string>

#include "data/run_state.h"

// Opens an existing file of the match directory for reading and writing and
// positions it. A failed positioning is left for the next read or write to
// report. When result is given it tells a missing file from one that exists
// but would not open.
bool OpenAt(RunState& run, BinaryFile& file, const std::string& name, uint32_t position,
            OpenResult* result = nullptr);

// From the first write to a game file until the run's files are written and
// closed, the ending signals wait (the entry releases them).
void BeginGameWrites(RunState& run);
