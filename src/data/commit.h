// A run's changes to the game files (Ship.Hst, Riftlane.Sta, Mess.Ext,
// MessPnt.Ext, Wormhole.Txt) as one step that happens whole or not at all,
// whatever instant the run is cut off at (a kill, a power cut):
//   1. the changes are written to the journal Riftlane.Jnl, which is forced
//      to the disk with its folder entry;
//   2. the changes are made and each changed file forced to the disk (and
//      the folder, for files created or erased);
//   3. the journal is erased, or, after a before-movement check, left with
//      only its memo (what a second check of the turn needs, check_memo.h).
// The next run completes a journal that got past step 1 by making its
// changes again (which changes nothing where they were made) and erases one
// that did not (nothing had been changed).
#pragma once

#include <vector>

#include "data/journal.h"
#include "data/run_state.h"

// The PHASE_ bits of the run's option letters.
uint16_t PhaseBitsOf(const RunParams& params);

// At the normal end of the run, after the files loaded for update are
// closed: steps 1 to 3. Codes: 62 for the journal, each file's own codes for
// its changes (its write code when it cannot be forced to the disk), 63 when
// the journal cannot be ended.
void CommitRun(RunState& run);

// At the start of a run, after the log's opening lines: a journal left by a
// cut-off run is completed (one line reports it) or erased; a memo is kept
// in run.earlier. Any failure is 60, before anything else is changed.
void CompleteCutOffRun(RunState& run);

// The line that tells of a completed journal.
extern const char kCompletedRunLine[];
