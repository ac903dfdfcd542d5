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
// The same for reading only: a file no phase of the run writes (a player's
// turn file, a host file) is read whatever its mode lets others do.
bool OpenToReadAt(RunState& run, BinaryFile& file, const std::string& name, uint32_t position,
                  OpenResult* result = nullptr);

// While the game files are changed an ending signal waits for the end of
// the changes; then one that arrived takes effect, the pending lines
// written first.
void BeginGameWrites(RunState& run);
void EndGameWrites(RunState& run);
