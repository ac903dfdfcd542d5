// The demo script and its example-match tool, run with the programs of this
// build.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/match_builder.h"
#include "support/process_runner.h"

// examples/demo.sh with the programs of this build: it plays the turn to the
// end and shows each phase's screen and the decoded messages.
TEST(DemoScript, PlaysTheTurnAndShowsEveryPhase) {
  setenv("RIFTLANE_BUILD_DIR", RIFTLANE_BUILD_DIR, 1);
  FinishedProgram r = RunProgram("bash", {std::string(RIFTLANE_SOURCE_DIR) + "/examples/demo.sh"});
  unsetenv("RIFTLANE_BUILD_DIR");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  const char* const kShown[] = {
      "Wormhole 5 is set to status -114.",                   // /s
      "Wormholes of Wormhole.Txt: 5",                        // riftlane-show
      "[host stand-in] turn files applied to Ship.Hst",      //
      "Ship 201 of player 7 tries WH travel without base.",  // /b
      "    45  entry end of wormhole 2    granted: travels, then moved onto its owner's nearest "
      "starbase",
      "[host stand-in] ships moved to their waypoints",  //
      "Race 4: 103 got stuck, 150 misses.",              // /a
      "Player 7: 1 message",                             // riftlane-show
      "    | Ships disabled (no base @ WH exit): 201.",
      "Turn state: after /a (turn finished: ships moved to their bases, reports written, travel "
      "states removed)",  // riftlane-show ships
  };
  size_t from = 0;
  for (const char* line : kShown) {
    size_t at = from;
    while (at < r.out_lines.size() && r.out_lines[at] != line) at++;
    ASSERT_LT(at, r.out_lines.size()) << "not shown in order: " << line << "\n" << r.out;
    from = at + 1;
  }
}

// The demo many times in a row: a run that ends before reading its input
// must never break the script on a pipe (exit 141 under pipefail), however
// the processes happen to be scheduled.
TEST(DemoScript, ManyRunsInARowAllEndWithZero) {
  setenv("RIFTLANE_BUILD_DIR", RIFTLANE_BUILD_DIR, 1);
  const int kRuns = 40;
  for (int run = 1; run <= kRuns; run++) {
    FinishedProgram r =
        RunProgram("bash", {std::string(RIFTLANE_SOURCE_DIR) + "/examples/demo.sh"});
    ASSERT_EQ(r.exit_code, 0) << "run " << run << " of " << kRuns << "\n" << r.out << r.err;
  }
  unsetenv("RIFTLANE_BUILD_DIR");
}

// riftlane-make-example makes a folder that is missing (and its parents),
// and takes the folder with or without its final separator.
TEST(DemoScript, ExampleMatchFolderIsMadeWhenMissing) {
  std::string base = MakeTempDir();
  const std::string kFolders[] = {base + "new/match", base + "other/"};
  for (const std::string& folder : kFolders) {
    FinishedProgram r =
        RunProgram(std::string(RIFTLANE_BUILD_DIR) + "/riftlane-make-example", {folder});
    EXPECT_EQ(r.exit_code, 0) << folder << ": " << r.err;
    std::string dir = folder.back() == '/' ? folder : folder + "/";
    for (const char* name : {"Ship.Hst", "XYPlan.Dat", "BData.Hst", "Wormhole.Ori", "Player7.TRN"})
      EXPECT_FALSE(ReadBytes(dir + name).empty()) << dir << name;
  }
  RemoveTree(base);
}
