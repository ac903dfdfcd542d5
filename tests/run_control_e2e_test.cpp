// Run control through the built binary: exit codes, screen output and the log
// for the main kinds of command line, with one byte on standard input so that
// the error wait ends at once.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <regex>
#include <string>
#include <vector>

#include "data/run_error.h"
#include "support/error_texts.h"
#include "support/match_builder.h"
#include "support/process_runner.h"
#include "support/run_control_expect.h"

namespace {

// Replaces a well-formed date line (month name, numbers without leading
// zeros) by the fixed one, so that whole line lists can be compared.
Lines WithFixedDate(Lines lines) {
  static const std::regex date(
      "Today is (January|February|March|April|May|June|July|August|September|October|November|"
      "December) ([1-9]|[12][0-9]|3[01]), [1-9][0-9]*\\. Time is ([0-9]|1[0-9]|2[0-3]):([0-9]|[1-5]"
      "[0-9]):([0-9]|[1-5][0-9])\\.");
  for (std::string& line : lines)
    if (std::regex_match(line, date)) line = kFixedDateLine;
  return lines;
}

class RunControlE2e : public testing::Test {
 protected:
  void SetUp() override {
    work = MakeTempDir();
    match = MakeTempDir();
  }
  void TearDown() override {
    RemoveTree(work);
    RemoveTree(match);
  }
  ProcessResult Run(const std::vector<std::string>& args, const std::string& input = "x") {
    ProcessResult r = RunRiftlaneBinary(work, args, input);
    // A run that ends in an error must not sit in the key wait.
    EXPECT_LT(r.seconds, 5.0);
    // Standard output is a pipe: no cursor sequence and no bell.
    EXPECT_EQ(r.output.find('\x1b'), std::string::npos);
    EXPECT_EQ(r.output.find('\a'), std::string::npos);
    return r;
  }
  std::string work;   // the working folder of the process
  std::string match;  // a match directory elsewhere
};

TEST_F(RunControlE2e, NoParametersEndsWithError4AfterTheOpeningLines) {
  ProcessResult r = Run({});
  EXPECT_EQ(r.exit_code, 4) << r.output;
  Lines opening = OpeningLines({});
  EXPECT_EQ(opening[3], "You called 'Riftlane'.");
  EXPECT_EQ(WithFixedDate(r.lines), Concat(opening, AbortScreen({ErrorText(4)})));
  // The log in the working folder has the report but not the aborted line.
  EXPECT_EQ(WithFixedDate(ReadLines(work + "Riftlane.Log")), Concat(opening, {"", ErrorText(4)}));
}

TEST_F(RunControlE2e, HelpShowsTheWholeScreenAndLogsOnlyTheUsageLine) {
  ProcessResult r = Run({"/?"});
  EXPECT_EQ(r.exit_code, 255) << r.output;
  Lines opening = OpeningLines({"/?"});
  EXPECT_EQ(WithFixedDate(r.lines), Concat(opening, HelpLines()));
  EXPECT_EQ(WithFixedDate(ReadLines(work + "Riftlane.Log")), Concat(opening, {kUsageLine}));
}

TEST_F(RunControlE2e, DirectoryAloneCreatesTheLogThenAppendsToIt) {
  std::string arg = MatchDirArg(match);
  ProcessResult first = Run({arg});
  EXPECT_EQ(first.exit_code, 0) << first.output;
  Lines opening = OpeningLines({arg});
  EXPECT_EQ(WithFixedDate(first.lines), opening);
  EXPECT_EQ(WithFixedDate(ReadLines(match + "Riftlane.Log")), opening);
  ProcessResult second = Run({arg});
  EXPECT_EQ(second.exit_code, 0) << second.output;
  EXPECT_EQ(WithFixedDate(ReadLines(match + "Riftlane.Log")), Concat(opening, opening));
  // Nothing lands in the working folder.
  EXPECT_TRUE(DirEntries(work).empty());
}

TEST_F(RunControlE2e, UnknownLetterEndsWithError1AfterTheOpeningLines) {
  std::vector<std::string> args = {"/sx", MatchDirArg(match)};
  ProcessResult r = Run(args);
  EXPECT_EQ(r.exit_code, 1) << r.output;
  Lines opening = OpeningLines(args);
  EXPECT_EQ(WithFixedDate(r.lines), Concat(opening, AbortScreen({ErrorText(1)})));
  EXPECT_EQ(WithFixedDate(ReadLines(match + "Riftlane.Log")), Concat(opening, {"", ErrorText(1)}));
  // No phase ran.
  EXPECT_EQ(DirEntries(match), std::vector<std::string>{"Riftlane.Log"});
}

TEST_F(RunControlE2e, OptionDxErasesTheOldLogThenReportsError1) {
  WriteText(match + "Riftlane.Log", "an old run\r\n");
  std::vector<std::string> args = {"/dx", MatchDirArg(match)};
  ProcessResult r = Run(args);
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_EQ(WithFixedDate(ReadLines(match + "Riftlane.Log")),
            Concat(OpeningLines(args), {"", ErrorText(1)}));
}

TEST_F(RunControlE2e, DashIsADirectoryAndTheRealOneASecondDirectory) {
  std::vector<std::string> args = {"-s", MatchDirArg(match)};
  Lines opening = OpeningLines(args);
  // Without a folder "-s" the log cannot open; error 2 is reported instead of 15.
  ProcessResult without = Run(args);
  EXPECT_EQ(without.exit_code, 2) << without.output;
  EXPECT_EQ(without.lines, AbortScreen({ErrorText(2)}));
  EXPECT_TRUE(DirEntries(work).empty());
  EXPECT_TRUE(DirEntries(match).empty());
  // With it the log opens there.
  ASSERT_EQ(mkdir((work + "-s").c_str(), 0755), 0);
  ProcessResult with = Run(args);
  EXPECT_EQ(with.exit_code, 2) << with.output;
  EXPECT_EQ(WithFixedDate(with.lines), Concat(opening, AbortScreen({ErrorText(2)})));
  EXPECT_EQ(WithFixedDate(ReadLines(work + "-s/Riftlane.Log")),
            Concat(opening, {"", ErrorText(2)}));
  EXPECT_TRUE(DirEntries(match).empty());
}

TEST_F(RunControlE2e, QuestionMarkAloneIsADirectoryAndAsksForHelp) {
  // Without a folder "?" the help comes from Abort and reaches no log.
  ProcessResult without = Run({"?"});
  EXPECT_EQ(without.exit_code, 255) << without.output;
  EXPECT_EQ(without.lines, HelpLines());
  EXPECT_TRUE(DirEntries(work).empty());
}

// Windows holds no file name with "?", so only POSIX can open a log there.
TEST_F(RunControlE2e, QuestionMarkFolderReceivesTheOpeningLinesPosix) {
  ASSERT_EQ(mkdir((work + "?").c_str(), 0755), 0);
  ProcessResult with = Run({"?"});
  EXPECT_EQ(with.exit_code, 255) << with.output;
  Lines opening = OpeningLines({"?"});
  EXPECT_EQ(WithFixedDate(with.lines), Concat(opening, HelpLines()));
  EXPECT_EQ(WithFixedDate(ReadLines(work + "?/Riftlane.Log")), Concat(opening, {kUsageLine}));
}

TEST_F(RunControlE2e, MissingDirectoryEndsWithError15OnTheScreenOnly) {
  ProcessResult r = Run({"/s", MatchDirArg(match + "missing/")});
  EXPECT_EQ(r.exit_code, 15) << r.output;
  EXPECT_EQ(r.lines,
            AbortScreen({"Error opening file 'Riftlane.Log'. Call Riftlane /? for help."}));
  EXPECT_TRUE(DirEntries(work).empty());
  EXPECT_TRUE(DirEntries(match).empty());
}

TEST_F(RunControlE2e, AnyKeyOnStandardInputEndsTheErrorWaitAtOnce) {
  const std::string inputs[] = {
      "x", "\n", std::string("\0;", 2), "\x1b[A", "\x1b[15~", "\x1bOP", "\x1b", "xyz",
  };
  for (const std::string& input : inputs) {
    ProcessResult r = Run({}, input);
    EXPECT_EQ(r.exit_code, 4) << r.output;
  }
}

}  // namespace
