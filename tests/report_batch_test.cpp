// The report written in batches: a log write that fails part-way through a
// batch shows the lines up to the one it met, then the report of 16, and
// nothing more is written; and every gathered line reaches the screen before
// any other file operation, before the key wait and at the end of the run.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/run.h"
#include "data/report.h"
#include "data/run_error.h"
#include "example_match.h"
#include "host_orders.h"
#include "platform/console.h"
#include "support/error_texts.h"
#include "support/in_process_match.h"
#include "support/run_control_expect.h"
#include "travel/phases.h"

namespace {

const char kLog[] = "Riftlane.Log";

// The bytes of lines as the log holds them.
std::string LogBytes(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

struct CutCase {
  const char* name;
  size_t line;    // 1-based line of the batch that the write ends inside
  size_t offset;  // bytes of that line (with its CR LF) that still reach the disk
};

TEST(ReportBatch, LogWriteFailingInsideALineShowsTheLinesUpToIt) {
  // "/x" gathers the opening lines and the report of 1 into one batch.
  const std::vector<std::string> given = {"/x"};
  const CutCase cases[] = {
      {"nothing of the batch", 1, 0},
      {"the CR of an empty line", 1, 1},
      {"at the start of the banner", 2, 0},
      {"in the middle of the banner", 2, 10},
      {"the CR of the banner but not its LF", 2, sizeof kBanner},
      {"in the middle of the call line", 4, 7},
      {"the last opening line", 5, 0},
      {"in the middle of the report's message", 7, 20},
  };
  for (const CutCase& c : cases) {
    InProcessMatch m;
    std::vector<std::string> params = given;
    params.push_back(m.dir);
    Lines batch = Concat(OpeningLines(params), {"", ErrorText(1)});
    ASSERT_LE(c.line, batch.size());
    size_t before = LogBytes(Lines(batch.begin(), batch.begin() + long(c.line) - 1)).size();

    // A dry run finds the batch's write.
    m.faults.record = true;
    ASSERT_EQ(RunRiftlane(m.run, params), 1) << c.name;
    ASSERT_EQ(ReadText(m.Path(kLog)), LogBytes(batch)) << c.name;
    uint32_t write = OpNumber(m.faults.ops, FOP_WRITE, kLog);
    ASSERT_NE(write, 0u) << c.name;
    ASSERT_EQ(OpNumber(m.faults.ops, FOP_WRITE, kLog, 1), 0u) << "one batch only";

    ASSERT_EQ(std::remove(m.Path(kLog).c_str()), 0);
    RunState& run = m.NextRun();
    InstallTestConsole();
    m.faults.record = true;
    m.faults.fail_at = write;
    m.faults.short_write_bytes = static_cast<uint32_t>(before + c.offset);
    EXPECT_EQ(RunRiftlane(run, params), 16) << c.name;

    Lines shown(batch.begin(), batch.begin() + long(c.line));
    EXPECT_EQ(test_console.screen, Concat(shown, AbortScreen({ErrorText(16)}))) << c.name;
    ASSERT_EQ(test_console.errors.size(), 1u) << c.name;
    // The report of 1 could not reach the log: the line names it first.
    EXPECT_EQ(test_console.errors[0],
              "riftlane: error 1: " + ErrorText(1) +
                  " (parameter '/x': 'x' is no option letter; the letters are a, b, d, m and s)"
                  "; then error 16: " +
                  ErrorText(16) + " (" + m.Path(kLog) + ": " + std::strerror(EIO) + ")")
        << c.name;
    // The disk kept the bytes that passed, and nothing was written after:
    // the failed write (with the write of its rest, which fails too, when a
    // part of it passed) is followed by the log's close alone.
    EXPECT_EQ(ReadText(m.Path(kLog)), LogBytes(batch).substr(0, before + c.offset)) << c.name;
    ASSERT_GE(m.faults.ops.size(), write) << c.name;
    std::vector<FileOpRecord> after(m.faults.ops.begin() + write, m.faults.ops.end());
    size_t rest = before + c.offset > 0 ? 1 : 0;
    ASSERT_EQ(after.size(), rest + 1) << c.name;
    if (rest == 1) {
      EXPECT_EQ(after[0].kind, FOP_WRITE) << c.name;
    }
    EXPECT_EQ(after.back().kind, FOP_CLOSE) << c.name;
    for (const FileOpRecord& op : after) EXPECT_EQ(op.name, kLog) << c.name;
    EXPECT_EQ(test_console.key_waits_begun, 1) << c.name;
  }
}

// ---------------------------------------------------------------- lines reach the screen in time

// What the console saw, by the call count of the run's fault plan at that
// moment, and the calls that began while report lines waited.
struct Watch {
  const FileFaultPlan* plan = nullptr;
  const RunState* run = nullptr;
  std::vector<uint32_t> shown_at;  // per screen line, in order
  int screen_at_key_wait = -1;     // screen lines when the key wait began
  std::vector<std::string> began_with_lines_waiting;
};
Watch watch;
ConsoleOps watching_console;
const ConsoleOps* plain_console = nullptr;
void WatchCall(void*, const FileOpRecord& op, uint32_t) {
  if (LineCount(watch.run->pending_lines) > 0)
    watch.began_with_lines_waiting.push_back(std::string(FileOpKindName(op.kind)) + " " + op.name);
}

void StartWatching(RunState& run, InProcessMatch& m) {
  watch = Watch();
  watch.plan = &m.faults;
  watch.run = &run;
  m.faults.observe = WatchCall;
  plain_console = run.console;
  watching_console = *plain_console;
  watching_console.write_lines = [](const LineBatch& lines) {
    for (size_t i = 0; i < LineCount(lines); i++) watch.shown_at.push_back(watch.plan->op_count);
    plain_console->write_lines(lines);
  };
  watching_console.write_line = [](const std::string& line) {
    watch.shown_at.push_back(watch.plan->op_count);
    plain_console->write_line(line);
  };
  watching_console.begin_key_wait = [] {
    watch.screen_at_key_wait = static_cast<int>(test_console.screen.size());
    plain_console->begin_key_wait();
  };
  run.console = &watching_console;
}

// Runs the phases of params on run as the entry does, the report watched.
int WatchedRun(InProcessMatch& m, RunState& run, const std::vector<std::string>& params) {
  ParseCommandLine(run.params, params);
  SetMatchFolder(run.folder, run.params.match_dir);
  AttachReport(run);
  m.faults = FileFaultPlan();
  m.faults.record = true;
  StartWatching(run, m);
  int code = StepExitCode(run, [&] {
    OpenLog(run);
    if (HasOption(run.params, 's')) SelectWormholes(run);
    if (HasOption(run.params, 'b')) CheckTravel(run);
    Shutdown(run);
  });
  run.console = plain_console;
  m.faults.observe = nullptr;
  return code;
}

// A line gathered reaches the screen before the next file operation (the
// log's write of its batch aside, which takes the lines out first).
void ExpectEachLineShownBeforeTheNextOperation() {
  EXPECT_EQ(watch.began_with_lines_waiting, std::vector<std::string>());
  EXPECT_EQ(LineCount(watch.run->pending_lines), 0u);
}

class ExampleMatchRun : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteExampleMatch(m.dir));
    ASSERT_EQ(RunRiftlane(m.run, {"/s", m.dir}), 0);
    ASSERT_TRUE(ApplyOrdersLikeHost(m.dir));
    m.NextRun();
    InstallTestConsole();
  }
  InProcessMatch m;
};

TEST_F(ExampleMatchRun, TravelCheckLinesAreOnScreenInOrderBeforeTheWriteBack) {
  RunState& run = *m.state;
  ASSERT_EQ(WatchedRun(m, run, {"/b", m.dir}), -1);
  ExpectEachLineShownBeforeTheNextOperation();
  // The log holds the same lines, in the same order (after the /s run's).
  Lines log = ReadLines(m.Path(kLog));
  ASSERT_GE(log.size(), test_console.screen.size());
  EXPECT_EQ(Lines(log.end() - long(test_console.screen.size()), log.end()), test_console.screen);

  // The travel lines, in order, were on the screen before Ship.Hst's write-back.
  Lines travel = {"Ship 150 of player 4 misses a wormhole.",
                  "Ship 201 of player 7 tries WH travel without base."};
  std::vector<size_t> at;
  for (const std::string& line : travel)
    for (size_t i = 0; i < test_console.screen.size(); i++)
      if (test_console.screen[i] == line) at.push_back(i);
  ASSERT_EQ(at.size(), travel.size());
  EXPECT_LT(at[0], at[1]);
  uint32_t write_back = OpNumber(m.faults.ops, FOP_WRITE, "Ship.Hst");
  ASSERT_NE(write_back, 0u);
  for (size_t i : at) EXPECT_LT(watch.shown_at[i], write_back) << test_console.screen[i];
  // At the end nothing is left to write but the log's close.
  EXPECT_EQ(m.faults.ops.back().kind, FOP_CLOSE);
  EXPECT_EQ(m.faults.ops.back().name, kLog);
}

TEST_F(ExampleMatchRun, ErrorReportIsOnScreenBeforeTheKeyWait) {
  ASSERT_EQ(std::remove(m.Path("BData.Hst").c_str()), 0);
  RunState& run = *m.state;
  ASSERT_EQ(WatchedRun(m, run, {"/b", m.dir}), 54);
  ASSERT_EQ(watch.screen_at_key_wait, static_cast<int>(test_console.screen.size()));
  Lines tail(test_console.screen.end() - 4, test_console.screen.end());
  EXPECT_EQ(tail, AbortScreen({ErrorText(54)}));
  ExpectEachLineShownBeforeTheNextOperation();
  Lines log = ReadLines(m.Path(kLog));
  EXPECT_EQ(Lines(log.end() - 2, log.end()), Lines({"", ErrorText(54)}));
}

}  // namespace
