// The run's list of changes (see changes.h).
#include "data/changes.h"

void AddChange(RunState& run, uint8_t file, uint8_t kind, uint32_t offset,
               std::vector<uint8_t> bytes) {
  GameChange change;
  change.file = file;
  change.kind = kind;
  change.offset = offset;
  change.bytes = std::move(bytes);
  run.changes.push_back(std::move(change));
}

// Walks back from the newest change and decides at the first one of this file: if that is of
// another kind, an older create is not returned.
const GameChange* LastCreateOf(const RunState& run, uint8_t file) {
  for (auto it = run.changes.rbegin(); it != run.changes.rend(); ++it)
    if (it->file == file) return it->kind == kChangeCreate ? &*it : nullptr;
  return nullptr;
}
