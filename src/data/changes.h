// Appending a phase's changes to the run's list of them (run_state.h), and
// finding the one a later phase of the same run reads back.
#pragma once

#include <cstdint>
#include <vector>

#include "data/run_state.h"

void AddChange(RunState& run, uint8_t file, uint8_t kind, uint32_t offset = 0,
               std::vector<uint8_t> bytes = {});
// The run's last change of the file that makes it anew, or nullptr.
const GameChange* LastCreateOf(const RunState& run, uint8_t file);
