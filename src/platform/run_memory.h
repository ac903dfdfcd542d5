// How the C library gives the run its memory.
#pragma once

// Call once at program start, before the run state is made. The run state
// (some 160 KB) then comes from the heap beside the program's other memory
// instead of a mapping of its own: a mapping far from the rest needs page
// tables of its own and is unmapped again at the end, some 0.05 ms of a 2 ms
// run here.
void PrepareRunMemory();
