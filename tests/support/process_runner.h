// Runs the built riftlane binary as a separate process in a given working
// folder, with bytes on its standard input (one byte by default, so that the
// error wait ends at once), and collects its standard output and exit code.
// RIFTLANE_EXE overrides the binary; RIFTLANE_RUNNER names a program that runs
// it (for example wine for the Windows build).
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
  int exit_code;          // -1 when the program did not end normally
  std::string output;     // standard output and standard error, as written
  std::vector<std::string> lines;  // output split at line ends (CR LF or LF)
  double seconds;
};

ProcessResult RunRiftlaneBinary(const std::string& work_dir, const std::vector<std::string>& args,
                                const std::string& input = "x");
std::string RiftlaneBinaryPath();

// A match directory as the program under test expects it on its command line:
// unchanged, or in drive notation (Z:\tmp\...\) when RIFTLANE_DIR_STYLE is
// "windows" (the Windows build run under Wine).
std::string MatchDirArg(const std::string& dir);
