// The one error path: Abort reports a code, erases files the failure left
// half made, closes the files that stay open across a run, sounds a tone,
// waits a while for a key and ends the program. Ending the program unwinds
// to the entry as a ProgramExit, so that a test can run the whole program
// in-process; nothing catches it on the way. A nested failure while Abort
// closes files takes over: its exit passes through the running call, and
// the line on standard error names the failure it took over from first.
#pragma once

#include <cstdint>

#include "app/program_exit.h"
#include "data/run_error.h"
#include "data/run_state.h"

[[noreturn]] void Abort(RunState& run, const RunError& error);
[[noreturn]] void Abort(RunState& run, int16_t code);

int16_t ReadKeyCode(const ConsoleOps& console);

constexpr int kAbortPolls = 100;
constexpr int kAbortPollMs = 300;
