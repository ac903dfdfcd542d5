// A run's changes to the game files (game_files.h) as one step that happens
// whole or not at all, whatever instant the run is cut off at (a kill, a
// power cut):
//   1. the changes the phases appended to the run's list are put together
//      file by file with each file's state before them, and written as the
//      journal Riftlane.Jnl, which is forced to the disk with its folder;
//   2. the changes are made and each changed file forced to the disk (and
//      the folder, for files created or erased);
//   3. the journal is erased.
// The next run completes a journal only when every file it names holds what
// the cut-off run left (journal_judgement.h), by making its changes again
// through the same function; otherwise it stops with 60 and changes nothing.
#pragma once

#include "data/journal.h"
#include "data/run_state.h"

// The PHASE_ bits of the run's option letters.
uint16_t PhaseBitsOf(const RunParams& params);

// At the normal end of the run, after the phases' use of the files: steps 1
// to 3. A file the run holds open for the step (run_state.h HeldFile) is
// read and written through that handle, and closed once written (or before
// the step when it changes nothing there). Codes: each file's read code for
// its state before the step, 62 for the journal, each file's own codes for
// its changes (its write code when it cannot be forced to the disk), 63 when
// the journal cannot be erased. A failure before any byte of a game file was
// written erases the journal again: the run changed nothing.
void CommitRun(RunState& run);

// After a failure: the handles of the step let go of, their close unchecked
// (the journal's or a game file's, and the files held for the step that no
// phase reads any more), so that nothing keeps the next run from them.
void LetGoOfStepFiles(RunState& run);

// At the start of a run, after the log's opening lines: a journal left by a
// cut-off run is completed (one line reports it, run.earlier tells of it);
// an earlier version's journal of a memo alone is erased. Any failure, and
// a journal that cannot be completed, is 60 before anything is changed.
void CompleteCutOffRun(RunState& run);

// The line that tells of a completed journal.
extern const char kCompletedRunLine[];
