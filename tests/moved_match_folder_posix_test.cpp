// A match folder renamed while a run works in it, and a fresh match put at
// its old path: the run keeps to the folder it locked. Every file it reads
// and writes (the journal, the game files, the log) is in the moved folder,
// which ends as after the same run left alone; the fresh match is untouched.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <string>

#include "platform/file_ops.h"
#include "support/match_builder.h"
#include "support/match_snapshot.h"
#include "support/test_console.h"
#include "support/walk_matches.h"

namespace {

// A layer that moves the folder when the run forces a file, or a folder,
// to the disk for the move_at'th time (1-based), the force itself then going
// ahead; it counts the forcings of a whole run when move_at is 0.
struct FolderMove {
  std::string dir;    // the match folder's path, with its separator
  std::string moved;  // where it goes
  MatchFiles fresh;   // what is put at the old path
  int move_at = 0;
  int syncs = 0;
};

FolderMove& MoveOf(void* c) { return *static_cast<FolderMove*>(LayerOf(c).state); }

std::string WithoutSeparator(const std::string& dir) { return dir.substr(0, dir.size() - 1); }

void MoveWhenDue(FolderMove& move) {
  if (++move.syncs != move.move_at) return;
  ASSERT_EQ(std::rename(WithoutSeparator(move.dir).c_str(), WithoutSeparator(move.moved).c_str()),
            0);
  ASSERT_EQ(mkdir(move.dir.c_str(), 0755), 0);
  WriteMatch(move.dir, move.fresh);
}

bool SyncMoving(void* c, int handle) {
  MoveWhenDue(MoveOf(c));
  return LayerOf(c).below->sync(LayerOf(c).below->context, handle);
}

bool SyncFolderMoving(void* c, int folder, const std::string& dir) {
  MoveWhenDue(MoveOf(c));
  return LayerOf(c).below->sync_folder(LayerOf(c).below->context, folder, dir);
}

// The log's text with the match folder's path in it made one placeholder:
// the run alone and the moved run were called on different folders.
std::string LogOf(const std::string& dir, const std::string& called_on) {
  Bytes bytes = ReadBytes(dir + "Riftlane.Log");
  std::string text(bytes.begin(), bytes.end());
  for (size_t at = text.find(called_on); at != std::string::npos; at = text.find(called_on, at))
    text.replace(at, called_on.size(), "<match>");
  return text;
}

std::map<std::string, Bytes> AllFiles(const std::string& dir) {
  std::map<std::string, Bytes> files;
  for (const std::string& name : DirEntries(dir)) files[name] = ReadBytes(dir + name);
  return files;
}

struct Case {
  const char* phases;
  MatchFiles (*match)();
};

TEST(MovedMatchFolderPosix, EveryFileOfTheRunStaysInTheFolderItLocked) {
  const Case cases[] = {
      {"/s", SelectionMatch},
      {"/b", BeforeMovementMatch},
      {"/a", AfterMovementMatch},
      {"/sba", AllPhasesMatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phases);
    MatchFiles fresh = NewMatch();
    fresh.log = std::string("the fresh match's own log\r\n");
    // The run left alone, and the number of its forcings.
    std::string alone = MakeTempDir();
    WriteMatch(alone, c.match());
    FolderMove count{alone, "", fresh, 0, 0};
    FileLayer counting;
    WrapFileOps(counting, PlatformFileOps(), &count);
    counting.ops.sync = SyncMoving;
    counting.ops.sync_folder = SyncFolderMoving;
    ASSERT_EQ(RunInProcess({c.phases, alone}, counting.ops).exit_code, 0);
    MatchSnapshot want = TakeMatchSnapshot(alone);
    std::string want_log = LogOf(alone, alone);
    RemoveTree(alone);
    ASSERT_GE(count.syncs, 3);

    for (int at = 1; at <= count.syncs; at++) {
      SCOPED_TRACE("moved at forcing " + std::to_string(at));
      std::string dir = MakeTempDir();
      std::string moved = WithoutSeparator(dir) + "-moved/";
      WriteMatch(dir, c.match());
      FolderMove move{dir, moved, fresh, at, 0};
      FileLayer layer;
      WrapFileOps(layer, PlatformFileOps(), &move);
      layer.ops.sync = SyncMoving;
      layer.ops.sync_folder = SyncFolderMoving;
      RunResult r = RunInProcess({c.phases, dir}, layer.ops);
      EXPECT_EQ(r.exit_code, 0);
      EXPECT_EQ(SnapshotDiff(want, TakeMatchSnapshot(moved)), "");
      // The log's lines are the same run's (its dates are the test clock's).
      EXPECT_EQ(LogOf(moved, dir), want_log);
      std::string fresh_dir = MakeTempDir();
      WriteMatch(fresh_dir, fresh);
      EXPECT_EQ(FilesDiffer(AllFiles(fresh_dir), AllFiles(dir)), "");
      RemoveTree(fresh_dir);
      RemoveTree(dir);
      RemoveTree(moved);
    }
  }
}

}  // namespace
