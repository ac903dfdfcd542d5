// Reading Wormhole.Ori or Wormhole.Txt into the wormhole table, and writing
// the selected wormholes to Wormhole.Txt.
#pragma once

#include <cstdint>
#include <string>

#include "data/run_state.h"

void ReadWormholeFile(RunState& run, const std::string& name, int16_t open_code, int16_t read_code,
                      int16_t close_code);
void WriteWormholeFile(RunState& run);
