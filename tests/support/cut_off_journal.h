// A journal left in a match folder by a /b that was cut off after its
// journal was written whole, before its changes were all made: what the
// viewer's check and the site summary must both tell as a cut-off run.
#pragma once

#include "data/game_files.h"
#include "data/journal.h"
#include "data/layouts.h"
#include "support/match_builder.h"

inline Bytes CutOffJournal() {
  Journal journal;
  journal.phases = kPhaseCheck;
  FileStep step;
  step.file = GF_SHIPS;
  step.before = {true, kShipFileSize, 1};
  step.after = {true, kShipFileSize, 2};
  JournalRange range;
  range.offset = ShipRecordOffset(2);
  range.bytes.assign(kShipRecordSize, 1);
  range.old_bytes.assign(kShipRecordSize, 0);
  step.ranges.push_back(range);
  journal.files.push_back(step);
  return EncodeJournal(journal);
}
