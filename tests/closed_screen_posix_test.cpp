// A run whose screen goes away (standard output a pipe nobody reads, as with
// "riftlane /b dir | head -0") still finishes and writes the game's files back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/match_builder.h"
#include "support/process_runner.h"

TEST(ClosedScreenPosix, RunFinishesAndWritesBack) {
  std::string dir = MakeTempDir();
  MatchFiles m = NewMatch();
  m.wormhole_txt = std::vector<std::string>{WormholeLine(100, 100, 900, 900)};
  SetShip(m, 4, {.owner = 2, .fc = "WRT", .x = 500, .y = 500});  // far from any end: refused
  WriteMatch(dir, m);

  int screen[2];
  ASSERT_EQ(pipe(screen), 0);
  close(screen[0]);  // nobody reads the screen
  pid_t child = fork();
  if (child == 0) {
    signal(SIGPIPE, SIG_DFL);
    dup2(screen[1], 1);
    std::string binary = RiftlaneBinaryPath();
    execl(binary.c_str(), binary.c_str(), "/b", dir.c_str(), static_cast<char*>(nullptr));
    _exit(122);
  }
  close(screen[1]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(GetShip(ReadBytes(dir + "Ship.Hst"), 4).fc, "WTN");
  EXPECT_TRUE(FileExists(dir + "Riftlane.Sta"));
  EXPECT_NE(ReadText(dir + "Riftlane.Log").find("Ship 4 of player 2 misses a wormhole."),
            std::string::npos);
  RemoveTree(dir);
}
