// OpenAt and the start of a run's writes.
#include "data/match_files.h"

#include "data/report.h"

// Both open functions pass their result through one helper that seeks only after a successful
// open, while the write pair brackets game-file changes with a flag that EndIfSignalled checks.
static bool Positioned(BinaryFile& file, OpenResult opened, uint32_t position, OpenResult* result) {
  if (result) *result = opened;
  if (opened != OPEN_OK) return false;
  BinSeek(file, position);
  return true;
}

bool OpenAt(RunState& run, BinaryFile& file, const std::string& name, uint32_t position,
            OpenResult* result) {
  return Positioned(file, BinOpenExisting(file, run.folder, name), position, result);
}

bool OpenToReadAt(RunState& run, BinaryFile& file, const std::string& name, uint32_t position,
                  OpenResult* result) {
  return Positioned(file, BinOpenReadOnly(file, run.folder, name), position, result);
}

void BeginGameWrites(RunState& run) {
  HoldEndingSignals(run.signals);
  run.game_writes = true;
}

void EndGameWrites(RunState& run) {
  // Cleared first, because EndIfSignalled returns at once while the flag is set.
  run.game_writes = false;
  EndIfSignalled(run);
}
