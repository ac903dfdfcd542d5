// The log opening: the five opening lines, appending and creating, the
// option d, and what the run shows when the parameters are faulty or the log
// cannot be opened. The help screen is compared whole.
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "app/run.h"
#include "data/run_error.h"
#include "platform/clock.h"
#include "support/error_texts.h"
#include "support/fault_plan.h"
#include "support/in_process_match.h"
#include "support/match_builder.h"
#include "support/run_control_expect.h"
#include "support/test_console.h"

namespace {

// SetClock receives the plain function ClockNow, so the wanted reading travels through this
// variable at namespace scope. It does not advance: however often a run asks for the time, it gets
// the same reading until RunAt stores another.
ClockReading clock_now;
ClockReading ClockNow() { return clock_now; }

// gtest builds a new fixture object for every test, so each one starts with its own temporary
// folder, no log in it and a fault plan in its default state. The tests run the program on that
// folder and then compare the screen, the exit code and the log on disk.
class LogOpening : public testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir();
    // Drops the last character unseen, so this relies on MakeTempDir returning a path that ends in
    // "/".
    bare = dir.substr(0, dir.size() - 1);
    log = dir + "Riftlane.Log";
  }
  // Runs even when an ASSERT has left the test body early, so the folder is removed in that case
  // too.
  void TearDown() override {
    RemoveTestConsole();
    RemoveTree(dir);
  }

  // Performs one run at a chosen time, with a RunState of its own. The reading and the clock
  // function must be in place before RunRiftlane is called, because the date line is written
  // during that call.
  RunResult RunAt(const ClockReading& when, const std::vector<std::string>& params) {
    InstallTestConsole();
    clock_now = when;
    SetClock(ClockNow);
    auto run = std::make_unique<RunState>();
    run->console = &TestConsoleOps();
    int code = RunRiftlane(*run, params);
    return {code, test_console.screen, test_console.errors};
  }

  FileFaultPlan faults;

  std::string dir;   // ends in "/"
  std::string bare;  // the same folder without the final "/"
  std::string log;
};

// The folder is passed without its final separator while the log is looked for at dir +
// "Riftlane.Log", so the run has to supply the separator itself.
TEST_F(LogOpening, DirectoryAloneCreatesTheLogWithTheOpeningLines) {
  RunResult r = RunInProcess({bare});
  EXPECT_EQ(r.exit_code, 0);
  Lines expected = OpeningLines({bare});
  EXPECT_EQ(r.screen, expected);
  // Each log line ends with CR LF; the call line shows the parameter unchanged.
  std::string text;
  for (const std::string& line : expected) text += line + "\r\n";
  EXPECT_EQ(ReadText(log), text);
  EXPECT_FALSE(CursorSequenceOnScreen());
  EXPECT_EQ(test_console.tones, 0);
}

// The second run must append to what the first one left: two old lines, then five opening lines
// from each run, twelve in order.
TEST_F(LogOpening, ExistingLogReceivesTheNewLinesAfterItsOldOnes) {
  WriteText(log, "old one\r\nold two\r\n");
  ASSERT_EQ(RunInProcess({dir}).exit_code, 0);
  ASSERT_EQ(RunInProcess({"/m", dir}).exit_code, 0);
  Lines expected =
      Concat(Concat({"old one", "old two"}, OpeningLines({dir})), OpeningLines({"/m", dir}));
  EXPECT_EQ(ReadLines(log), expected);
}

TEST_F(LogOpening, LogIsFoundWhateverTheCaseOfItsName) {
  WriteText(dir + "RIFTLANE.LOG", "old\r\n");
  ASSERT_EQ(RunInProcess({dir}).exit_code, 0);
  EXPECT_EQ(ReadLines(dir + "RIFTLANE.LOG"), Concat({"old"}, OpeningLines({dir})));
  // On a file system that distinguishes case, a run that opened "Riftlane.Log" directly would
  // leave a second file here, which the listing exposes.
  EXPECT_EQ(DirEntries(dir), std::vector<std::string>{"RIFTLANE.LOG"});
}

TEST_F(LogOpening, CallLineKeepsTheParametersAsGiven) {
  RunResult r = RunInProcess({"/M", "/mM", bare});
  EXPECT_EQ(r.exit_code, 0);
  Lines lines = ReadLines(log);
  // An ASSERT, because the next line indexes the fourth entry and a shorter log would be read out
  // of bounds.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3], "You called 'Riftlane /M /mM " + bare + "'.");
}

TEST_F(LogOpening, CallLineIsCutTo255Characters) {
  // A slash and 100 letters make 101 characters. Three such parameters come to 303, which passes
  // 255 however short the temporary folder's path is.
  std::string many_m = "/" + std::string(100, 'm');
  std::vector<std::string> params = {dir, many_m, many_m, many_m};
  ASSERT_EQ(RunInProcess(params).exit_code, 0);
  Lines lines = ReadLines(log);
  ASSERT_EQ(lines.size(), 5u);
  std::string full = CallLine(params);
  ASSERT_GT(full.size(), 255u);
  // The limit counts the whole line, including the words before the parameters, so the end of the
  // last parameter and the closing quote are lost.
  EXPECT_EQ(lines[3], full.substr(0, 255));
}

// The reading is given as year, month, day, hour, minute, second; the line is the complete text
// expected for it, so {2004, 5, 9, 12, 9, 59} must give "May 9, 2004" and "12:9:59".
struct DateCase {
  ClockReading when;
  const char* line;
};

TEST_F(LogOpening, DateLineNamesTheMonthAndWritesNumbersWithoutLeadingZeros) {
  const DateCase cases[] = {
      {{2000, 1, 31, 0, 0, 0}, "Today is January 31, 2000. Time is 0:0:0."},
      {{2001, 2, 1, 1, 2, 3}, "Today is February 1, 2001. Time is 1:2:3."},
      {{2002, 3, 5, 9, 5, 7}, "Today is March 5, 2002. Time is 9:5:7."},
      {{2003, 4, 10, 10, 10, 10}, "Today is April 10, 2003. Time is 10:10:10."},
      {{2004, 5, 9, 12, 9, 59}, "Today is May 9, 2004. Time is 12:9:59."},
      {{2005, 6, 30, 13, 0, 9}, "Today is June 30, 2005. Time is 13:0:9."},
      {{2006, 7, 4, 14, 45, 1}, "Today is July 4, 2006. Time is 14:45:1."},
      {{2007, 8, 15, 15, 30, 30}, "Today is August 15, 2007. Time is 15:30:30."},
      {{2008, 9, 2, 16, 1, 0}, "Today is September 2, 2008. Time is 16:1:0."},
      {{2009, 10, 20, 17, 10, 5}, "Today is October 20, 2009. Time is 17:10:5."},
      {{2010, 11, 11, 18, 11, 11}, "Today is November 11, 2010. Time is 18:11:11."},
      {{1999, 12, 1, 23, 59, 59}, "Today is December 1, 1999. Time is 23:59:59."},
  };
  for (const DateCase& c : cases) {
    // Runs append, so in a shared folder the second case would find ten lines instead of five.
    // Only dir and log are renewed: bare still names the first folder and must not be used in this
    // loop.
    RemoveTree(dir);
    dir = MakeTempDir();
    log = dir + "Riftlane.Log";
    RunResult r = RunAt(c.when, {dir});
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_EQ(ReadLines(log), OpeningLines({dir}, c.line)) << c.line;
  }
}

TEST_F(LogOpening, OptionDErasesTheOldLog) {
  WriteText(log, "old\r\n");
  RunResult r = RunInProcess({"/d", dir});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(ReadLines(log), OpeningLines({"/d", dir}));
}

// With no log to erase, the option must not turn into an error. The capital letter also shows that
// the option's case does not matter.
TEST_F(LogOpening, OptionDWithoutALogCreatesOne) {
  RunResult r = RunInProcess({"/D", dir});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(ReadLines(log), OpeningLines({"/D", dir}));
}

// Takes two runs: the first records the file operations to learn the number of the erase, the
// second repeats the same call with that operation made to fail.
TEST_F(LogOpening, OptionDWhoseEraseFailsCreatesTheLogAfresh) {
  WriteText(log, "old\r\n");
  faults.record = true;
  ASSERT_EQ(RunInProcess({"/d", dir}, faults).exit_code, 0);
  uint32_t erase = OpNumber(faults.ops, FOP_ERASE, "Riftlane.Log");
  ASSERT_NE(erase, 0u);

  // Restores the state the first run started from, so that the operations come in the same order
  // and the recorded number still points at the erase.
  WriteText(log, "old\r\n");
  faults = FileFaultPlan();
  faults.fail_at = erase;
  RunResult r = RunInProcess({"/d", dir}, faults);
  EXPECT_EQ(r.exit_code, 0);
  // Shows that the second run got as far as the operation meant to fail; otherwise the test could
  // pass without any fault having happened.
  ASSERT_GE(faults.op_count, erase);
  // The old line is gone although the erase failed: the log was not appended to.
  EXPECT_EQ(ReadLines(log), OpeningLines({"/d", dir}));
}

// The valid d takes effect although the x beside it is unknown. The error text then follows the
// new opening lines in the log, after an empty line.
TEST_F(LogOpening, OptionDxErasesTheLogThenReportsError1) {
  WriteText(log, "old\r\n");
  RunResult r = RunInProcess({"/dx", dir});
  EXPECT_EQ(r.exit_code, 1);
  Lines opening = OpeningLines({"/dx", dir});
  EXPECT_EQ(ReadLines(log), Concat(opening, {"", ErrorText(1)}));
  EXPECT_EQ(r.screen, Concat(opening, AbortScreen({ErrorText(1)})));
}

TEST_F(LogOpening, MissingDirectoryEndsWithError15OnTheScreenOnly) {
  std::string missing = dir + "missing";
  RunResult r = RunInProcess({"/s", missing});
  EXPECT_EQ(r.exit_code, 15);
  EXPECT_EQ(r.screen,
            AbortScreen({"Error opening file 'Riftlane.Log'. Call Riftlane /? for help."}));
  // Neither the missing folder nor a log in its parent may have been created.
  EXPECT_TRUE(DirEntries(dir).empty());
  EXPECT_EQ(test_console.key_waits_begun, 1);
  EXPECT_EQ(test_console.key_waits_ended, 1);
}

// For help cases message_code is not read, which is why the table has 0 there.
struct UnopenableCase {
  const char* name;
  std::vector<std::string> params;  // "@" stands for the missing directory
  int exit_code;
  bool help;
  int message_code;
};

// An unknown letter gives 1, a second directory 2, and both together 3. "-s" has no slash and so
// counts as a directory, making "@" the second one. A question mark outranks the unknown letter
// beside it and gives 255.
TEST_F(LogOpening, UnopenableLogWithFaultyParametersShowsTheirReportInstead) {
  const UnopenableCase cases[] = {
      {"unknown letter", {"/x", "@"}, 1, false, 1},
      {"second directory", {"@", "other"}, 2, false, 2},
      {"both", {"/x", "@", "other"}, 3, false, 3},
      {"dash is a directory", {"-s", "@"}, 2, false, 2},
      {"help", {"/?", "@"}, 255, true, 0},
      {"help and unknown letter", {"/x?", "@"}, 255, true, 0},
  };
  std::string missing = dir + "missing/";
  for (const UnopenableCase& c : cases) {
    std::vector<std::string> params;
    // The table is written before the temporary path is known, so the placeholder is replaced
    // here, case by case.
    for (const std::string& p : c.params) params.push_back(p == "@" ? missing : p);
    RunResult r = RunInProcess(params);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.name;
    if (c.help) {
      // The usage line goes nowhere but the screen: no log is open.
      EXPECT_EQ(r.screen, HelpLines()) << c.name;
      EXPECT_EQ(test_console.tones, 0) << c.name;
      EXPECT_EQ(test_console.waited_ms, 0) << c.name;
      EXPECT_EQ(test_console.key_waits_begun, 0) << c.name;
    } else {
      EXPECT_EQ(r.screen, AbortScreen({ErrorText(c.message_code)})) << c.name;
      EXPECT_EQ(test_console.key_waits_begun, 1) << c.name;
      EXPECT_EQ(test_console.key_waits_ended, 1) << c.name;
    }
    EXPECT_TRUE(DirEntries(dir).empty()) << c.name;
  }
}

TEST_F(LogOpening, HelpFollowsTheOpeningLinesAndOnlyTheUsageLineReachesTheLog) {
  RunResult r = RunInProcess({"/?", dir});
  EXPECT_EQ(r.exit_code, 255);
  Lines opening = OpeningLines({"/?", dir});
  EXPECT_EQ(r.screen, Concat(opening, HelpLines()));
  // Read before anything closes the log: the lines are on disk already.
  EXPECT_EQ(ReadLines(log), Concat(opening, {kUsageLine}));
  // The help screen ends the program without a report, and moves no cursor.
  EXPECT_FALSE(CursorSequenceOnScreen());
  // An error report waits for a key, as the tests above check; help must leave no tone, delay or
  // key wait.
  EXPECT_EQ(test_console.tones, 0);
  EXPECT_EQ(test_console.waited_ms, 0);
  EXPECT_EQ(test_console.key_waits_begun, 0);
  EXPECT_EQ(test_console.key_waits_ended, 0);
}

// The question mark shares one parameter with a valid s and comes after it, yet it decides the
// outcome.
TEST_F(LogOpening, HelpComesBeforeAnyPhase) {
  // Selection would fail without Wormhole.Ori; the help ends the run first.
  RunResult r = RunInProcess({"/s?", dir});
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_EQ(r.screen, Concat(OpeningLines({"/s?", dir}), HelpLines()));
}

}  // namespace
