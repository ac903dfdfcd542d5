// The command line: option letters, the match directory and the parameter
// errors found while reading them, into the run's parameters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/run_state.h"

constexpr uint16_t PE_UNKNOWN_LETTER = 1;
constexpr uint16_t PE_SECOND_DIRECTORY = 2;
constexpr uint16_t PE_NO_PARAMETERS = 4;
constexpr uint16_t PE_HELP = 128;

constexpr size_t kMaxOptionLetters = 32;

void ParseCommandLine(RunParams& params, const std::vector<std::string>& given);
bool HasOption(const RunParams& params, char letter);

// A parameter that asks today's way for the usage or the version.
enum OperatorRequest { REQUEST_NONE, REQUEST_USAGE, REQUEST_VERSION };
OperatorRequest FindOperatorRequest(const std::vector<std::string>& given);
