// The journal is written aside as Riftlane.Jnw, made anew: whatever stands
// under that name (an old file, a link planted to a file outside the match)
// is removed first and never followed, so no file outside the folder is
// written and the journal put in place is a file of the folder itself.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "data/journal.h"
#include "support/match_builder.h"
#include "support/match_snapshot.h"
#include "support/system_faults.h"
#include "support/test_console.h"
#include "support/walk_matches.h"

namespace {

enum Planted { OLD_FILE, LINK_OUT, LINK_NOWHERE, LINK_TO_THE_LOG };

bool IsPlainFile(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

TEST(JournalAsidePosix, WhatStandsUnderItsNameIsRemovedNeverFollowed) {
  const struct {
    const char* name;
    Planted planted;
  } cases[] = {
      {"an old file", OLD_FILE},
      {"a link to a file outside", LINK_OUT},
      {"a link to nothing", LINK_NOWHERE},
      {"a link to the match's log", LINK_TO_THE_LOG},
  };
  const Bytes outside_bytes = {'k', 'e', 'e', 'p', '\n'};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = MakeTempDir();
    std::string elsewhere = MakeTempDir();
    std::string outside = elsewhere + "precious";
    WriteMatch(dir, BeforeMovementMatch());
    Bytes log_before = ReadBytes(dir + "Riftlane.Log");
    WriteBytes(outside, outside_bytes);
    std::string aside = dir + "Riftlane.Jnw";
    switch (c.planted) {
      case OLD_FILE: WriteBytes(aside, {1, 2, 3}); break;
      case LINK_OUT: ASSERT_EQ(symlink(outside.c_str(), aside.c_str()), 0); break;
      case LINK_NOWHERE: ASSERT_EQ(symlink((elsewhere + "made").c_str(), aside.c_str()), 0); break;
      case LINK_TO_THE_LOG: ASSERT_EQ(symlink("Riftlane.Log", aside.c_str()), 0); break;
    }
    // The disk takes no byte for Ship.Hst: the run stops after its journal is
    // in place, and the journal stays for the next run.
    SystemFaults disk;
    disk.full_file = "Ship.Hst";
    disk.full_from_write = 1;
    FileLayer layer;
    WrapWithSystemFaults(layer, disk);
    RunResult cut = RunInProcess({"/b", dir}, layer.ops);
    EXPECT_EQ(cut.exit_code, 12);
    EXPECT_EQ(ReadBytes(outside), outside_bytes);
    EXPECT_FALSE(FileExists(elsewhere + "made"));
    EXPECT_EQ(DirEntries(elsewhere).size(), 1u);
    EXPECT_FALSE(FileExists(aside));
    ASSERT_TRUE(IsPlainFile(dir + "Riftlane.Jnl"));
    EXPECT_EQ(JournalSummary(dir).rfind("with changes", 0), 0u) << JournalSummary(dir);
    Bytes log = ReadBytes(dir + "Riftlane.Log");
    ASSERT_GT(log.size(), log_before.size());
    EXPECT_TRUE(std::equal(log_before.begin(), log_before.end(), log.begin()));

    // The same phase again completes the run: the files end as one clean /b.
    RunResult again = RunInProcess({"/b", dir});
    EXPECT_EQ(again.exit_code, 0);
    std::string clean = MakeTempDir();
    WriteMatch(clean, BeforeMovementMatch());
    ASSERT_EQ(RunInProcess({"/b", clean}).exit_code, 0);
    EXPECT_EQ(SnapshotDiff(TakeMatchSnapshot(clean), TakeMatchSnapshot(dir)), "");
    EXPECT_EQ(ReadBytes(outside), outside_bytes);
    RemoveTree(clean);
    RemoveTree(dir);
    RemoveTree(elsewhere);
  }
}

}  // namespace
