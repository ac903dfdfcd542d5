// The bash completion of riftlane and riftlane-show, sourced in bash and
// asked for the words of a few command lines as bash asks: COMP_WORDS and
// COMP_CWORD set, the function that `complete -p` names called. The
// viewer's sections and options it offers are the manual page's, and the
// viewer takes each of them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "example_match.h"
#include "support/match_builder.h"
#include "support/process_runner.h"

namespace {

std::string CompletionFile() {
  return std::string(RIFTLANE_BUILD_DIR) + "/riftlane.bash-completion";
}

// What bash offers for the last of words, run in work_dir; sorted.
std::vector<std::string> Complete(const std::vector<std::string>& words,
                                  const std::string& work_dir) {
  const char* script =
      "source \"$1\" || exit 3; shift\n"
      "registered=$(complete -p \"$1\") || exit 4\n"
      "fn=${registered#*-F }; fn=${fn%% *}\n"
      "COMP_WORDS=(\"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
      "COMP_LINE=\"$*\"; COMP_POINT=${#COMP_LINE}\n"
      "$fn \"$1\" \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD - 1]}\"\n"
      "for w in \"${COMPREPLY[@]}\"; do printf '%s\\n' \"$w\"; done\n";
  std::vector<std::string> args{"-c", script, "bash", CompletionFile()};
  args.insert(args.end(), words.begin(), words.end());
  SpawnOptions options;
  options.work_dir = work_dir;
  FinishedProgram r = RunProgram("bash", args, options);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<std::string> offered = r.out_lines;
  std::sort(offered.begin(), offered.end());
  return offered;
}

// The words the tagged paragraphs of a heading of the viewer's manual page
// begin with: ".TP" then ".B check" or ".BI race \" N\"".
std::vector<std::string> PageItems(const std::string& heading) {
  std::vector<std::string> lines =
      SplitLines(ReadText(std::string(RIFTLANE_SOURCE_DIR) + "/man/riftlane-show.1"));
  std::vector<std::string> items;
  bool inside = false;
  for (size_t i = 0; i < lines.size(); i++) {
    if (lines[i].rfind(".SH ", 0) == 0) inside = lines[i] == ".SH " + heading;
    if (!inside || (lines[i] != ".TP" && lines[i] != ".TQ") || i + 1 >= lines.size()) continue;
    const std::string& tag = lines[i + 1];
    size_t word = tag.find(' ');
    if (tag.rfind(".B", 0) != 0 || word == std::string::npos) continue;
    std::string text = tag.substr(word + 1);
    text = text.substr(0, text.find(' '));
    for (size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
    items.push_back(text);
  }
  std::sort(items.begin(), items.end());
  return items;
}

// The bold words the synopsis puts after the match directory (map, and
// any other the viewer takes there), each line of it up to its .br.
std::vector<std::string> WordsAfterTheDirectory() {
  std::vector<std::string> lines =
      SplitLines(ReadText(std::string(RIFTLANE_SOURCE_DIR) + "/man/riftlane-show.1"));
  std::vector<std::string> words;
  bool synopsis = false, after = false;
  for (const std::string& line : lines) {
    if (line.rfind(".SH ", 0) == 0) synopsis = line == ".SH SYNOPSIS";
    if (!synopsis) continue;
    if (line == ".br") after = false;
    if (line.rfind(".I match_directory", 0) == 0) after = true;
    if (after && line.rfind(".B ", 0) == 0) words.push_back(line.substr(3, line.find(' ', 3) - 3));
  }
  return words;
}

bool TakesNumber(const std::string& word) {
  std::string page = ReadText(std::string(RIFTLANE_SOURCE_DIR) + "/man/riftlane-show.1");
  std::string escaped;
  for (char c : word) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
  return page.find(".BI " + escaped + " \" N\"") != std::string::npos ||
         page.find("\n.B " + escaped + "\n.I N\n") != std::string::npos;
}

struct BashCompletion : ::testing::Test {
  std::string site = MakeTempDir();
  std::string match = site + "match/";
  void SetUp() override {
    ASSERT_EQ(mkdir(match.c_str(), 0755), 0);
    ASSERT_TRUE(WriteExampleMatch(match));
    WriteText(site + "notes.txt", "not a folder\n");
  }
  void TearDown() override { RemoveTree(site); }
};

}  // namespace

TEST_F(BashCompletion, BothProgramsHaveTheirFunction) {
  FinishedProgram r = RunProgram(
      "bash", {"-c", "source \"$1\" && complete -p riftlane && complete -p riftlane-show", "bash",
               CompletionFile()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out_lines, (std::vector<std::string>{"complete -F _riftlane riftlane",
                                                   "complete -F _riftlane_show riftlane-show"}));
}

TEST_F(BashCompletion, RiftlaneOffersLettersLongOptionsAndFolders) {
  using Words = std::vector<std::string>;
  const struct {
    Words line, offered;
  } kCases[] = {
      {{"riftlane", "--"}, {"--help", "--version"}},
      {{"riftlane", "--v"}, {"--version"}},
      {{"riftlane", "/sb", "m"}, {"match"}},  // folders only, the file left out
      {{"riftlane", "n"}, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line.back());
    EXPECT_EQ(Complete(c.line, site), c.offered);
  }
  // "/" and "/s" begin both option letters and absolute paths: each letter
  // not given yet is offered, beside the folders.
  std::vector<std::string> root = Complete({"riftlane", "/"}, site);
  for (const char* word : {"/s", "/b", "/a", "/d", "/tmp"})
    EXPECT_NE(std::find(root.begin(), root.end(), word), root.end()) << word;
  std::vector<std::string> more = Complete({"riftlane", "/Sb"}, site);
  for (const char* word : {"/Sb", "/Sba", "/Sbd"})
    EXPECT_NE(std::find(more.begin(), more.end(), word), more.end()) << word;
  for (const char* word : {"/Sbs", "/Sbb"})
    EXPECT_EQ(std::find(more.begin(), more.end(), word), more.end()) << word;
}

TEST_F(BashCompletion, TheViewerOffersItsPagesSectionsAndTakesEachOfThem) {
  std::vector<std::string> sections = PageItems("SECTIONS");
  for (const std::string& word : WordsAfterTheDirectory())
    if (std::find(sections.begin(), sections.end(), word) == sections.end())
      sections.push_back(word);
  std::sort(sections.begin(), sections.end());
  ASSERT_NE(std::find(sections.begin(), sections.end(), "check"), sections.end());
  EXPECT_EQ(Complete({"riftlane-show", match, ""}, site), sections);
  EXPECT_EQ(Complete({"riftlane-show", "--json", "--", match, "ch"}, site),
            std::vector<std::string>{"check"});
  for (const std::string& section : sections) {
    std::vector<std::string> args{match, section};
    if (TakesNumber(section)) args.push_back("1");
    FinishedProgram r = RunProgram(ShowBinaryPath(), args);
    EXPECT_NE(r.exit_code, 2) << section << ": " << r.err;
  }
}

TEST_F(BashCompletion, TheViewerOffersItsPagesOptionsAndTakesEachOfThem) {
  std::vector<std::string> options = PageItems("OPTIONS");
  // ".BR \-\-help \", \" \-h": the second spelling is offered as well.
  options.push_back("-h");
  std::sort(options.begin(), options.end());
  EXPECT_EQ(Complete({"riftlane-show", "-"}, site), options);
  for (const std::string& option : options) {
    FinishedProgram r = RunProgram(ShowBinaryPath(), {option});
    EXPECT_EQ(r.err.find("unknown option"), std::string::npos) << option << ": " << r.err;
  }
}

// The completion offers what the page lists: an option the viewer's help
// names must be in the page too, or it would never be offered.
TEST_F(BashCompletion, EveryOptionOfTheViewersHelpIsInThePage) {
  std::vector<std::string> options = PageItems("OPTIONS");
  FinishedProgram help = RunProgram(ShowBinaryPath(), {"--help"});
  ASSERT_EQ(help.exit_code, 0);
  int named = 0;
  for (const std::string& line : help.out_lines) {
    if (line.rfind("  --", 0) != 0) continue;
    std::string option = line.substr(2, line.find(' ', 2) - 2);
    named++;
    EXPECT_NE(std::find(options.begin(), options.end(), option), options.end())
        << option << " is in the help, not in the page's OPTIONS";
  }
  EXPECT_GT(named, 0) << help.out;
}

TEST_F(BashCompletion, TheViewerCompletesCommandsFoldersAndNothingForANumber) {
  using Words = std::vector<std::string>;
  const struct {
    Words line, offered;
  } kCases[] = {
      {{"riftlane-show", "su"}, {"summary"}},
      {{"riftlane-show", "m"}, {"match"}},
      {{"riftlane-show", "--race", ""}, {}},
      {{"riftlane-show", "--ship", "12", "m"}, {"match"}},
      {{"riftlane-show", "--race", "3", "match", "m"}, {"map", "messages"}},
      {{"riftlane-show", "summary", "m"}, {"match"}},
      {{"riftlane-show", "summary", "match", "m"}, {"match"}},
      {{"riftlane-show", "--json", "summary", "--j"}, {"--json"}},
  };
  for (const auto& c : kCases) {
    std::string line;
    for (const std::string& w : c.line) line += w + " ";
    SCOPED_TRACE(line);
    EXPECT_EQ(Complete(c.line, site), c.offered);
  }
  // The summary reads folders from standard input with "-".
  std::vector<std::string> dash = Complete({"riftlane-show", "summary", "-"}, site);
  EXPECT_NE(std::find(dash.begin(), dash.end(), "-"), dash.end());
}
