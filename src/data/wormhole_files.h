// Reading Wormhole.Ori or Wormhole.Txt into the wormhole table, and writing
// the selected wormholes to Wormhole.Txt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/run_state.h"

void ReadWormholeFile(RunState& run, const std::string& name, int16_t open_code, int16_t read_code,
                      int16_t close_code);
// The selected wormholes as the new Wormhole.Txt, made at the end of the run;
// a later phase of the run reads them as the file will hold them.
void WriteWormholeFile(RunState& run);
// The file's bytes: each line ended by CR LF.
std::vector<uint8_t> WormholeListBytes(const std::vector<std::string>& lines);
