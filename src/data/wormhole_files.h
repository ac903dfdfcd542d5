// Reading Wormhole.Ori or Wormhole.Txt into the wormhole table, and writing
// the selected wormholes to Wormhole.Txt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/run_state.h"

void ReadWormholeFile(RunState& run, const std::string& name, int16_t open_code, int16_t read_code,
                      int16_t close_code);
// The pure parse behind it, line by line, for a reader that has the lines
// (the viewer): a wormhole line that converts is the table's next entry
// (false when the table is full and it was not stored); the list once read
// is indexed by EndWormholeList.
void BeginWormholeList(RunState& run);
bool AddWormholeLine(RunState& run, std::string_view line);
void EndWormholeList(RunState& run);
// The selected wormholes as the new Wormhole.Txt (each line ended by CR LF),
// made at the end of the run; a later phase of the run reads them as the
// file will hold them.
void WriteWormholeFile(RunState& run);
