// Riftlane.Sta, the status file: each ship's travel_status and wormhole_link
// carried from the before-movement run to the after-movement run. It stays
// open from its load to the write-back.
#pragma once

#include "data/run_state.h"

void LoadStatusFile(RunState& run);   // the load step of NEED_STATUS
void WriteStatusFile(RunState& run);  // the write-back's part: pairs written, file closed
// Closes and erases the status file at the end of the after-movement run;
// neither the close nor the erase is tested: the file counts as gone.
void DeleteStatusFile(RunState& run);
