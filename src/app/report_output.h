// The report as the screen and the log receive it: lines gathered from the
// run's sink are written together, to the log first and then to the screen,
// before any other file operation, before the key wait and at the end. A log
// write that fails is reported as at the line it met, the screen showing the
// lines up to that one.
#pragma once

#include <string>

#include "data/run_state.h"

// Connects the run's sink and the match folder's hook to this writer.
void AttachReport(RunState& run);
// Writes what was gathered; raises 16 when the log refuses a line.
void FlushReport(RunState& run);
void WriteLog(RunState& run, const std::string& line);  // gather one line
bool CloseLogFile(RunState& run);  // closes the log handle; the caller clears log_open first
