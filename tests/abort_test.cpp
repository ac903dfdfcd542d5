// Abort: the messages of the error table, the screen and log lines of a
// report, the tone and the key wait, and the close sequence with a failing
// close injected at each of its steps.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "app/abort.h"
#include "app/command_line.h"
#include "app/error_codes.h"
#include "app/run.h"
#include "app/write_log.h"
#include "data/needs.h"
#include "data/turn_files.h"
#include "data/write_back.h"
#include "platform/console.h"
#include "platform/file_faults.h"
#include "support/match_builder.h"
#include "support/run_control_expect.h"
#include "support/test_console.h"

namespace {

// ---------------------------------------------------------------- messages

TEST(ErrorMessage, TableTexts) {
  struct Case {
    int16_t code;
    const char* message;
  };
  const Case cases[] = {
      {1, "Unknown command switch. Usage: Riftlane [/p] [/c] [/r] [/a] [/m] <Match dir>"},
      {2, "Specify 1 directory only! Usage: Riftlane [/p] [/c] [/r] [/a] [/m] <Match dir>"},
      {3, "Serious parameter errors. Usage: Riftlane [/p] [/c] [/r] [/a] [/m] <Match dir>"},
      {4, "Nothing to do. Call Riftlane /? for help."},
      {10, "Error opening file 'Ship.Hst'."},
      {14, "Error closing file 'Riftlane.Log'."},
      {15, "Error opening file 'Riftlane.Log'. Call Riftlane /? for help."},
      {16, "Error writing to file 'Riftlane.Log'."},
      {20, "Error: No Wormhole found in wormhole file. Must have at least one Wormhole!"},
      {24, "Error seeking position in 'Riftlane.Sta'."},
      {28, "Error closing file 'Riftlane.Sta'."},
      {29, "Error opening file 'Riftlane.Sta'."},
      {33, "Error closing file 'MessPnt.Ext'."},
      {38, "Error closing file 'Mess.Ext'."},
      {44, "Error opening file 'Wormhole.Txt'."},
      {54, "Error opening file 'BData.Hst'."},
      {99, "Error: Demand to open unavailable file in procedure 'Needs'!"},
      {0, ""},
      {-1, ""},
      {5, "Error 5: This error is not documented."},
      {21, "Error 21: This error is not documented."},
      {55, "Error 55: This error is not documented."},
      {57, "Error 57: This error is not documented."},
      {100, "Error 100: This error is not documented."},
      {-2, "Error -2: This error is not documented."},
      {-32768, "Error -32768: This error is not documented."},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorMessage(c.code), c.message) << c.code;
}

TEST(ErrorMessage, TurnFileCodesNameTheFileBeingRead) {
  std::string saved = TurnFileName;
  TurnFileName = "Player3.TRN";
  EXPECT_EQ(ErrorMessage(56), "Error reading file 'Player3.TRN'.");
  EXPECT_EQ(ErrorMessage(58), "Error closing file 'Player3.TRN'.");
  TurnFileName = "Player11.TRN";
  EXPECT_EQ(ErrorMessage(56), "Error reading file 'Player11.TRN'.");
  TurnFileName = saved;
}

// ---------------------------------------------------------------- a report with nothing open

class AbortTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetRunState();
    InstallTestConsole();
    ResetFileFaults();
  }
  void TearDown() override {
    ResetRunState();
    RemoveTestConsole();
    ResetFileFaults();
  }
};

struct ReportCase {
  int16_t code;
  int exit_code;
  const char* line;  // the report line; nullptr when nothing is written
};

TEST_F(AbortTest, ReportWithNothingOpen) {
  const ReportCase cases[] = {
      {4, 4, "Nothing to do. Call Riftlane /? for help."},
      {21, 21, "Error 21: This error is not documented."},
      {99, 99, "Error: Demand to open unavailable file in procedure 'Needs'!"},
      {100, 100, "Error: Error 100: This error is not documented."},
      {300, 300 & 255, "Error: Error 300: This error is not documented."},
      {0, 0, nullptr},
      {-1, 255, nullptr},
      {-2, 254, nullptr},
  };
  for (const ReportCase& c : cases) {
    InstallTestConsole();
    EXPECT_EQ(StepExitCode([&] { Abort(c.code); }), c.exit_code) << c.code;
    // The report follows the last line written; the cursor is never moved.
    EXPECT_FALSE(CursorSequenceOnScreen()) << c.code;
    if (c.line) {
      EXPECT_EQ(test_console.screen, AbortScreen({c.line})) << c.code;
      EXPECT_EQ(test_console.tones, 1) << c.code;
      EXPECT_EQ(test_console.waited_ms, 100 * 300) << c.code;
      EXPECT_EQ(test_console.key_waits_begun, 1) << c.code;
    } else {
      EXPECT_TRUE(test_console.screen.empty()) << c.code;
      EXPECT_EQ(test_console.tones, 0) << c.code;
      EXPECT_EQ(test_console.waited_ms, 0) << c.code;
      EXPECT_EQ(test_console.key_waits_begun, 0) << c.code;
    }
    EXPECT_EQ(test_console.key_waits_begun, test_console.key_waits_ended) << c.code;
  }
}

TEST_F(AbortTest, TurnFileErrorNamesTheFileWithoutTheDirectory) {
  TurnFileName = "Player3.TRN";
  EXPECT_EQ(StepExitCode([] { Abort(56); }), 56);
  EXPECT_EQ(test_console.screen, AbortScreen({"Error reading file 'Player3.TRN'."}));
}

// ---------------------------------------------------------------- the key wait

struct KeyCase {
  const char* name;
  std::vector<int> keys;       // waiting before the report
  int waited_ms;
  std::vector<int> keys_left;  // not consumed
};

TEST_F(AbortTest, KeyWait) {
  const KeyCase cases[] = {
      {"no key", {}, 30000, {}},
      {"a key", {65}, 0, {}},
      {"an extended key takes both codes", {0, 59}, 0, {}},
      {"only one key is read", {65, 66}, 0, {66}},
      {"an extended key, then another key", {0, 72, 13}, 0, {13}},
  };
  for (const KeyCase& c : cases) {
    InstallTestConsole();
    test_console.keys.assign(c.keys.begin(), c.keys.end());
    EXPECT_EQ(StepExitCode([] { Abort(4); }), 4) << c.name;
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

TEST_F(AbortTest, KeyArrivingDuringTheWaitEndsIt) {
  base_console = &Console();
  late_key_console = *base_console;
  late_key_console.key_waiting = LateKeyWaiting;
  polls = 0;
  SetConsole(&late_key_console);
  EXPECT_EQ(StepExitCode([] { Abort(4); }), 4);
  SetConsole(base_console);
  EXPECT_EQ(test_console.waited_ms, 5 * 300);
  EXPECT_TRUE(test_console.keys.empty());
  EXPECT_EQ(test_console.key_waits_begun, 1);
  EXPECT_EQ(test_console.key_waits_ended, 1);
}

TEST_F(AbortTest, ToneComesAfterThePromptAndTheWaitAfterTheTone) {
  // The order of screen output, tone and wait, seen through a console that
  // writes each event into the screen list.
  static ConsoleOps ordered;
  static const ConsoleOps* base;
  base = &Console();
  ordered = *base;
  ordered.tone = [](int frequency, int ms) {
    test_console.screen.push_back("<tone " + std::to_string(frequency) + " " + std::to_string(ms) + ">");
  };
  ordered.begin_key_wait = [] { test_console.screen.push_back("<begin wait>"); };
  ordered.end_key_wait = [] { test_console.screen.push_back("<end wait>"); };
  SetConsole(&ordered);
  test_console.keys.push_back('k');
  EXPECT_EQ(StepExitCode([] { Abort(4); }), 4);
  SetConsole(base);
  Lines expected = {"", ErrorMessage(4), kAborted, kPressKey, "<tone 800 200>", "<begin wait>",
                    "<end wait>"};
  EXPECT_EQ(test_console.screen, expected);
}

// ---------------------------------------------------------------- the close sequence

const char kSta[] = "Riftlane.Sta";
const char kMess[] = "Mess.Ext";
const char kMessPnt[] = "MessPnt.Ext";
const char kLog[] = "Riftlane.Log";

bool IsClose(FileOpKind kind) { return kind == FOP_CLOSE || kind == FOP_TEXT_CLOSE; }

// Names of the closes recorded from operation number `from` (1-based) on.
std::vector<std::string> ClosesFrom(size_t from) {
  std::vector<std::string> names;
  for (size_t i = from - 1; i < FileFaults.ops.size(); i++)
    if (IsClose(FileFaults.ops[i].kind)) names.push_back(FileFaults.ops[i].name);
  return names;
}

// Number of the first close of `name` from operation `from` on; 0 if none.
uint32_t CloseNumber(size_t from, const std::string& name) {
  for (size_t i = from - 1; i < FileFaults.ops.size(); i++)
    if (IsClose(FileFaults.ops[i].kind) && FileFaults.ops[i].name == name)
      return static_cast<uint32_t>(i + 1);
  return 0;
}

Lines Messages(const std::vector<int>& codes) {
  Lines lines;
  for (int c : codes) lines.push_back(ErrorMessage(static_cast<int16_t>(c)));
  return lines;
}

Lines LogTail(const std::vector<int>& codes) {
  Lines lines;
  for (int c : codes) {
    lines.push_back("");
    lines.push_back(ErrorMessage(static_cast<int16_t>(c)));
  }
  return lines;
}

// One scenario: open what `setup` opens in a fresh match, then run `trigger`
// (which ends the program), with the close of `fail_name` after the start of
// the trigger failing. A dry run finds that close's operation number first.
struct Outcome {
  int exit_code;
  Lines screen_tail;               // screen lines written by the trigger
  Lines log_tail;                  // log lines written by the trigger
  std::vector<std::string> closes; // closes performed by the trigger, in order
  TestConsole console;
};

Outcome RunScenario(const std::function<void()>& setup, const std::function<void()>& trigger,
                    const std::string& fail_name) {
  uint32_t fail_at = 0;
  for (int attempt = 0; attempt < 2; attempt++) {
    ResetRunState();
    InstallTestConsole();
    ResetFileFaults();
    FileFaults.record = true;
    std::string dir = MakeTempDir();
    WriteMatch(dir, NewMatch());
    Outcome out{};
    out.exit_code = StepExitCode([&] {
      ParseCommandLine({dir});
      setup();
    });
    EXPECT_EQ(out.exit_code, -1) << "the setup ended the program";
    size_t screen_before = test_console.screen.size();
    size_t log_before = ReadLines(dir + kLog).size();
    size_t first_op = FileFaults.ops.size() + 1;
    if (attempt == 1) FileFaults.fail_at = fail_at;
    out.exit_code = StepExitCode(trigger);
    out.screen_tail.assign(test_console.screen.begin() + static_cast<long>(screen_before),
                           test_console.screen.end());
    Lines log = ReadLines(dir + kLog);
    if (log.size() >= log_before) out.log_tail.assign(log.begin() + static_cast<long>(log_before), log.end());
    out.closes = ClosesFrom(first_op);
    out.console = test_console;
    if (attempt == 0) {
      fail_at = fail_name.empty() ? 0 : CloseNumber(first_op, fail_name);
      EXPECT_TRUE(fail_name.empty() || fail_at != 0) << "no close of " << fail_name;
    }
    ResetRunState();
    RemoveTree(dir);
    if (attempt == 1 || fail_name.empty()) return out;
  }
  return {};
}

struct CloseCase {
  const char* name;
  int code;                  // the code Abort is called with
  const char* fail;          // the close that fails ("" none)
  int exit_code;
  std::vector<int> screen;   // reported codes on the screen, in order
  std::vector<int> logged;   // reported codes that reach the log
  std::vector<std::string> closes;
  bool log_closed = false;   // the log is closed before Abort, as the write-back leaves it
};

void OpenEverything() { Needs("lsxm"); }

void OpenEverythingThenCloseTheLog() {
  Needs("lsxm");
  log_open = false;
  CloseLogFile();
}

class CloseSequence : public testing::TestWithParam<CloseCase> {
 protected:
  void TearDown() override {
    ResetRunState();
    RemoveTestConsole();
    ResetFileFaults();
  }
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

TEST_P(CloseSequence, WithStatusMessagesAndLogOpen) {
  const CloseCase& c = GetParam();
  Outcome out = RunScenario(c.log_closed ? OpenEverythingThenCloseTheLog : OpenEverything, [&] { Abort(static_cast<int16_t>(c.code)); }, c.fail);
  EXPECT_EQ(out.exit_code, c.exit_code);
  EXPECT_EQ(out.screen_tail, AbortScreen(Messages(c.screen)));
  EXPECT_EQ(out.log_tail, LogTail(c.logged));
  EXPECT_EQ(out.closes, c.closes);
  EXPECT_FALSE(status_open);
  EXPECT_FALSE(messages_open);
  // Only the last call runs its tone and wait; the taken-over call never resumes.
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
        CloseCase{"Code16IgnoresAFailingStatusClose", 16, kSta, 16, {16}, {16}, kAllFour},
        CloseCase{"Code16IgnoresAFailingMessClose", 16, kMess, 16, {16}, {16}, kAllFour},
        CloseCase{"Code16IgnoresAFailingLogClose", 16, kLog, 16, {16}, {16}, kAllFour},
        CloseCase{"Code14IgnoresAFailingStatusClose", 14, kSta, 14, {14}, {},
                  {kSta, kMess, kMessPnt}, true},
        CloseCase{"Code14IgnoresAFailingMessPntClose", 14, kMessPnt, 14, {14}, {},
                  {kSta, kMess, kMessPnt}, true}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// Errors of the write-back arrive with the failing file's flag already cleared.
struct WriteBackCase {
  const char* name;
  const char* needs;
  const char* fail;
  int exit_code;
  bool logged;  // the report reaches the log
  std::vector<std::string> closes;  // from the failing one on
};

class WriteBackFailure : public testing::TestWithParam<WriteBackCase> {
 protected:
  void TearDown() override {
    ResetRunState();
    RemoveTestConsole();
    ResetFileFaults();
  }
};

void PrintTo(const WriteBackCase& c, std::ostream* os) { *os << c.name; }

TEST_P(WriteBackFailure, AbortClosesOnlyWhatIsStillFlagged) {
  const WriteBackCase& c = GetParam();
  Outcome out = RunScenario([&] { Needs(c.needs); }, [] { Shutdown(); }, c.fail);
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
        WriteBackCase{"MessExtClose", "lm", kMess, 38, true, {kMess, kLog}},
        WriteBackCase{"MessPntExtClose", "lm", kMessPnt, 33, true, {kMessPnt, kLog}},
        WriteBackCase{"StatusClose", "lsxm", kSta, 28, true, {kSta, kLog}},
        WriteBackCase{"LogClose", "l", kLog, 14, false, {kLog}}),
    [](const testing::TestParamInfo<WriteBackCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- log write failures

class LogWriteFailure : public testing::Test {
 protected:
  void SetUp() override {
    ResetFileFaults();
    dir = MakeTempDir();
  }
  void TearDown() override {
    ResetRunState();
    RemoveTestConsole();
    ResetFileFaults();
    RemoveTree(dir);
  }
  // Number of the nth write to the log in a recorded run of params.
  uint32_t NthLogWrite(const std::vector<std::string>& params, int n) {
    ResetFileFaults();
    FileFaults.record = true;
    RunInProcess(params);
    int seen = 0;
    for (size_t i = 0; i < FileFaults.ops.size(); i++)
      if (FileFaults.ops[i].kind == FOP_TEXT_WRITE_LINE && FileFaults.ops[i].name == kLog &&
          ++seen == n)
        return static_cast<uint32_t>(i + 1);
    return 0;
  }
  std::string dir;
};

TEST_F(LogWriteFailure, FailedOpeningLineEndsWithError16) {
  uint32_t banner = NthLogWrite({dir}, 2);
  ASSERT_NE(banner, 0u);
  ASSERT_EQ(unlink((dir + kLog).c_str()), 0);
  ResetFileFaults();
  FileFaults.fail_at = banner;
  RunResult r = RunInProcess({dir});
  EXPECT_EQ(r.exit_code, 16);
  // The banner reached the screen before its log write failed.
  EXPECT_EQ(r.screen, Concat({"", kBanner}, AbortScreen({ErrorMessage(16)})));
  EXPECT_EQ(ReadLines(dir + kLog), Concat({""}, LogTail({16})));
  EXPECT_FALSE(log_open);
}

TEST_F(LogWriteFailure, FailedReportLineTakesOverTheReport) {
  std::vector<std::string> params = {"/x", dir};
  // Writes 1 to 5 are the opening lines, 6 the empty line of error 1, 7 its message.
  uint32_t message = NthLogWrite(params, 7);
  ASSERT_NE(message, 0u);
  ASSERT_EQ(unlink((dir + kLog).c_str()), 0);
  ResetFileFaults();
  FileFaults.fail_at = message;
  RunResult r = RunInProcess(params);
  EXPECT_EQ(r.exit_code, 16);
  Lines opening = OpeningLines(params);
  EXPECT_EQ(r.screen, Concat(opening, Concat({"", ErrorMessage(1)}, AbortScreen({ErrorMessage(16)}))));
  EXPECT_EQ(ReadLines(dir + kLog), Concat(opening, Concat({""}, LogTail({16}))));
  EXPECT_EQ(test_console.key_waits_begun, 1);
  EXPECT_EQ(test_console.key_waits_ended, 1);
}

TEST_F(LogWriteFailure, LogThatRefusesEveryWriteIsReportedOnce) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  ASSERT_EQ(symlink("/dev/full", (dir + kLog).c_str()), 0);
  RunResult r = RunInProcess({dir});
  EXPECT_EQ(r.exit_code, 16);
  // The first opening line fails; the report's own lines fail again unreported.
  EXPECT_EQ(r.screen, Concat({""}, AbortScreen({ErrorMessage(16)})));
  EXPECT_EQ(test_console.tones, 1);
  EXPECT_EQ(test_console.key_waits_begun, 1);
  EXPECT_EQ(test_console.key_waits_ended, 1);
}

// ---------------------------------------------------------------- a parameter error with the log open

TEST_F(LogWriteFailure, ParameterErrorReachesTheLogButNotTheAbortedLine) {
  RunResult r = RunInProcess({"/sx", dir});
  EXPECT_EQ(r.exit_code, 1);
  Lines opening = OpeningLines({"/sx", dir});
  EXPECT_EQ(r.screen, Concat(opening, AbortScreen({ErrorMessage(1)})));
  EXPECT_EQ(ReadLines(dir + kLog), Concat(opening, LogTail({1})));
  // The selection phase never ran.
  EXPECT_FALSE(FileExists(dir + "Wormhole.Txt"));
  EXPECT_FALSE(log_open);
}

}  // namespace
