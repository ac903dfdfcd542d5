// Abort: what a run that ends with a code shows (exit code, report lines,
// the line on standard error), the tone and the key wait, and the close
// sequence with a failing close injected at each of its steps.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <functional>
#include <string>
#include <vector>

#include "app/abort.h"
#include "app/run.h"
#include "data/journal.h"
#include "data/needs.h"
#include "data/report.h"
#include "data/run_error.h"
#include "messages/message_files.h"
#include "platform/console.h"
#include "support/error_texts.h"
#include "support/fault_plan.h"
#include "support/in_process_match.h"
#include "support/match_builder.h"
#include "support/run_control_expect.h"
#include "support/test_console.h"
#include "support/walk_matches.h"

namespace {

// ---------------------------------------------------------------- a report with nothing open

struct ReportCase {
  RunError error;
  int exit_code;
  const char* line;        // the report line; nullptr when nothing is written
  const char* error_line;  // the line on standard error; nullptr when none
};

std::string Describe(const RunError& e) { return std::to_string(e.code) + " " + e.file; }

TEST(AbortReport, CodesThroughAbortWithNothingOpen) {
  const ReportCase cases[] = {
      {{4, "", "", ""},
       4,
       "Nothing to do. Call Riftlane /? for help.",
       "riftlane: error 4: Nothing to do. Call Riftlane /? for help. (no parameters; e.g. "
       "riftlane /s /srv/game/; for help: riftlane --help)"},
      {{1, "", "", ""},
       1,
       "Unknown command switch. Usage: Riftlane [/p] [/c] [/r] [/a] [/m] <Match dir>",
       "riftlane: error 1: Unknown command switch. Usage: Riftlane [/p] [/c] [/r] [/a] [/m] "
       "<Match dir>"},
      {{10, "Ship.Hst", "/srv/game/Ship.Hst", "No such file or directory"},
       10,
       "Error opening file 'Ship.Hst'.",
       "riftlane: error 10: Error opening file 'Ship.Hst'. (/srv/game/Ship.Hst: No such file or "
       "directory)"},
      {{11, "Ship.Hst", "/srv/game/Ship.Hst", "53000 bytes, 53502 needed"},
       11,
       "Error reading file 'Ship.Hst'.",
       "riftlane: error 11: Error reading file 'Ship.Hst'. (/srv/game/Ship.Hst: 53000 bytes, "
       "53502 needed)"},
      // A reason without a path still stands in parentheses.
      {{16, "Riftlane.Log", "", "No space left on device"},
       16,
       "Error writing to file 'Riftlane.Log'.",
       "riftlane: error 16: Error writing to file 'Riftlane.Log'. (No space left on device)"},
      // The turn-file codes name the file being read, without its directory.
      {{56, "Player3.TRN", "/g/Player3.TRN", "Input/output error"},
       56,
       "Error reading file 'Player3.TRN'.",
       "riftlane: error 56: Error reading file 'Player3.TRN'. (/g/Player3.TRN: Input/output "
       "error)"},
      {{58, "Player11.TRN", "", ""},
       58,
       "Error closing file 'Player11.TRN'.",
       "riftlane: error 58: Error closing file 'Player11.TRN'."},
      {{20, "", "", ""},
       20,
       "Error: No Wormhole found in wormhole file. Must have at least one Wormhole!",
       "riftlane: error 20: Error: No Wormhole found in wormhole file. Must have at least one "
       "Wormhole!"},
      // The highest code below 100: its message starts with "Error: " of its
      // own, and none is put before it.
      {{99, "", "", ""},
       99,
       "Error: Demand to open unavailable file in procedure 'Needs'!",
       "riftlane: error 99: Error: Demand to open unavailable file in procedure 'Needs'!"},
      {{98, "", "", ""},
       98,
       "Error 98: This error is not documented.",
       "riftlane: error 98: Error 98: This error is not documented."},
      {{21, "", "", ""},
       21,
       "Error 21: This error is not documented.",
       "riftlane: error 21: Error 21: This error is not documented."},
      {{55, "", "", ""},
       55,
       "Error 55: This error is not documented.",
       "riftlane: error 55: Error 55: This error is not documented."},
      // From 100 on the report line says "Error: " first; the exit code is
      // the low byte.
      {{100, "", "", ""},
       100,
       "Error: Error 100: This error is not documented.",
       "riftlane: error 100: Error 100: This error is not documented."},
      {{300, "", "", ""},
       300 & 255,
       "Error: Error 300: This error is not documented.",
       "riftlane: error 300: Error 300: This error is not documented."},
      // 0 and below end the program without a report.
      {{0, "", "", ""}, 0, nullptr, nullptr},
      {{-1, "", "", ""}, 255, nullptr, nullptr},
      {{-2, "", "", ""}, 254, nullptr, nullptr},
  };
  for (const ReportCase& c : cases) {
    InProcessMatch m;
    EXPECT_EQ(StepExitCode(m.run, [&] { Abort(m.run, c.error); }), c.exit_code)
        << Describe(c.error);
    // The report follows the last line written; the cursor is never moved.
    EXPECT_FALSE(CursorSequenceOnScreen()) << Describe(c.error);
    if (c.line) {
      EXPECT_EQ(test_console.screen, AbortScreen({c.line})) << Describe(c.error);
      EXPECT_EQ(test_console.errors, std::vector<std::string>{c.error_line}) << Describe(c.error);
      EXPECT_EQ(test_console.tones, 1) << Describe(c.error);
      EXPECT_EQ(test_console.waited_ms, 100 * 300) << Describe(c.error);
      EXPECT_EQ(test_console.key_waits_begun, 1) << Describe(c.error);
    } else {
      EXPECT_TRUE(test_console.screen.empty()) << Describe(c.error);
      EXPECT_TRUE(test_console.errors.empty()) << Describe(c.error);
      EXPECT_EQ(test_console.tones, 0) << Describe(c.error);
      EXPECT_EQ(test_console.waited_ms, 0) << Describe(c.error);
      EXPECT_EQ(test_console.key_waits_begun, 0) << Describe(c.error);
    }
    EXPECT_EQ(test_console.key_waits_begun, test_console.key_waits_ended) << Describe(c.error);
    // Nothing of the match directory was touched.
    EXPECT_TRUE(DirEntries(m.dir).empty()) << Describe(c.error);
  }
}

// ---------------------------------------------------------------- the key wait

struct KeyCase {
  const char* name;
  std::vector<int> keys;  // waiting before the report
  bool input_ended;       // standard input is at its end or closed
  int waited_ms;
  std::vector<int> keys_left;  // not consumed
};

TEST(AbortKeyWait, Table) {
  const KeyCase cases[] = {
      {"no key", {}, false, 30000, {}},
      {"a key", {65}, false, 0, {}},
      {"an extended key takes both codes", {0, 59}, false, 0, {}},
      {"only one key is read", {65, 66}, false, 0, {66}},
      {"an extended key, then another key", {0, 72, 13}, false, 0, {13}},
      // Nobody can press a key: the wait ends at once.
      {"input at its end", {}, true, 0, {}},
      {"a last key before the end is still read", {65}, true, 0, {}},
  };
  for (const KeyCase& c : cases) {
    InProcessMatch m;
    test_console.keys.assign(c.keys.begin(), c.keys.end());
    test_console.input_ended = c.input_ended;
    EXPECT_EQ(StepExitCode(m.run, [&] { Abort(m.run, 4); }), 4) << c.name;
    EXPECT_EQ(test_console.waited_ms, c.waited_ms) << c.name;
    EXPECT_EQ(std::vector<int>(test_console.keys.begin(), test_console.keys.end()), c.keys_left)
        << c.name;
    EXPECT_EQ(test_console.key_waits_begun, 1) << c.name;
    EXPECT_EQ(test_console.key_waits_ended, 1) << c.name;
    EXPECT_EQ(test_console.tones, 1) << c.name;
  }
}

// A key that arrives during the wait ends it: the test console with a key
// that appears at the sixth poll.
ConsoleOps late_key_console;
const ConsoleOps* base_console = nullptr;
int polls = 0;
bool LateKeyWaiting() {
  if (++polls == 6) test_console.keys.push_back('q');
  return base_console->key_waiting();
}

TEST(AbortKeyWait, KeyArrivingDuringTheWaitEndsIt) {
  InProcessMatch m;
  base_console = m.run.console;
  late_key_console = *base_console;
  late_key_console.key_waiting = LateKeyWaiting;
  polls = 0;
  m.run.console = &late_key_console;
  EXPECT_EQ(StepExitCode(m.run, [&] { Abort(m.run, 4); }), 4);
  EXPECT_EQ(test_console.waited_ms, 5 * 300);
  EXPECT_TRUE(test_console.keys.empty());
  EXPECT_EQ(test_console.key_waits_begun, 1);
  EXPECT_EQ(test_console.key_waits_ended, 1);
}

TEST(AbortKeyWait, ErrorLineAndToneComeAfterThePromptAndTheWaitAfterTheTone) {
  // The order of screen output, standard error, tone and wait, seen through
  // a console that writes each event into the screen list.
  InProcessMatch m;
  static ConsoleOps ordered;
  static const ConsoleOps* base;
  base = m.run.console;
  ordered = *base;
  ordered.write_error_line = [](const std::string& text) {
    test_console.screen.push_back("<stderr " + text + ">");
  };
  ordered.tone = [](int frequency, int ms) {
    test_console.screen.push_back("<tone " + std::to_string(frequency) + " " + std::to_string(ms) +
                                  ">");
  };
  ordered.begin_key_wait = [] { test_console.screen.push_back("<begin wait>"); };
  ordered.end_key_wait = [] { test_console.screen.push_back("<end wait>"); };
  m.run.console = &ordered;
  test_console.keys.push_back('k');
  EXPECT_EQ(StepExitCode(m.run, [&] { Abort(m.run, 4); }), 4);
  Lines expected = {"",
                    ErrorText(4),
                    kAborted,
                    kPressKey,
                    "<stderr riftlane: error 4: " + ErrorText(4) + " (no parameters; e.g. " +
                        "riftlane /s /srv/game/; for help: riftlane --help)>",
                    "<tone 800 200>",
                    "<begin wait>",
                    "<end wait>"};
  EXPECT_EQ(test_console.screen, expected);
}

// ---------------------------------------------------------------- the close sequence

const char kSta[] = "Riftlane.Sta";
const char kMess[] = "Mess.Ext";
const char kMessPnt[] = "MessPnt.Ext";
const char kLog[] = "Riftlane.Log";

// Names of the closes recorded from operation number `from` (1-based) on.
std::vector<std::string> ClosesFrom(const FileFaultPlan& plan, size_t from) {
  std::vector<std::string> names;
  for (size_t i = from - 1; i < plan.ops.size(); i++)
    if (plan.ops[i].kind == FOP_CLOSE) names.push_back(plan.ops[i].name);
  return names;
}

// Number of the first close of `name` from operation `from` on; 0 if none.
uint32_t CloseNumber(const FileFaultPlan& plan, size_t from, const std::string& name) {
  for (size_t i = from - 1; i < plan.ops.size(); i++)
    if (plan.ops[i].kind == FOP_CLOSE && plan.ops[i].name == name)
      return static_cast<uint32_t>(i + 1);
  return 0;
}

Lines Messages(const std::vector<int>& codes) {
  Lines lines;
  for (int c : codes) lines.push_back(ErrorText(c));
  return lines;
}

Lines LogTail(const std::vector<int>& codes) {
  Lines lines;
  for (int c : codes) {
    lines.push_back("");
    lines.push_back(ErrorText(c));
  }
  return lines;
}

using Step = std::function<void(RunState&)>;

// One scenario: open what `setup` opens in a fresh match, then run `trigger`
// (which ends the program), with the close of `fail_name` after the start of
// the trigger failing. A dry run finds that close's operation number first.
struct Outcome {
  int exit_code;
  Lines screen_tail;                // screen lines written by the trigger
  Lines log_tail;                   // log lines written by the trigger
  std::vector<std::string> closes;  // closes performed by the trigger, in order
  TestConsole console;
  bool status_open, messages_open, log_open;
};

Outcome RunScenario(const Step& setup, const Step& trigger, const std::string& fail_name) {
  uint32_t fail_at = 0;
  Outcome out{};
  for (int attempt = 0; attempt < 2; attempt++) {
    InProcessMatch m;
    m.faults.record = true;
    // Every file that stays open across a run is there, so each has a handle.
    MatchFiles files = NewMatch();
    files.status = Bytes(kStatusFileSize, 0);
    files.messpnt = Bytes{0, 0};
    files.mess = Bytes();
    WriteMatch(m.dir, files);
    out = Outcome{};
    out.exit_code = StepExitCode(m.run, [&] { setup(m.run); });
    EXPECT_EQ(out.exit_code, -1) << "the setup ended the program";
    size_t screen_before = test_console.screen.size();
    size_t log_before = ReadLines(m.dir + kLog).size();
    size_t first_op = m.faults.ops.size() + 1;
    if (attempt == 1) m.faults.fail_at = fail_at;
    out.exit_code = StepExitCode(m.run, [&] { trigger(m.run); });
    out.screen_tail.assign(test_console.screen.begin() + static_cast<long>(screen_before),
                           test_console.screen.end());
    Lines log = ReadLines(m.dir + kLog);
    if (log.size() >= log_before)
      out.log_tail.assign(log.begin() + static_cast<long>(log_before), log.end());
    out.closes = ClosesFrom(m.faults, first_op);
    out.console = test_console;
    out.status_open = m.run.status_open;
    out.messages_open = m.run.messages_open;
    out.log_open = m.run.log_open;
    if (attempt == 0) {
      fail_at = fail_name.empty() ? 0 : CloseNumber(m.faults, first_op, fail_name);
      EXPECT_TRUE(fail_name.empty() || fail_at != 0) << "no close of " << fail_name;
      if (fail_name.empty()) break;
    }
  }
  return out;
}

struct CloseCase {
  const char* name;
  int code;          // the code Abort is called with
  const char* fail;  // the close that fails ("" none)
  int exit_code;
  std::vector<int> screen;  // reported codes on the screen, in order
  std::vector<int> logged;  // reported codes that reach the log
  std::vector<std::string> closes;
  bool log_closed = false;  // the log is closed before Abort, as the write-back leaves it
};

void OpenEverything(RunState& run) {
  OpenLog(run);
  Needs(run, NEED_SHIPS | NEED_STATUS);
  OpenMessageFiles(run);
}

void OpenEverythingThenCloseTheLog(RunState& run) {
  OpenEverything(run);
  FlushReport(run);
  run.log_open = false;
  CloseLogFile(run);
}

class CloseSequence : public testing::TestWithParam<CloseCase> {};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

TEST_P(CloseSequence, WithStatusMessagesAndLogOpen) {
  const CloseCase& c = GetParam();
  Outcome out = RunScenario(
      c.log_closed ? OpenEverythingThenCloseTheLog : OpenEverything,
      [&](RunState& run) { Abort(run, static_cast<int16_t>(c.code)); }, c.fail);
  EXPECT_EQ(out.exit_code, c.exit_code);
  EXPECT_EQ(out.screen_tail, AbortScreen(Messages(c.screen)));
  EXPECT_EQ(out.log_tail, LogTail(c.logged));
  EXPECT_EQ(out.closes, c.closes);
  // What was closed is flagged closed; a report of 28 leaves the status
  // file to the caller, whose failed close it tells of.
  if (c.code != E_STATUS_CLOSE) {
    EXPECT_FALSE(out.status_open);
  }
  EXPECT_FALSE(out.messages_open);
  EXPECT_FALSE(out.log_open);
  // Only the last call runs its tone, wait and error line; the taken-over
  // call never resumes, but its failure comes first on the line, then each
  // one that took over, in order.
  ASSERT_EQ(out.console.errors.size(), 1u);
  const std::string& line = out.console.errors[0];
  size_t at = 0;
  for (size_t k = 0; k < c.screen.size(); k++) {
    std::string part = (k == 0 ? "riftlane: error " : "; then error ") +
                       std::to_string(c.screen[k]) + ": " + ErrorText(c.screen[k]);
    size_t found = line.find(part, at);
    EXPECT_TRUE(k == 0 ? found == 0 : found != std::string::npos) << part << " in " << line;
    if (found != std::string::npos) at = found + part.size();
  }
  EXPECT_EQ(line.find("; then", at), std::string::npos) << line;
  EXPECT_EQ(out.console.tones, 1);
  EXPECT_EQ(out.console.waited_ms, 30000);
  EXPECT_EQ(out.console.key_waits_begun, 1);
  EXPECT_EQ(out.console.key_waits_ended, 1);
}

const std::vector<std::string> kAllFour = {kSta, kMess, kMessPnt, kLog};

INSTANTIATE_TEST_SUITE_P(
    Table, CloseSequence,
    testing::Values(
        CloseCase{"ClosesAllFour", 37, "", 37, {37}, {37}, kAllFour},
        CloseCase{"StatusCloseFails", 37, kSta, 28, {37, 28}, {37, 28}, kAllFour},
        CloseCase{"MessCloseFails", 37, kMess, 38, {37, 38}, {37, 38}, kAllFour},
        CloseCase{"MessPntCloseFails", 37, kMessPnt, 33, {37, 33}, {37, 33}, kAllFour},
        // The nested 14 finds the log flag cleared: its report stays on the screen.
        CloseCase{"LogCloseFails", 37, kLog, 14, {37, 14}, {37}, kAllFour},
        CloseCase{"Code28LeavesTheStatusFile", 28, "", 28, {28}, {28}, {kMess, kMessPnt, kLog}},
        CloseCase{"Code38LeavesMessExt", 38, "", 38, {38}, {38}, {kSta, kMessPnt, kLog}},
        CloseCase{"Code33LeavesMessPntExt", 33, "", 33, {33}, {33}, {kSta, kMess, kLog}},
        // A report of a failed log write is not tried on the log again.
        CloseCase{"Code16IgnoresAFailingStatusClose", 16, kSta, 16, {16}, {}, kAllFour},
        CloseCase{"Code16IgnoresAFailingMessClose", 16, kMess, 16, {16}, {}, kAllFour},
        CloseCase{"Code16IgnoresAFailingLogClose", 16, kLog, 16, {16}, {}, kAllFour},
        CloseCase{"Code14IgnoresAFailingStatusClose",
                  14,
                  kSta,
                  14,
                  {14},
                  {},
                  {kSta, kMess, kMessPnt},
                  true},
        CloseCase{"Code14IgnoresAFailingMessPntClose",
                  14,
                  kMessPnt,
                  14,
                  {14},
                  {},
                  {kSta, kMess, kMessPnt},
                  true}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// Errors of the write-back arrive with the failing file's flag already cleared.
struct WriteBackCase {
  const char* name;
  unsigned needs;  // besides the log
  bool messages;   // the message files are open too
  const char* fail;
  int exit_code;
  bool logged;                      // the report reaches the log
  std::vector<std::string> closes;  // from the failing one on
};

class WriteBackFailure : public testing::TestWithParam<WriteBackCase> {};

void PrintTo(const WriteBackCase& c, std::ostream* os) { *os << c.name; }

TEST_P(WriteBackFailure, AbortClosesOnlyWhatIsStillFlagged) {
  const WriteBackCase& c = GetParam();
  Outcome out = RunScenario(
      [&](RunState& run) {
        OpenLog(run);
        Needs(run, c.needs);
        if (c.messages) OpenMessageFiles(run);
      },
      [](RunState& run) { Shutdown(run); }, c.fail);
  EXPECT_EQ(out.exit_code, c.exit_code);
  EXPECT_EQ(out.screen_tail, AbortScreen(Messages({c.exit_code})));
  EXPECT_EQ(out.log_tail, c.logged ? LogTail({c.exit_code}) : Lines{});
  // The closes of the write-back up to the failing one, then those of Abort.
  std::vector<std::string> from_failure;
  bool seen = false;
  for (const std::string& n : out.closes) {
    if (n == c.fail) seen = true;
    if (seen) from_failure.push_back(n);
  }
  EXPECT_EQ(from_failure, c.closes);
  EXPECT_EQ(out.console.key_waits_begun, 1);
  EXPECT_EQ(out.console.key_waits_ended, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WriteBackFailure,
    testing::Values(
        // The step then lets go of the index it still holds, unchecked.
        WriteBackCase{"MessExtClose", 0, true, kMess, 38, true, {kMess, kMessPnt, kLog}},
        WriteBackCase{"MessPntExtClose", 0, true, kMessPnt, 33, true, {kMessPnt, kLog}},
        WriteBackCase{"StatusClose", NEED_SHIPS | NEED_STATUS, true, kSta, 28, true, {kSta, kLog}},
        WriteBackCase{"LogClose", 0, false, kLog, 14, false, {kLog}}),
    [](const testing::TestParamInfo<WriteBackCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- whole runs

class AbortRun : public testing::Test {
 protected:
  void SetUp() override { dir = MakeTempDir(); }
  void TearDown() override {
    RemoveTestConsole();
    RemoveTree(dir);
  }
  std::string dir;
};

TEST_F(AbortRun, LogThatRefusesEveryWriteIsReportedOnce) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  ASSERT_EQ(symlink("/dev/full", (dir + kLog).c_str()), 0);
  RunResult r = RunInProcess({dir});
  EXPECT_EQ(r.exit_code, 16);
  // The first opening line fails; the report's own lines are not tried again.
  EXPECT_EQ(r.screen, Concat({""}, AbortScreen({ErrorText(16)})));
  EXPECT_EQ(r.errors, std::vector<std::string>{"riftlane: error 16: " + ErrorText(16) + " (" + dir +
                                               kLog + ": No space left on device)"});
  EXPECT_EQ(test_console.tones, 1);
  EXPECT_EQ(test_console.key_waits_begun, 1);
  EXPECT_EQ(test_console.key_waits_ended, 1);
}

// A disk that fills as the journal is written: neither the journal nor the
// log takes another byte. The log's failure takes over the report, and the
// line on standard error still names the journal's first.
struct FullFromJournal {
  int journal_handle = -1;
  bool full = false;
};

int OpenNotingJournal(void* c, int folder, const std::string& path, OsOpenMode mode,
                      OsFileKind kind) {
  FileLayer& layer = LayerOf(c);
  int handle = layer.below->open(layer.below->context, folder, path, mode, kind);
  if (handle >= 0 && BaseName(path) == "Riftlane.Jnw")
    static_cast<FullFromJournal*>(layer.state)->journal_handle = handle;
  return handle;
}

int64_t WriteUntilFull(void* c, int handle, const uint8_t* buffer, uint32_t count) {
  FileLayer& layer = LayerOf(c);
  FullFromJournal& disk = *static_cast<FullFromJournal*>(layer.state);
  disk.full = disk.full || handle == disk.journal_handle;
  if (disk.full) {
    errno = ENOSPC;
    return -1;
  }
  return layer.below->write(layer.below->context, handle, buffer, count);
}

TEST_F(AbortRun, FailureOfTheLogAfterTheJournalNamesBothInTheirOrder) {
  WriteMatch(dir, BeforeMovementMatch());
  FullFromJournal disk;
  FileLayer layer;
  WrapFileOps(layer, PlatformFileOps(), &disk);
  layer.ops.open = OpenNotingJournal;
  layer.ops.write = WriteUntilFull;
  RunResult r = RunInProcess({"/b", dir}, layer.ops);
  ASSERT_TRUE(disk.full);
  EXPECT_EQ(r.exit_code, 16);
  EXPECT_EQ(r.errors, std::vector<std::string>{
                          "riftlane: error 62: " + ErrorText(62) + " (" + dir +
                          "Riftlane.Jnw: No space left on device); then error 16: " +
                          ErrorText(16) + " (" + dir + kLog + ": No space left on device)"});
  EXPECT_FALSE(FileExists(dir + "Riftlane.Jnw"));
}

// A journal the next run cannot follow, in a folder whose name holds
// terminal controls: the error line shows them as codes, whole.
TEST_F(AbortRun, AJournalsPathReachesStandardErrorAsPrintableText) {
  std::string odd = dir + "m\x1b]0;owned\x07/";
  ASSERT_EQ(mkdir(odd.c_str(), 0700), 0);
  WriteMatch(odd, NewMatch());
  WriteBytes(odd + "Riftlane.Jnl", Bytes{'R', 'L', 'J', 'O', 'U', 'R', 'N', '2'});
  RunResult r = RunInProcess({"/b", odd});
  EXPECT_EQ(r.exit_code, 60);
  ASSERT_EQ(r.errors.size(), 1u);
  const std::string& line = r.errors[0];
  EXPECT_NE(line.find("m\\x1B]0;owned\\x07/Riftlane.Jnl: not whole"), std::string::npos) << line;
  for (char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << line;
  RemoveTree(odd);
}

TEST_F(AbortRun, ParameterErrorReachesTheLogButNotTheAbortedLine) {
  RunResult r = RunInProcess({"/sx", dir});
  EXPECT_EQ(r.exit_code, 1);
  Lines opening = OpeningLines({"/sx", dir});
  EXPECT_EQ(r.screen, Concat(opening, AbortScreen({ErrorText(1)})));
  EXPECT_EQ(ReadLines(dir + kLog), Concat(opening, LogTail({1})));
  EXPECT_EQ(r.errors, std::vector<std::string>{"riftlane: error 1: " + ErrorText(1) +
                                               " (parameter '/sx': 'x' is no option letter; the "
                                               "letters are a, b, d, m and s)"});
  // The selection phase never ran.
  EXPECT_FALSE(FileExists(dir + "Wormhole.Txt"));
}

}  // namespace
