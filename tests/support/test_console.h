// A console for in-process tests: screen lines are collected, keys come from
// a queue, tones and waits are only counted, and the clock is fixed.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

struct TestConsole {
  std::vector<std::string> screen;
  std::vector<std::string> errors;  // lines on standard error
  std::deque<int> keys;             // codes as the platform delivers them (0, then second code)
  bool input_ended = false;         // what input_ended answers once no key is left
  int line_batches = 0;             // write_lines calls
  int tones = 0;
  int waited_ms = 0;
  int key_waits_begun = 0;
  int key_waits_ended = 0;
};

extern TestConsole test_console;

// True when a screen line holds a cursor control sequence (ESC [).
bool CursorSequenceOnScreen();

// The test console's table, which the run states made here hold
// (PrepareRunState, RunInProcess): a run's screen, keys and waits go to
// test_console.
struct ConsoleOps;
const ConsoleOps& TestConsoleOps();
// Clears test_console and installs the test clock (March 5, 2000, 9:05:07).
void InstallTestConsole();
void RemoveTestConsole();

struct RunResult {
  int exit_code;
  std::vector<std::string> screen;
  std::vector<std::string> errors;  // lines on standard error
};

// Runs Riftlane in-process on a fresh run state, with the test console.
RunResult RunInProcess(const std::vector<std::string>& params);
struct FileOps;
// The same with ops as the match folder's table: a test's layer.
RunResult RunInProcess(const std::vector<std::string>& params, const FileOps& ops);
struct FileFaultPlan;
// The same under plan, its layer over the platform's table.
RunResult RunInProcess(const std::vector<std::string>& params, FileFaultPlan& plan);

struct RunState;
// Runs a step of the program on run as the entry would: a raised error is
// reported by Abort. The exit code it ended the program with (through Abort
// or the help screen), or -1 when it returned normally; gathered report
// lines are on the test console either way.
int StepExitCode(RunState& run, const std::function<void()>& step);
