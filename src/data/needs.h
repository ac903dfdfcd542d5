// The demand loader: each phase names the kinds of data it needs, and Needs
// loads or opens each kind at most once, in a fixed order (full wormhole
// list, selected wormhole list, ships, planets and starbases, turn files,
// status file), remembering in one flag of the run state what is loaded or
// open. A flag cleared later makes the next request load that kind again.
#pragma once

#include <cstdint>
#include <string>

#include "data/run_state.h"

enum NeedKind : unsigned {
  NEED_FULL_WORMHOLES = 1u << 0,      // Wormhole.Ori
  NEED_SELECTED_WORMHOLES = 1u << 1,  // Wormhole.Txt
  NEED_SHIPS = 1u << 2,               // Ship.Hst
  NEED_BASES = 1u << 3,               // XYPlan.Dat and BData.Hst
  NEED_TURN_FILES = 1u << 4,          // PlayerN.TRN applied to the ships
  NEED_STATUS = 1u << 5,              // Riftlane.Sta, left open
};

void Needs(RunState& run, unsigned kinds);

// Opens an existing file of the match directory for reading and writing and
// positions it. A failed positioning is left for the next read or write to
// report. When result is given it tells a missing file from one that exists
// but would not open.
bool OpenAt(RunState& run, BinaryFile& file, const std::string& name, uint32_t position,
            OpenResult* result = nullptr);

// From the first write to a game file until the run's files are written and
// closed, the ending signals wait (see the entry).
void BeginGameWrites(RunState& run);

void LoadShips(RunState& run);
void LoadBases(RunState& run);
// Lists the planets of each starbase owner (run.bases_by_owner) from the
// planet table.
void IndexBases(RunState& run);
