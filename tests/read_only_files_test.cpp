// No order dropped: a file that no phase of the run writes is opened for
// reading only, so a player's turn file or a host file that the user running
// Riftlane may only read is read as any other; one that is there but cannot
// be read at all ends the run before anything changes. The files a phase
// writes keep their codes when they would refuse the change. The system's
// refusals are played by a layer of the file table, so the cases hold for
// any user (root included).
#include <gtest/gtest.h>

#include <string>

#include "support/match_builder.h"
#include "support/match_snapshot.h"
#include "support/system_faults.h"
#include "support/test_console.h"
#include "support/walk_matches.h"

namespace {

enum Refusal { WRITING, EVERYTHING };

struct Case {
  const char* file;
  const char* phase;
  MatchFiles (*match)();
  Refusal refusal;
  int code;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.file << (c.refusal == WRITING ? " read-only" : " unreadable") << " in " << c.phase;
}

MatchSnapshot CleanRun(const Case& c) {
  std::string dir = MakeTempDir();
  WriteMatch(dir, c.match());
  RunInProcess({c.phase, dir});
  MatchSnapshot after = TakeMatchSnapshot(dir);
  RemoveTree(dir);
  return after;
}

TEST(ReadOnlyFiles, EachFileByWhetherARunWritesIt) {
  const Case cases[] = {
      // Read only: the run goes on and ends as with every file writable.
      {"Player2.TRN", "/s", SelectionMatch, WRITING, 0},
      {"Wormhole.Ori", "/s", SelectionMatch, WRITING, 0},
      {"Ship.Hst", "/s", SelectionMatch, WRITING, 0},
      {"XYPlan.Dat", "/b", BeforeMovementMatch, WRITING, 0},
      {"BData.Hst", "/b", BeforeMovementMatch, WRITING, 0},
      {"Wormhole.Txt", "/b", BeforeMovementMatch, WRITING, 0},
      {"XYPlan.Dat", "/a", AfterMovementMatch, WRITING, 0},
      // Written by the run: refused before anything changes.
      {"Ship.Hst", "/b", BeforeMovementMatch, WRITING, 10},
      {"Riftlane.Sta", "/a", AfterMovementMatch, WRITING, 29},
      {"MessPnt.Ext", "/a", AfterMovementMatch, WRITING, 34},
      {"Mess.Ext", "/a", AfterMovementMatch, WRITING, 39},
      // Not readable at all: a player's orders are never taken as missing.
      {"Player2.TRN", "/s", SelectionMatch, EVERYTHING, 56},
      {"Player5.TRN", "/s", SelectionMatch, EVERYTHING, 56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c));
    std::string dir = MakeTempDir();
    WriteMatch(dir, c.match());
    ASSERT_TRUE(FileExists(dir + c.file));
    MatchSnapshot before = TakeMatchSnapshot(dir);
    SystemFaults system;
    (c.refusal == WRITING ? system.read_only : system.denied).push_back(c.file);
    FileLayer layer;
    WrapWithSystemFaults(layer, system);
    RunResult r = RunInProcess({c.phase, dir}, layer.ops);
    EXPECT_EQ(r.exit_code, c.code);
    MatchSnapshot after = TakeMatchSnapshot(dir);
    if (c.code == 0) {
      EXPECT_EQ(SnapshotDiff(CleanRun(c), after), "");
      EXPECT_TRUE(r.errors.empty());
    } else {
      EXPECT_EQ(SnapshotDiff(before, after), "");
      ASSERT_EQ(r.errors.size(), 1u);
      EXPECT_NE(r.errors[0].find("'" + std::string(c.file) + "'. (" + dir + c.file +
                                 ": Permission denied)"),
                std::string::npos)
          << r.errors[0];
    }
    for (const std::string& line : r.screen)
      EXPECT_NE(line, "Warning: " + std::string(c.file) + " not found.");
    RemoveTree(dir);
  }
}

}  // namespace
