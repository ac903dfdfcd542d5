// The one error path: Abort reports a code, closes the files that stay open
// across a run, sounds a tone, waits a while for a key and ends the program.
// Ending the program unwinds to the entry as a ProgramExit, so that a test can
// run the whole program in-process; nothing catches it on the way.
#pragma once

#include <cstdint>

struct ProgramExit {
  int code;  // the process exit code, 0 to 255
};

[[noreturn]] void Abort(int16_t code);
[[noreturn]] void EndProgram(int16_t code);

int16_t ReadKeyCode();

constexpr int kAbortPolls = 100;
constexpr int kAbortPollMs = 300;
