// A run whose screen goes away (standard output a pipe nobody reads, as with
// "riftlane /b dir | head -0") still finishes and writes the game's files back.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "support/match_builder.h"
#include "support/process_runner.h"

TEST(ClosedScreenPosix, RunFinishesAndWritesBack) {
  std::string dir = MakeTempDir();
  MatchFiles m = NewMatch();
  m.wormhole_txt = std::vector<std::string>{WormholeLine(100, 100, 900, 900)};
  SetShip(m, 4, {.owner = 2, .fc = "WRT", .x = 500, .y = 500});  // far from any end: refused
  WriteMatch(dir, m);

  SpawnOptions unread;
  unread.output_unread = true;
  FinishedProgram run = RunProgram(RiftlaneBinaryPath(), {"/b", dir}, unread);
  ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(GetShip(ReadBytes(dir + "Ship.Hst"), 4).fc, "WTN");
  EXPECT_TRUE(FileExists(dir + "Riftlane.Sta"));
  EXPECT_NE(ReadText(dir + "Riftlane.Log").find("Ship 4 of player 2 misses a wormhole."),
            std::string::npos);
  RemoveTree(dir);
}
