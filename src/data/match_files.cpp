// OpenAt and the start of a run's writes.
#include "data/match_files.h"

#include "data/report.h"

// Opens and positions match files, and brackets the game writes between holding ending signals and
// acting on them.
bool OpenAt(RunState& run, BinaryFile& file, const std::string& name, uint32_t position,
            OpenResult* result) {
  OpenResult opened = BinOpenExisting(file, run.folder, name);
  if (result) *result = opened;
  if (opened != OPEN_OK) return false;
  BinSeek(file, position);
  return true;
}

void BeginGameWrites(RunState& run) {
  HoldEndingSignals(run.signals);
  run.game_writes = true;
}

void EndGameWrites(RunState& run) {
  // Cleared first, because EndIfSignalled returns at once while game_writes is set.
  run.game_writes = false;
  EndIfSignalled(run);
}
