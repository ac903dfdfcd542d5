// The command line: option letters, the match directory and the parameter
// errors found while reading them. Filled once by ParseCommandLine and read
// by the rest of the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint16_t PE_UNKNOWN_LETTER = 1;
constexpr uint16_t PE_SECOND_DIRECTORY = 2;
constexpr uint16_t PE_NO_PARAMETERS = 4;
constexpr uint16_t PE_HELP = 128;

constexpr size_t kMaxOptionLetters = 32;
constexpr size_t kMaxMatchDir = 100;

extern uint16_t ParamErrors;
extern std::string OptionLetters;
extern std::string MatchDir;
extern std::vector<std::string> ProgramParams;  // as given, for the log's call line
extern bool LogEraseFailed;  // DeleteLog found the log but could not erase it

void ParseCommandLine(const std::vector<std::string>& params);
bool HasOption(char letter);
void DeleteLog();

// Back to the start-of-run state.
void ResetCommandLine();
