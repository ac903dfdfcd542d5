// The three phases of a turn.
#pragma once

void SelectWormholes();  // /s
void CheckTravel();      // /b
void DragShips();        // /a
void DeleteStatusFile();
