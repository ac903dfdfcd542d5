// The ship records as the write-back leaves them in Ship.Hst: the 500
// records one after the other, from byte 2. The header and any bytes behind
// the 500th record stay as they are.
#pragma once

#include <vector>

#include "data/run_state.h"

std::vector<uint8_t> ShipRecordBytes(const RunState& run);
