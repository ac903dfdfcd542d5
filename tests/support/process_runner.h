// Runs the built riftlane binary as a separate process in a given working
// folder, with bytes on its standard input (one byte by default, so that the
// error wait ends at once), or with standard input on the null device,
// closed, or a pipe held open without data for a while; collects standard
// output and standard error apart, the exit code and the time taken.
// RIFTLANE_EXE overrides the binary; RIFTLANE_RUNNER names a program that runs
// it (for example wine for the Windows build).
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
  int exit_code;                   // -1 when the program did not end normally
  std::string output;              // standard output, as written
  std::vector<std::string> lines;  // output split at line ends (CR LF or LF)
  double seconds;
  std::string error_output;              // standard error, as written
  std::vector<std::string> error_lines;  // split as lines
  // STDIN_HELD_OPEN: the program was still running when the hold ended, and
  // the seconds from the input written then to its end.
  bool running_after_hold = false;
  double seconds_after_input = 0;
};

enum StdinMode {
  STDIN_BYTES,      // a pipe carrying the input, closed after it
  STDIN_NULL,       // the null device: at its end from the start
  STDIN_CLOSED,     // no descriptor 0 at all
  STDIN_HELD_OPEN,  // a pipe kept open without data for hold_seconds, then the input
};

struct ProcessOptions {
  StdinMode stdin_mode = STDIN_BYTES;
  std::string input = "x";
  double hold_seconds = 0;
};

ProcessResult RunRiftlaneBinary(const std::string& work_dir, const std::vector<std::string>& args,
                                const std::string& input = "x");
ProcessResult RunRiftlaneBinary(const std::string& work_dir, const std::vector<std::string>& args,
                                const ProcessOptions& options);
std::string RiftlaneBinaryPath();

// A match directory as the program under test expects it on its command line:
// unchanged, or in drive notation (Z:\tmp\...\) when RIFTLANE_DIR_STYLE is
// "windows" (the Windows build run under Wine).
std::string MatchDirArg(const std::string& dir);
// True when the binary under test is the Windows build (run under Wine).
bool RunsWindowsBuild();
