// The memo of a before-movement check. The check turns WTB into WRT and
// refused codes into WTN, so a second check over its own output would decide
// otherwise (a granted drag would become plain travel). The memo keeps the
// codes as they were before the check, and checksums of the ship records and
// status pairs as the check wrote them: a check that finds both unchanged
// gives the codes back first and so decides as the first one did. Any
// change since (the host's movement, a new turn) and the memo is not used.
#pragma once

#include "data/run_state.h"

// After the ships and the status file are loaded for the check.
void BeginCheckMemo(RunState& run);
// The CRC-32 of the ship records as Ship.Hst holds them, one after the other.
uint32_t ShipRecordsCheck(const RunState& run);
// The CRC-32 of the status pairs as Riftlane.Sta holds them.
uint32_t StatusPairsCheck(const RunState& run);
// The memo of this run's check, from the tables as they will be written;
// ship_check and status_check are their ShipRecordsCheck and
// StatusPairsCheck, which the journal has at hand.
CheckMemo MakeCheckMemo(const RunState& run, uint32_t ship_check, uint32_t status_check);
