// Needs: the fixed load order, a kind loaded once, a cleared flag reloading,
// the status file bringing the ships in first, and a failing step stopping
// the request.
#include <gtest/gtest.h>

#include <cstdio>

#include "data/needs.h"
#include "data/tables.h"
#include "support/in_process_match.h"

static MatchFiles FullMatch() {
  MatchFiles m = NewMatch();
  m.wormhole_ori = std::vector<std::string>{WormholeLine(1, 2, 3, 4, 5, 6)};
  m.wormhole_txt = std::vector<std::string>{WormholeLine(10, 20, 30, 40, 50, 60),
                                            WormholeLine(11, 21, 31, 41, 51, 61)};
  SetShip(m, 1, {.owner = 1, .fc = "abc", .x = 0, .y = 0});
  return m;
}

TEST(Needs, EmptyRequestDoesNothing) {
  InProcessMatch t;
  WriteMatch(t.dir, FullMatch());
  t.faults.record = true;
  EXPECT_EQ(StepExitCode(t.run, [&] { Needs(t.run, 0); }), -1);
  EXPECT_TRUE(t.faults.ops.empty());
  EXPECT_TRUE(test_console.screen.empty());
}

// Every kind named at once loads in the fixed order: full list, ships,
// planets and starbases, turn files, status file.
TEST(Needs, KindsLoadInTheFixedOrder) {
  InProcessMatch t;
  MatchFiles m = FullMatch();
  m.turn_files[2] = BuildTurnFile({});
  WriteMatch(t.dir, m);
  t.faults.record = true;
  ASSERT_EQ(StepExitCode(t.run,
                         [&] {
                           Needs(t.run, NEED_STATUS | NEED_TURN_FILES | NEED_BASES | NEED_SHIPS |
                                            NEED_SELECTED_WORMHOLES | NEED_FULL_WORMHOLES);
                         }),
            -1);
  std::vector<std::string> expected = {"Wormhole.Ori", "Ship.Hst", "XYPlan.Dat", "BData.Hst"};
  for (int p = 1; p <= 11; p++) expected.push_back("Player" + std::to_string(p) + ".TRN");
  expected.push_back("Riftlane.Sta");
  EXPECT_EQ(FilesInOrder(t.faults.ops), expected);
  EXPECT_TRUE(t.run.wormholes_loaded && t.run.ships_loaded && t.run.bases_loaded &&
              t.run.turns_loaded && t.run.status_open);
  // Needs leaves the log and the message files to the entry and the report.
  EXPECT_FALSE(t.run.log_open);
  EXPECT_FALSE(t.run.messages_open);
}

TEST(Needs, StatusAloneLoadsShipsFirst) {
  InProcessMatch t;
  WriteMatch(t.dir, FullMatch());
  t.faults.record = true;
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_STATUS); }), -1);
  EXPECT_EQ(FilesInOrder(t.faults.ops), (std::vector<std::string>{"Ship.Hst", "Riftlane.Sta"}));
  EXPECT_TRUE(t.run.ships_loaded);
  EXPECT_TRUE(t.run.status_open);
}

// The two lists share one flag: whichever is read first is the list in the
// table.
TEST(Needs, BothListsNamedReadsOnlyTheFullList) {
  InProcessMatch t;
  WriteMatch(t.dir, FullMatch());
  t.faults.record = true;
  ASSERT_EQ(
      StepExitCode(t.run, [&] { Needs(t.run, NEED_SELECTED_WORMHOLES | NEED_FULL_WORMHOLES); }),
      -1);
  EXPECT_EQ(FilesInOrder(t.faults.ops), std::vector<std::string>{"Wormhole.Ori"});
  EXPECT_EQ(t.run.wormhole_count, 1);
  EXPECT_EQ(t.run.wormholes[1].entry_x, 1);
  // With the flag set the selected list is not read; cleared, it is.
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SELECTED_WORMHOLES); }), -1);
  EXPECT_EQ(t.run.wormhole_count, 1);
  t.run.wormholes_loaded = false;
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SELECTED_WORMHOLES); }), -1);
  EXPECT_EQ(t.run.wormhole_count, 2);
  EXPECT_EQ(t.run.wormholes[1].entry_x, 10);
}

TEST(Needs, SetFlagMakesARequestANoOpAndClearedFlagReloads) {
  InProcessMatch t;
  WriteMatch(t.dir, FullMatch());
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SHIPS); }), -1);
  static const uint8_t kChanged[3] = {'W', 'R', 'T'};
  SetShipFriendlyCode(t.run.ships[1], kChanged);
  t.run.ships[1].travel_status = 84;
  t.faults.record = true;
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SHIPS); }), -1);
  EXPECT_TRUE(t.faults.ops.empty());
  EXPECT_EQ(ShipFriendlyCode(t.run.ships[1])[0], 'W');
  EXPECT_EQ(t.run.ships[1].travel_status, 84);

  t.run.ships_loaded = false;
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SHIPS); }), -1);
  EXPECT_EQ(FilesInOrder(t.faults.ops), std::vector<std::string>{"Ship.Hst"});
  EXPECT_EQ(ShipFriendlyCode(t.run.ships[1])[0], 'a');
  EXPECT_EQ(t.run.ships[1].travel_status, 0);
}

// A failing step leaves its flag false and stops the request there.
TEST(Needs, FailingStepLeavesItsFlagFalseAndStopsTheRequest) {
  InProcessMatch t;
  WriteMatch(t.dir, FullMatch());
  std::remove(t.Path("Ship.Hst").c_str());
  t.faults.record = true;
  EXPECT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_BASES | NEED_SHIPS); }), 10);
  EXPECT_FALSE(t.run.ships_loaded);
  EXPECT_FALSE(t.run.bases_loaded);
  EXPECT_EQ(FilesInOrder(t.faults.ops), std::vector<std::string>{"Ship.Hst"});
}

// A kind Needs does not know ends the run with 99 before any file is opened,
// even beside kinds it knows.
TEST(Needs, UnknownKindEndsWith99BeforeLoading) {
  InProcessMatch t;
  WriteMatch(t.dir, FullMatch());
  t.faults.record = true;
  EXPECT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SHIPS | (NEED_ANY + 1u)); }), 99);
  EXPECT_TRUE(t.faults.ops.empty());
  EXPECT_FALSE(t.run.ships_loaded);
}
