// Mistyped command lines: the screen keeps its report of the error and the exit
// code its value, while the line on standard error names the parameter and
// what was likely meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/run_error.h"
#include "support/error_texts.h"
#include "support/match_builder.h"
#include "support/process_runner.h"

namespace {

struct MistypedCase {
  std::vector<std::string> args;  // relative directories: the same under Wine
  int code;
  const char* bracket;          // the text in brackets
  const char* windows_bracket;  // where the Windows build reads the line otherwise
  bool bracket_ends_only;       // the part before it names a path and the system's reason
};

const MistypedCase kCases[] = {
    // A directory in the root without its final "/" is read as option letters.
    {{"/s", "/match"},
     1,
     "parameter '/match': taken as option letters; a directory in the root is written '/match/'",
     "parameter '/match': 't', 'c', 'h' are no option letters; the letters are a, b, d, m and s",
     false},
    // One wrong letter beside a directory is a typo, not a directory.
    {{"/x", "game"},
     1,
     "parameter '/x': 'x' is no option letter; the letters are a, b, d, m and s",
     nullptr,
     false},
    {{"/sx"},
     1,
     "parameter '/sx': 'x' is no option letter; the letters are a, b, d, m and s",
     nullptr,
     false},
    // "-" starts no option: the parameter became the directory.
    {{"-h"},
     15,
     "parameter '-h': options start with '/'; for help: riftlane --help",
     nullptr,
     false},
    {{"-s", "game"}, 2, "parameter '-s': options start with '/': /s", nullptr, false},
    {{"game", "-b"}, 2, "parameter '-b': options start with '/': /b", nullptr, false},
    {{"/s", "-a"}, 15, "parameter '-a': options start with '/': /a", nullptr, false},
    // A second directory, or one with blanks not in quotes.
    {{"/s", "my", "game"},
     2,
     "parameter 'game': a second directory after 'my'; one directory per run, in quotes when it "
     "holds blanks",
     nullptr,
     false},
    {{"/x", "a", "b"},
     3,
     "parameter '/x': 'x' is no option letter; the letters are a, b, d, m and s; parameter 'b': a "
     "second directory after 'a'; one directory per run, in quotes when it holds blanks",
     nullptr,
     false},
    {{},
     4,
     "no parameters; e.g. riftlane /s /srv/game/; for help: riftlane --help",
     nullptr,
     false},
    // No directory: the current folder, which holds no match here.
    {{"/s"},
     17,
     "; no directory given, so the current folder was used; e.g. riftlane /s /srv/game/",
     nullptr,
     true},
};

std::string Joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& a : args) text += (text.empty() ? "" : " ") + a;
  return text;
}

bool Shows(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(MistypedCommandLines, ErrorLineNamesTheParameterAndWhatWasMeant) {
  for (const MistypedCase& c : kCases) {
    std::string call = "riftlane " + Joined(c.args);
    std::string work = MakeTempDir();
    ProcessResult r = RunRiftlaneBinary(work, c.args);
    EXPECT_EQ(r.exit_code, c.code) << call << "\n" << r.output;
    // The screen reports the code's own message and ends as every report does.
    std::string message = ErrorText(c.code);
    EXPECT_TRUE(Shows(r.lines, message)) << call << "\n" << r.output;
    ASSERT_FALSE(r.lines.empty()) << call;
    EXPECT_EQ(r.lines.back(), "Press any key to continue ...") << call;
    EXPECT_EQ(r.output.find("riftlane: error"), std::string::npos) << call;
    // One line on standard error.
    ASSERT_EQ(r.error_lines.size(), 1u) << call << "\n" << r.error_output;
    const std::string& line = r.error_lines[0];
    std::string bracket = RunsWindowsBuild() && c.windows_bracket ? c.windows_bracket : c.bracket;
    std::string start = "riftlane: error " + std::to_string(c.code) + ": " + message + " (";
    if (c.bracket_ends_only) {
      EXPECT_EQ(line.rfind(start, 0), 0u) << call << "\n" << line;
      ASSERT_GE(line.size(), bracket.size() + 1) << call << "\n" << line;
      EXPECT_EQ(line.substr(line.size() - bracket.size() - 1), bracket + ")") << call;
    } else {
      EXPECT_EQ(line, start + bracket + ")") << call;
    }
    RemoveTree(work);
  }
}
