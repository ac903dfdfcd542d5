// ParseCommandLine in the POSIX notation: which parameters are options, which
// one is the match directory, and the error bits they leave in the run's
// parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

struct ParseCase {
  const char* name;
  std::vector<std::string> params;
  uint16_t errors;
  std::string letters;
  std::string dir;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

std::string Repeat(char c, size_t n) { return std::string(n, c); }

std::vector<ParseCase> ParseCases() {
  std::string long_dir = "/srv/" + Repeat('d', 145);  // 150 characters
  return {
      {"NoParameters", {}, 4, "", ""},
      {"SlashQuestion", {"/?"}, 128 | 1, "?", ""},
      {"QuestionAloneIsDirectory", {"?"}, 128, "", "?/"},
      {"QuestionInsideDirectory", {"/s", "ga?me"}, 128, "s", "ga?me/"},
      {"QuestionInsideOptions", {"/s?", "game"}, 128 | 1, "s?", "game/"},
      {"UpperCaseLetterAndAbsoluteDir", {"/S", "/srv/game"}, 0, "s", "/srv/game/"},
      {"AllLettersUpperCase", {"/DSBAM", "game"}, 0, "dsbam", "game/"},
      {"UnknownLetter", {"/sx", "game"}, 1, "sx", "game/"},
      {"DigitIsNoLetter", {"/1", "game"}, 1, "1", "game/"},
      // "@" becomes "`" by the lower-casing bit and is no letter either.
      {"AtSignIsNoLetter", {"/@", "game"}, 1, "`", "game/"},
      {"DashIsNoOption", {"-s", "game"}, 2, "", "-s/"},
      {"DashAloneIsDirectory", {"-s"}, 0, "", "-s/"},
      {"ThirdDirectory", {"/s", "a", "b", "c"}, 2, "s", "a/"},
      {"UnknownLetterAndSecondDirectory", {"/sx", "a", "b"}, 3, "sx", "a/"},
      {"SlashAlone", {"/"}, 0, "", ""},
      {"SlashAloneBeforeDirectory", {"/", "game"}, 0, "", "game/"},
      {"LetterM", {"/m", "game"}, 0, "m", "game/"},
      {"SeparateOptions", {"/s", "/b", "game"}, 0, "sb", "game/"},
      {"JoinedOptions", {"/bs", "game"}, 0, "bs", "game/"},
      {"RepeatedLetter", {"/ss", "game"}, 0, "ss", "game/"},
      {"OptionsAfterDirectory", {"game", "/a"}, 0, "a", "game/"},
      // A bad letter after the 32nd option character is dropped untested.
      {"BadLetterBeyond32", {"/" + Repeat('s', 32) + "x", "game"}, 0, Repeat('s', 32), "game/"},
      {"BadLetterBeyond32AcrossParameters",
       {"/" + Repeat('a', 20), "/" + Repeat('b', 12) + "xy", "game"},
       0,
       Repeat('a', 20) + Repeat('b', 12),
       "game/"},
      {"BadLetterAt32", {"/" + Repeat('s', 31) + "x", "game"}, 1, Repeat('s', 31) + "x", "game/"},
      {"AbsoluteDirAlone", {"/srv/game"}, 0, "", "/srv/game/"},
      {"AbsoluteDirWithSeparator", {"/s", "/srv/game/"}, 0, "s", "/srv/game/"},
      {"ShortAbsoluteDir", {"/s/"}, 0, "", "/s/"},
      {"RelativeDirWithSeparator", {"game/"}, 0, "", "game/"},
      {"LongDirectoryNeverCut", {long_dir}, 0, "", long_dir + "/"},
      {"LongRelativeDirectoryNeverCut", {Repeat('d', 150)}, 0, "", Repeat('d', 150) + "/"},
      {"DirectoryOf100", {Repeat('d', 100)}, 0, "", Repeat('d', 100) + "/"},
      // On POSIX ":" and "\" are ordinary characters of a name.
      {"ColonIsNoSeparator", {"C:"}, 0, "", "C:/"},
      {"BackslashIsNoSeparator", {"C:\\GAME\\"}, 0, "", "C:\\GAME\\/"},
  };
}

class ParseCommandLineTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLineTest, FillsTheThreeValues) {
  const ParseCase& c = GetParam();
  RunParams params;
  ParseCommandLine(params, c.params);
  EXPECT_EQ(params.param_errors, c.errors);
  EXPECT_EQ(params.option_letters, c.letters);
  EXPECT_EQ(params.match_dir, c.dir);
  // The parameters are kept as given, for the log's call line.
  EXPECT_EQ(params.given, c.params);
  EXPECT_FALSE(params.log_erase_failed);
}

INSTANTIATE_TEST_SUITE_P(Table, ParseCommandLineTest, testing::ValuesIn(ParseCases()),
                         [](const testing::TestParamInfo<ParseCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(HasOption, AsksOnlyWhetherTheLetterOccurs) {
  RunParams params;
  ParseCommandLine(params, {"/Bm", "/A", "game"});
  EXPECT_TRUE(HasOption(params, 'a'));
  EXPECT_TRUE(HasOption(params, 'b'));
  EXPECT_TRUE(HasOption(params, 'm'));
  EXPECT_FALSE(HasOption(params, 's'));
  EXPECT_FALSE(HasOption(params, 'd'));
  // Upper case has been folded away.
  EXPECT_FALSE(HasOption(params, 'A'));
}

// Parameters that already hold a parse (and a failed log erase) are
// replaced whole: nothing of the earlier values stays.
TEST(ParseCommandLine, ReplacesEarlierValues) {
  RunParams params;
  ParseCommandLine(params, {"/sx", "a", "b"});
  params.log_erase_failed = true;
  ParseCommandLine(params, {"/b"});
  EXPECT_EQ(params.param_errors, 0);
  EXPECT_EQ(params.option_letters, "b");
  EXPECT_EQ(params.match_dir, "");
  EXPECT_EQ(params.given, std::vector<std::string>{"/b"});
  EXPECT_FALSE(params.log_erase_failed);
}

}  // namespace
