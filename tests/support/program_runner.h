// Runs a built program of this project (other than riftlane itself) with
// arguments, no standard input, and collects standard output and standard
// error apart, with the exit code.
#pragma once

#include <string>
#include <vector>

struct ProgramResult {
  int exit_code;  // -1 when the program did not end normally
  std::string out, err;
  std::vector<std::string> out_lines;  // standard output split at "\n"
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args);

// The built riftlane-show.
std::string ShowBinaryPath();
