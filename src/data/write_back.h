// The write-back at the normal end of a run.
#pragma once

void Shutdown();
void WriteShips();
