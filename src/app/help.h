// The help screen of "/?", which ends the program with 255, and the usage
// and version texts of "--help" and "--version".
#pragma once

#include "data/run_state.h"

[[noreturn]] void ShowHelp(RunState& run);
void ShowUsage(const ConsoleOps& console);
void ShowVersion(const ConsoleOps& console);
