// The check's record Riftlane.Chk as the phases use it: /b reads the one a
// check of this turn left, to decide again as it did; /a reads it to add
// what the drag did; both leave theirs as a change of the run's step, and
// /s erases last turn's with its own.
#pragma once

#include "data/run_state.h"

// The record in the match directory, when one is there and whole; one that
// cannot be read is none (the check then decides as it would without it).
bool ReadCheckRecord(RunState& run, CheckRecord& record);
// /b, the ships and the status file loaded: when the record on the disk is
// this turn's check's, with Ship.Hst and Riftlane.Sta as it wrote them, the
// ships get back the codes they had before it.
void GiveBackCodesBeforeCheck(RunState& run);
// /a, the ships and the status file loaded: run.check_record becomes the
// record of this turn's check (this run's own, or the one on the disk while
// Riftlane.Sta is as it wrote it); false when there is none.
bool TakeCheckRecordForDrag(RunState& run);
// run.check_record as the new Riftlane.Chk of the step, which seals it with
// the sum of Ship.Hst as it leaves the file.
void StageCheckRecord(RunState& run);
// Last turn's record goes with the step of /s.
void StageCheckRecordErase(RunState& run);
