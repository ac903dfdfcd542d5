// The demand loader: each phase names the kinds of data it needs, and Needs
// loads or opens each kind at most once, in a fixed order (full wormhole
// list, selected wormhole list, ships, planets and starbases, turn files,
// status file), remembering in one flag of the run state what is loaded or
// open. A flag cleared later makes the next request load that kind again.
#pragma once

#include <cstdint>
#include <string>

#include "data/host_files.h"
#include "data/match_files.h"
#include "data/run_state.h"

enum NeedKind : unsigned {
  NEED_FULL_WORMHOLES = 1u << 0,      // Wormhole.Ori
  NEED_SELECTED_WORMHOLES = 1u << 1,  // Wormhole.Txt
  NEED_SHIPS = 1u << 2,               // Ship.Hst
  NEED_BASES = 1u << 3,               // XYPlan.Dat and BData.Hst
  NEED_TURN_FILES = 1u << 4,          // PlayerN.TRN applied to the ships
  NEED_STATUS = 1u << 5,              // Riftlane.Sta, left open
  NEED_ANY = (1u << 6) - 1,
};

// A kind outside NEED_ANY ends the run with E_NEEDS_UNAVAILABLE before
// anything is loaded.

void Needs(RunState& run, unsigned kinds);
