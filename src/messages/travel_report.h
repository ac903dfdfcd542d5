// The per-race "Worm Travel Event Report": a log line and a message for every
// race whose ships had a wormhole event this turn.
#pragma once

#include <cstdint>
#include <string>

void WriteTravelReport();

// Pieces of the report, for the tests and the viewer.
std::string RaceLogLine(int16_t race);
std::string ThreeDigits(int ship);
