// The demo script, run with the programs of this build.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/program_runner.h"

// examples/demo.sh with the programs of this build: it plays the turn to the
// end and shows each phase's screen and the decoded messages.
TEST(DemoScript, PlaysTheTurnAndShowsEveryPhase) {
  setenv("RIFTLANE_BUILD_DIR", RIFTLANE_BUILD_DIR, 1);
  ProgramResult r = RunProgram("bash", {std::string(RIFTLANE_SOURCE_DIR) + "/examples/demo.sh"});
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
