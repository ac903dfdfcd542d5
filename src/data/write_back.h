// The ship records as the write-back leaves them in Ship.Hst: the 500
// records one after the other, from byte 2. The header and any bytes behind
// the 500th record stay as they are.
#pragma once

#include "data/run_state.h"

// Written at out, which has room for the 500 records.
void PutShipRecords(const RunState& run, uint8_t* out);
