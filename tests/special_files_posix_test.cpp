// A FIFO in place of a file of the match: nothing is ever waited on. The
// run fails at once with that file's open code while it holds the lock,
// and changes no file; a log pointed at the null device still works. The
// real binary runs with a timer, so that a run that blocks fails the test
// instead of hanging it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "data/layouts.h"
#include "support/match_builder.h"
#include "support/spawned_program.h"
#include "support/walk_matches.h"

namespace {

const char* const kRiftlane = RIFTLANE_BINARY;

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The regular files of the folder by name (a FIFO is never read: that
// would wait), the log included or not.
std::map<std::string, Bytes> RegularFiles(const std::string& dir, bool with_log) {
  std::map<std::string, Bytes> files;
  for (const std::string& name : DirEntries(dir))
    if (IsRegularFile(dir + name) && (with_log || name != "Riftlane.Log"))
      files[name] = ReadBytes(dir + name);
  return files;
}

}  // namespace

TEST(SpecialFilesPosix, AFifoInPlaceOfAFileFailsWithItsOpenCodeAtOnce) {
  struct Case {
    const char* option;
    MatchFiles (*match)();
    const char* fifo;
    int code;
  } cases[] = {
      {"/s", SelectionMatch, "Riftlane.Log", 15},
      {"/a", AfterMovementMatch, "Riftlane.Log", 15},
      {"/s", SelectionMatch, "Wormhole.Ori", 17},
      {"/s", SelectionMatch, "XYPlan.Dat", 49},
      {"/s", SelectionMatch, "Ship.Hst", 10},
      {"/b", BeforeMovementMatch, "Wormhole.Txt", 44},
      {"/b", BeforeMovementMatch, "Riftlane.Sta", 29},
      {"/b", BeforeMovementMatch, "BData.Hst", 54},
      {"/a", AfterMovementMatch, "Riftlane.Sta", 29},
      {"/a", AfterMovementMatch, "MessPnt.Ext", 34},
      {"/a", AfterMovementMatch, "Mess.Ext", 39},
      {"/sba", AllPhasesMatch, "Mess.Ext", 39},
      {"/b", BeforeMovementMatch, "Riftlane.Jnl", 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " with a FIFO " + c.fifo);
    std::string dir = MakeTempDir();
    WriteMatch(dir, c.match());
    std::remove((dir + c.fifo).c_str());
    ASSERT_EQ(mkfifo((dir + c.fifo).c_str(), 0644), 0);
    std::map<std::string, Bytes> before = RegularFiles(dir, false);
    SpawnOptions options;
    options.timeout_s = 10;  // SIGALRM ends a run that waits on the FIFO
    auto start = std::chrono::steady_clock::now();
    FinishedProgram p = RunProgram(kRiftlane, {c.option, dir}, options);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(EndedWithCode(p, c.code)) << DescribeStatus(p.status) << " " << p.err;
    EXPECT_LT(seconds, 5.0);
    std::string prefix = "riftlane: error " + std::to_string(c.code) + ": ";
    EXPECT_NE(p.err.find(prefix), std::string::npos) << p.err;
    EXPECT_EQ(RegularFiles(dir, false), before) << "a file was changed";
    struct stat st;
    ASSERT_EQ(lstat((dir + c.fifo).c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
    std::remove((dir + c.fifo).c_str());
    RemoveTree(dir);
  }
}

// An operator may send the log to the null device: that is no FIFO, and
// the run goes on as with a log file.
TEST(SpecialFilesPosix, ALogPointedAtTheNullDeviceKeepsWorking) {
  for (const PhaseOnMatch& phase : kPhasesOnMatches) {
    SCOPED_TRACE(phase.option);
    std::string with_log = MakeTempDir();
    std::string with_null = MakeTempDir();
    WriteMatch(with_log, phase.match());
    WriteMatch(with_null, phase.match());
    std::remove((with_null + "Riftlane.Log").c_str());
    ASSERT_EQ(symlink("/dev/null", (with_null + "Riftlane.Log").c_str()), 0);
    SpawnOptions options;
    options.timeout_s = 10;
    FinishedProgram a = RunProgram(kRiftlane, {phase.option, with_log}, options);
    FinishedProgram b = RunProgram(kRiftlane, {phase.option, with_null}, options);
    EXPECT_TRUE(EndedWithCode(a, 0)) << a.err;
    EXPECT_TRUE(EndedWithCode(b, 0)) << DescribeStatus(b.status) << " " << b.err;
    EXPECT_EQ(RegularFiles(with_null, false), RegularFiles(with_log, false));
    RemoveTree(with_log);
    RemoveTree(with_null);
  }
}
