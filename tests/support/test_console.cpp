#include "support/test_console.h"

#include "app/abort.h"
#include "app/run.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_faults.h"

TestConsole test_console;

static void WriteLine(const std::string& text) { test_console.screen.push_back(text); }
static void CursorTo(int, int) { test_console.cursor_moves++; }
static void BeginWait() { test_console.key_waits_begun++; }
static void EndWait() { test_console.key_waits_ended++; }
static bool KeyWaiting() { return !test_console.keys.empty(); }
static int ReadKey() {
  if (test_console.keys.empty()) return 0;
  int c = test_console.keys.front();
  test_console.keys.pop_front();
  return c;
}
static void Tone(int, int) { test_console.tones++; }
static void WaitMs(int ms) { test_console.waited_ms += ms; }

static const ConsoleOps kTestConsole = {WriteLine,  CursorTo, BeginWait, EndWait,
                                        KeyWaiting, ReadKey,  Tone,      WaitMs};

static ClockReading FixedClock() { return {2000, 3, 5, 9, 5, 7}; }

void InstallTestConsole() {
  test_console = TestConsole();
  SetConsole(&kTestConsole);
  SetClock(FixedClock);
}

void RemoveTestConsole() {
  SetConsole(nullptr);
  SetClock(nullptr);
}

RunResult RunInProcess(const std::vector<std::string>& params) {
  ResetRunState();
  InstallTestConsole();
  int code = RunRiftlane(params);
  RunResult result{code, test_console.screen};
  return result;
}

int StepExitCode(const std::function<void()>& step) {
  try {
    step();
  } catch (const ProgramExit& end) {
    return end.code;
  }
  return -1;
}
