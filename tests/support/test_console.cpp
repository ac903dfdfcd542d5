// The in-process test console put in place of the real one: its operations
// record into test_console what a run shows, asks and waits for; and the
// helpers that run Riftlane, or one step of it, in the test process.
#include "support/test_console.h"

#include "app/abort.h"
#include "app/run.h"
#include "data/report.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "support/fault_plan.h"
#include "support/in_process_match.h"

// Stands in for the real console during in-process runs. The callbacks in kTestConsole record into
// the one global test_console and take keys from its queue, so nothing is printed and no wait
// takes time. RunInProcess resets that state, points a new RunState at the table, runs the program
// and copies the screen and error lines out.
TestConsole test_console;

static void WriteLine(const std::string& text) { test_console.screen.push_back(text); }
static void WriteLines(const LineBatch& lines) {
  // Counted per call, not per line, so a test can tell a batch from lines written singly.
  test_console.line_batches++;
  for (size_t i = 0; i < LineCount(lines); i++) test_console.screen.emplace_back(LineAt(lines, i));
}
static void WriteErrorLine(const std::string& text) { test_console.errors.push_back(text); }
static void BeginWait() { test_console.key_waits_begun++; }
static void EndWait() { test_console.key_waits_ended++; }
static bool KeyWaiting() { return !test_console.keys.empty(); }
// As on the real console, a key still waiting is not the end of the input.
static bool InputEnded() { return test_console.input_ended && test_console.keys.empty(); }
static int ReadKey() {
  // An empty queue gives 0 instead of blocking. A queued 0, the first code of a two-code key,
  // looks the same, so KeyWaiting has to be asked first.
  if (test_console.keys.empty()) return 0;
  int c = test_console.keys.front();
  test_console.keys.pop_front();
  return c;
}
static void Tone(int, int) { test_console.tones++; }
static void WaitMs(int ms) { test_console.waited_ms += ms; }

static const ConsoleOps kTestConsole = {
    .write_line = WriteLine,
    .write_lines = WriteLines,
    .write_error_line = WriteErrorLine,
    .begin_key_wait = BeginWait,
    .end_key_wait = EndWait,
    .key_waiting = KeyWaiting,
    .input_ended = InputEnded,
    .read_key = ReadKey,
    .tone = Tone,
    .wait_ms = WaitMs,
};

static ClockReading FixedClock() { return {2000, 3, 5, 9, 5, 7}; }

bool CursorSequenceOnScreen() {
  for (const std::string& line : test_console.screen)
    if (line.find("\x1b[") != std::string::npos) return true;
  return false;
}

const ConsoleOps& TestConsoleOps() { return kTestConsole; }

void InstallTestConsole() {
  // Replaces the whole state, so keys queued before this call are lost, also when RunInProcess
  // makes it.
  test_console = TestConsole();
  SetClock(FixedClock);
}

// Leaves test_console as it is, so its lines and counts can still be read.
void RemoveTestConsole() { SetClock(nullptr); }

// Does not clear test_console or set the clock; a caller that needs either calls
// InstallTestConsole too.
void PrepareRunState(RunState& run, const std::string& dir) {
  run.console = &kTestConsole;
  run.params.match_dir = dir;
  SetMatchFolder(run.folder, dir);
  AttachReport(run);
}

std::unique_ptr<RunState> NewRunState(const std::string& dir) {
  auto run = std::make_unique<RunState>();
  PrepareRunState(*run, dir);
  return run;
}

RunResult RunInProcess(const std::vector<std::string>& params) {
  return RunInProcess(params, PlatformFileOps());
}

RunResult RunInProcess(const std::vector<std::string>& params, const FileOps& ops) {
  InstallTestConsole();
  auto run = std::make_unique<RunState>();
  run->console = &kTestConsole;
  // Only the address is kept, so ops must last until the run returns.
  run->folder.ops = &ops;
  int code = RunRiftlane(*run, params);
  // Copies the lines, because the next run clears test_console.
  RunResult result{code, test_console.screen, test_console.errors};
  return result;
}

RunResult RunInProcess(const std::vector<std::string>& params, FileFaultPlan& plan) {
  // Local to this call, which is long enough: the run is over before the layer goes away.
  FileLayer layer;
  WrapWithFaults(layer, plan);
  return RunInProcess(params, layer.ops);
}

int StepExitCode(RunState& run, const std::function<void()>& step) { return RunStep(run, step); }
