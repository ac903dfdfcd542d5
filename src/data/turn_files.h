// The players' turn files Player1.TRN to Player11.TRN: their friendly-code
// and waypoint commands are applied over the ship table for the selection.
#pragma once

#include <cstdint>
#include <string>

#include "data/layouts.h"


extern std::string TurnFileName;  // the file being read, without directory

void ApplyTurnFiles();  // the step of Needs for the letter t
// Applies the commands of one turn file's bytes for player p.
void ApplyTurnCommands(const uint8_t* bytes, uint32_t size, int player);

void ResetTurnFiles();
