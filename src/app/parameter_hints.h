// What the operator likely meant when the command line went wrong: the text
// in brackets of the standard-error line of a parameter error, and of a file
// error that follows from how a parameter was read. The screen and the log
// keep their report of the error as it always was; only this line says more.
#pragma once

#include <cstdint>
#include <string>

#include "data/run_error.h"
#include "data/run_state.h"

// The whole text in brackets; empty when the error has nothing to do with the
// parameters.
std::string ParameterHint(const RunParams& params, const RunError& error);
