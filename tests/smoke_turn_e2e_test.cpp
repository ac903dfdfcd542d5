// A quick whole turn on a tiny match, in-process and through the binary.
#include <gtest/gtest.h>

#include "support/match_builder.h"
#include "support/process_runner.h"
#include "support/test_console.h"

// Plays one turn over a single match folder: selection and the before-movement step through the
// binary, a host movement imitated by patching the ship file, then the after-movement step
// in-process. The steps share only the files on disk, so their order matters.
TEST(SmokeTurn, SelectCheckDrag) {
  std::string dir = MakeTempDir();
  MatchFiles m = NewMatch();
  m.wormhole_ori = std::vector<std::string>{WormholeLine(100, 100, 900, 900, 5, 3)};
  // From (100, 90) a dy of 10 leads to (100, 100), the wormhole's first end.
  SetShip(m, 7, {.owner = 3, .fc = "WTB", .x = 100, .y = 90, .dy = 10});
  SetPlanet(m, 12, 905, 900, 3);
  WriteMatch(dir, m);
  ProcessResult s = RunRiftlaneBinary(dir, {"/s", MatchDirArg(dir)});
  EXPECT_EQ(s.exit_code, 0) << s.output;
  EXPECT_EQ(ReadLines(dir + "Wormhole.Txt"),
            std::vector<std::string>{WormholeLine(100, 100, 900, 900, 5, 3)});
  ProcessResult b = RunRiftlaneBinary(dir, {"/b", MatchDirArg(dir)});
  EXPECT_EQ(b.exit_code, 0) << b.output;
  EXPECT_EQ(GetShip(ReadBytes(dir + "Ship.Hst"), 7).fc, "WRT");
  // The host moves the ship through the wormhole.
  Bytes hst = ReadBytes(dir + "Ship.Hst");
  // Ship 7 is the seventh 107-byte record after a 2-byte head, so it starts at 644; x is at 657
  // and y at 659.
  PutLe16(hst, 2 + 107 * 6 + 13, 900);
  PutLe16(hst, 2 + 107 * 6 + 15, 900);
  WriteBytes(dir + "Ship.Hst", hst);
  RunResult a = RunInProcess({"/a", dir});
  EXPECT_EQ(a.exit_code, 0);
  ShipSpec moved = GetShip(ReadBytes(dir + "Ship.Hst"), 7);
  // Planet 12 lies at (905, 900), 5 away in x from where the ship came out.
  EXPECT_EQ(moved.x, 905);
  EXPECT_EQ(moved.y, 900);
  std::vector<DecodedMessage> messages = ReadMessages(dir);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].player, 3);
  EXPECT_EQ(messages[0].lines.size(), 19u);
  EXPECT_EQ(messages[0].lines[4], "Ships moved to base or planet: 007.");
  EXPECT_FALSE(FileExists(dir + "Riftlane.Sta"));
  RemoveTree(dir);
}
