// Report lines as the lower layers write them: each line goes to the run's
// sink, which the entry fills (screen and log). NumStr writes the numbers.
#pragma once

#include <cstdint>
#include <string>

#include "data/run_state.h"

constexpr size_t kMaxLine = 255;

// Integer to text, right-aligned to width (0: as long as it needs); a number
// too wide for its width is written as that many "+".
std::string NumStr(int16_t value, int16_t width = 0);
// Cuts a composed text to the 255 characters of a report line.
std::string CutLine(std::string text);
