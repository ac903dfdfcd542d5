// The operator's side of the binary: the key wait with standard input at its
// end, closed or held open, --help and --version touching nothing, and the
// one line on standard error that names the code, the path and the reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "data/run_error.h"
#include "support/error_texts.h"
#include "support/match_builder.h"
#include "support/process_runner.h"

namespace {

const char kNothingToDo[] =
    "riftlane: error 4: Nothing to do. Call Riftlane /? for help. (no parameters; e.g. riftlane "
    "/s /srv/game/; for help: riftlane --help)";

struct Folders {
  std::string work = MakeTempDir();   // the working folder of the process
  std::string match = MakeTempDir();  // a match directory elsewhere
  ~Folders() {
    RemoveTree(work);
    RemoveTree(match);
  }
};

// ---------------------------------------------------------------- the key wait

struct InputCase {
  const char* name;
  StdinMode mode;
};

TEST(OperatorE2e, ErrorRunWithNobodyAtTheKeyboardEndsAtOnce) {
  const InputCase cases[] = {{"at its end", STDIN_NULL}, {"closed", STDIN_CLOSED}};
  for (const InputCase& c : cases) {
    Folders f;
    ProcessOptions options;
    options.stdin_mode = c.mode;
    ProcessResult r = RunRiftlaneBinary(f.work, {}, options);
    EXPECT_EQ(r.exit_code, 4) << c.name << "\n" << r.output;
    // The full wait would be 30 s.
    EXPECT_LT(r.seconds, 5.0) << c.name;
    ASSERT_FALSE(r.lines.empty()) << c.name;
    EXPECT_EQ(r.lines.back(), "Press any key to continue ...") << c.name;
    EXPECT_EQ(r.error_lines, std::vector<std::string>{kNothingToDo}) << c.name;
  }
}

TEST(OperatorE2e, InputHeldOpenWithoutDataWaitsUntilAKeyComes) {
  Folders f;
  ProcessOptions options;
  options.stdin_mode = STDIN_HELD_OPEN;
  options.hold_seconds = 2;
  options.input = "k";
  ProcessResult r = RunRiftlaneBinary(f.work, {}, options);
  EXPECT_TRUE(r.running_after_hold) << r.output;
  EXPECT_EQ(r.exit_code, 4) << r.output;
  // A poll lasts 300 ms: the key ends the wait within one of them (under
  // Wine, ending the program takes a few seconds of its own).
  EXPECT_LT(r.seconds_after_input, RunsWindowsBuild() ? 5.0 : 1.5);
  EXPECT_EQ(r.error_lines, std::vector<std::string>{kNothingToDo});
}

// ---------------------------------------------------------------- --help and --version

struct RequestCase {
  const char* name;
  std::vector<std::string> args;  // "@" stands for the match folder
  bool usage;                     // else the version line
};

TEST(OperatorE2e, HelpAndVersionPrintTheirTextAndTouchNothing) {
  const RequestCase cases[] = {
      {"help alone", {"--help"}, true},
      {"version alone", {"--version"}, false},
      {"help beside a match folder", {"/s", "--help", "@"}, true},
      {"version beside a match folder", {"@", "--version"}, false},
      {"help beside options of /d", {"/d", "@", "--help"}, true},
  };
  for (const RequestCase& c : cases) {
    Folders f;
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(a == "@" ? MatchDirArg(f.match) : a);
    ProcessResult r = RunRiftlaneBinary(f.work, args);
    EXPECT_EQ(r.exit_code, 0) << c.name;
    EXPECT_EQ(r.error_output, "") << c.name;
    if (c.usage) {
      ASSERT_FALSE(r.lines.empty()) << c.name;
      EXPECT_EQ(r.lines[0].rfind("Usage: riftlane", 0), 0u) << c.name << ": " << r.lines[0];
      // Each option letter and each of today's parameters has its line.
      for (const char* option :
           {"/s ", "/b ", "/a ", "/d ", "/m ", "/? ", "--help ", "--version "}) {
        bool found = false;
        for (const std::string& line : r.lines)
          found = found || line.rfind(std::string("  ") + option, 0) == 0;
        EXPECT_TRUE(found) << c.name << ": no line for " << option;
      }
      EXPECT_EQ(r.output.find("This is Riftlane"), std::string::npos) << c.name;
    } else {
      EXPECT_EQ(r.lines, std::vector<std::string>{"Riftlane 1.0 (December 1999)"}) << c.name;
    }
    // No log and no other file in either folder.
    EXPECT_TRUE(DirEntries(f.work).empty()) << c.name;
    EXPECT_TRUE(DirEntries(f.match).empty()) << c.name;
  }
}

// An existing log is neither erased (/d) nor appended to.
TEST(OperatorE2e, HelpLeavesAnExistingLogAsItIs) {
  Folders f;
  WriteText(f.match + "Riftlane.Log", "an old run\r\n");
  ProcessResult r = RunRiftlaneBinary(f.work, {"/d", MatchDirArg(f.match), "--help"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(ReadText(f.match + "Riftlane.Log"), "an old run\r\n");
  EXPECT_EQ(DirEntries(f.match), std::vector<std::string>{"Riftlane.Log"});
}

// ---------------------------------------------------------------- the line on standard error

// A match that the travel check can start on: a selected wormhole list, so
// that Ship.Hst is the next file it opens.
MatchFiles CheckableMatch() {
  MatchFiles m = NewMatch();
  m.wormhole_txt = std::vector<std::string>{WormholeLine(1200, 1200, 2400, 1300, 5, 13)};
  return m;
}

enum ShipHstFault { SHIP_MISSING, SHIP_SHORT, SHIP_FOLDER };

struct StderrCase {
  const char* name;
  ShipHstFault fault;
  int exit_code;
  std::string reason;  // after "<dir>Ship.Hst: "
};

TEST(OperatorE2e, FileFailureNamesCodePathAndReason) {
  const StderrCase cases[] = {
      {"missing", SHIP_MISSING, 10, "No such file or directory"},
      {"short", SHIP_SHORT, 11, "53000 bytes, 53502 needed"},
      {"a folder in its place", SHIP_FOLDER, 10, "Is a directory"},
  };
  for (const StderrCase& c : cases) {
    // A folder in a file's place is refused with another reason on Windows.
    if (c.fault == SHIP_FOLDER && RunsWindowsBuild()) continue;
    Folders f;
    MatchFiles m = CheckableMatch();
    WriteMatch(f.match, m);
    std::string ship = f.match + "Ship.Hst";
    std::string ship_as_opened = MatchDirArg(f.match) + "Ship.Hst";
    ASSERT_EQ(std::remove(ship.c_str()), 0) << c.name;
    if (c.fault == SHIP_SHORT) WriteBytes(ship, Bytes(53000, 0));
    if (c.fault == SHIP_FOLDER) {
      ASSERT_EQ(mkdir(ship.c_str(), 0755), 0) << c.name;
    }
    ProcessResult r = RunRiftlaneBinary(f.work, {"/b", MatchDirArg(f.match)});
    EXPECT_EQ(r.exit_code, c.exit_code) << c.name << "\n" << r.output;
    std::string message = ErrorText(c.exit_code);
    EXPECT_EQ(r.error_lines,
              std::vector<std::string>{"riftlane: error " + std::to_string(c.exit_code) + ": " +
                                       message + " (" + ship_as_opened + ": " + c.reason + ")"})
        << c.name;
    // The screen keeps its report; the error line is not on it.
    ASSERT_GE(r.lines.size(), 3u) << c.name;
    EXPECT_EQ(r.lines[r.lines.size() - 3], message) << c.name;
    EXPECT_EQ(r.output.find("riftlane: error"), std::string::npos) << c.name;
  }
}

TEST(OperatorE2e, FullDiskUnderTheLogIsNamedPosix) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  Folders f;
  std::string log = f.match + "Riftlane.Log";
  ASSERT_EQ(symlink("/dev/full", log.c_str()), 0);
  ProcessResult r = RunRiftlaneBinary(f.work, {"/m", f.match});
  EXPECT_EQ(r.exit_code, 16) << r.output;
  EXPECT_EQ(r.error_lines, std::vector<std::string>{"riftlane: error 16: " + ErrorText(16) + " (" +
                                                    log + ": No space left on device)"});
}

TEST(OperatorE2e, ParameterErrorLineIsOneLine) {
  Folders f;
  ProcessResult r = RunRiftlaneBinary(f.work, {});
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_EQ(r.error_output, std::string(kNothingToDo) + (RunsWindowsBuild() ? "\r\n" : "\n"));
}

TEST(OperatorE2e, CleanRunWritesNothingToStandardError) {
  Folders f;
  WriteMatch(f.match, CheckableMatch());
  ProcessResult r = RunRiftlaneBinary(f.work, {"/b", MatchDirArg(f.match)});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_FALSE(r.lines.empty());
  EXPECT_EQ(r.error_output, "");
}

}  // namespace
