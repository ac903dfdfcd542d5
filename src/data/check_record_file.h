// The check's record Riftlane.Chk as the phases use it: /b reads the one a
// check of this turn left, to decide again as it did; /a takes this turn's
// to add what the drag did; both leave theirs as a change of the run's step,
// and /s erases last turn's with its own.
#pragma once

#include <vector>

#include "data/check_record.h"
#include "data/run_state.h"

// /b, the ships and the status file loaded: when the record on the disk is
// this turn's check's, with Ship.Hst and Riftlane.Sta as it wrote them, the
// ships get back the codes they had before it.
void GiveBackCodesBeforeCheck(RunState& run);
// /a, the ships and the status file loaded: record becomes the bytes of
// this turn's check's record (this run's own, or the one on the disk while
// Riftlane.Sta is as it wrote it); false when there is none.
bool TakeCheckRecordForDrag(RunState& run, std::vector<uint8_t>& record);
// The record's bytes (check_record.h) as the new Riftlane.Chk of the step,
// which seals it with the sum of Ship.Hst as it leaves the file.
void StageCheckRecord(RunState& run, std::vector<uint8_t> record);
// Last turn's record goes with the step of /s.
void StageCheckRecordErase(RunState& run);
