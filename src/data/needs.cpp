// Needs: each kind's load step at most once, in the fixed order.
#include "data/needs.h"

#include "data/host_files.h"
#include "data/run_error.h"
#include "data/status_file.h"
#include "data/turn_files.h"
#include "data/wormhole_files.h"

// Checks the requested bits against the run's flags and calls a loader where the flag is still
// clear.
void Needs(RunState& run, unsigned kinds) {
  // NEED_ANY is 63, so a mask of 64 raises here.
  if (kinds & ~NEED_ANY) Raise(E_NEEDS_UNAVAILABLE);
  if ((kinds & NEED_FULL_WORMHOLES) && !run.wormholes_loaded)
    ReadWormholeFile(run, kOriginalListName, E_ORIGINAL_OPEN, E_ORIGINAL_READ, E_ORIGINAL_CLOSE);
  // Both wormhole kinds test one flag: once it is set, asking for the other list reads nothing.
  if ((kinds & NEED_SELECTED_WORMHOLES) && !run.wormholes_loaded)
    ReadWormholeFile(run, kSelectedListName, E_SELECTED_OPEN, E_SELECTED_READ, E_SELECTED_CLOSE);
  if ((kinds & NEED_SHIPS) && !run.ships_loaded) LoadShips(run);
  if ((kinds & NEED_BASES) && !run.bases_loaded) LoadBases(run);
  if ((kinds & NEED_TURN_FILES) && !run.turns_loaded) ApplyTurnFiles(run);
  if ((kinds & NEED_STATUS) && !run.status_open) LoadStatusFile(run);
}
