// Running a built program as a child process (POSIX), the one way the tests
// start programs: its standard input bytes on a pipe (written at once, or
// held back for a while), the null device or closed; its standard output and
// error collected apart, or left closed; its wait status, exit code and the
// time taken. Several children can run at once: start them all, then finish
// each. RunRiftlaneBinary runs riftlane itself: RIFTLANE_EXE overrides the
// binary, RIFTLANE_RUNNER names a program that runs it (for example wine for
// the Windows build).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

enum StdinMode {
  STDIN_BYTES,      // a pipe carrying the input, closed after it
  STDIN_NULL,       // the null device: at its end from the start
  STDIN_CLOSED,     // no descriptor 0 at all
  STDIN_HELD_OPEN,  // a pipe kept open without data for hold_seconds, then the input
};

struct SpawnOptions {
  StdinMode stdin_mode = STDIN_NULL;
  std::string input;  // STDIN_BYTES and STDIN_HELD_OPEN
  double hold_seconds = 0;
  bool output_closed = false, error_closed = false;  // no descriptor 1, 2 in the child
  // The output pipe starts full, so that the child's first write to its
  // standard output blocks until the test reads (FinishProgram).
  bool output_blocked = false;
  // The output a pipe that nobody reads (its reading end closed), as with
  // "riftlane ... | head -0".
  bool output_unread = false;
  unsigned timeout_s = 120;  // a child that hangs is ended by SIGALRM; 0: never
  std::string work_dir;      // empty: the test's own
};

struct SpawnedProgram {
  pid_t pid = -1;
  int in_fd = -1;   // the input pipe while its input is held back
  int out_fd = -1;  // -1 when the child's output is closed
  int err_fd = -1;
  std::string input;
  double hold_seconds = 0;
  std::chrono::steady_clock::time_point start;
};

struct FinishedProgram {
  int status = 0;      // as waitpid gives it
  int exit_code = -1;  // -1 when the program did not end normally
  std::string out, err;
  std::vector<std::string> out_lines;  // out split at its line ends (CR LF or LF)
  double seconds = 0;
  // STDIN_HELD_OPEN: the program was still running when the hold ended, and
  // the seconds from the input written then to its end.
  bool running_after_hold = false;
  double seconds_after_input = 0;
};

// The program is looked up on PATH unless it names a path.
SpawnedProgram SpawnProgram(const std::string& program, const std::vector<std::string>& args,
                            const SpawnOptions& options = {});
// Reads the child's standard error until it holds text or timeout_ms pass;
// what was read is kept for FinishProgram.
bool ErrorShows(SpawnedProgram& child, std::string& err_so_far, const std::string& text,
                int timeout_ms);
// Reads what the child writes until both streams end (giving the held input
// when its time comes), then waits for it; err_so_far is what ErrorShows
// already read.
FinishedProgram FinishProgram(SpawnedProgram& child, const std::string& err_so_far = "");
FinishedProgram RunProgram(const std::string& program, const std::vector<std::string>& args,
                           const SpawnOptions& options = {});

std::vector<std::string> SplitLines(const std::string& text);

// A run of riftlane: standard output and error apart, split as lines.
struct ProcessResult {
  int exit_code;                   // -1 when the program did not end normally
  std::string output;              // standard output, as written
  std::vector<std::string> lines;  // output split at line ends (CR LF or LF)
  double seconds;
  std::string error_output;              // standard error, as written
  std::vector<std::string> error_lines;  // split as lines
  bool running_after_hold = false;       // as in FinishedProgram
  double seconds_after_input = 0;
};

// By default one byte of input, so that the error wait ends at once.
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
// The built riftlane-show.
std::string ShowBinaryPath();

// A match directory as the program under test expects it on its command line:
// unchanged, or in drive notation (Z:\tmp\...\) when RIFTLANE_DIR_STYLE is
// "windows" (the Windows build run under Wine).
std::string MatchDirArg(const std::string& dir);
// True when the binary under test is the Windows build (run under Wine).
bool RunsWindowsBuild();
