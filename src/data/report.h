// Report lines as the lower layers write them: each line goes to the run's
// sink, which the entry fills (screen and log). NumStr writes the numbers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "data/run_state.h"

constexpr size_t kMaxLine = 255;

// Integer to text, right-aligned to width (0: as long as it needs); a number
// too wide for its width is written as that many "+".
std::string NumStr(int16_t value, int16_t width = 0);
// The pieces of a report line joined in one string of the size they need.
std::string Line(std::initializer_list<std::string_view> pieces);
// Cuts a composed text to the 255 characters of a report line.
std::string CutLine(std::string text);
