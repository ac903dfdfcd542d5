// Riftlane.Sta, the status file: each ship's travel_status and wormhole_link
// carried from the before-movement run to the after-movement run. It stays
// open from its load to the run's step, which writes its new pairs (or
// erases it) with the run's other changes through that handle and closes it
// (commit.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/run_state.h"

void LoadStatusFile(RunState& run);  // the load step of NEED_STATUS
// The pure parse of the file's bytes into the ships' travel states and
// links, for a reader that has the bytes (the viewer); LoadStatusFile is its
// shell. False, with the problem, when the bytes are too few.
bool ParseStatusFile(RunState& run, const uint8_t* bytes, size_t size, std::string& problem);
// The end of the phases' use of the file; its handle is the step's, which
// closes it (28 on failure).
void CloseStatusFile(RunState& run);
// The status file goes with the after-movement run's step, which closes it
// before the erase; neither is tested: the file counts as gone.
void DeleteStatusFile(RunState& run);
// The ships' pairs, as the phases leave them, for the run's step; gives
// their StatusPairsCheck.
uint32_t StageStatusPairs(RunState& run);
// The 2000 bytes of the ships' pairs.
void PackStatusPairs(const RunState& run, uint8_t* pairs);
