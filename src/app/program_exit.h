// How the program ends: by unwinding to the entry as a ProgramExit, so that a
// test can run the whole program in-process; nothing catches it on the way.
#pragma once

#include <cstdint>

struct ProgramExit {
  int code;  // the process exit code, 0 to 255
};

[[noreturn]] void EndProgram(int16_t code);
