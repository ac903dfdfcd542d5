// What the commit and the completion of a cut-off run share: the journal's
// changes made, and the journal erased with its folder entry forced.
#pragma once

#include "data/journal.h"
#include "data/run_state.h"

// Makes a journal's changes as the completion does: every failure is 60.
void MakeJournalSteps(RunState& run, const Journal& journal);
// Erases Riftlane.Jnl and forces the folder; false with the failure kept.
bool EraseJournal(RunState& run, FileFailure& failure);
