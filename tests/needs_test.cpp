// Needs: the letter check, the fixed load order, set flags as no-ops, cleared
// flags as reloads, and the cut to ten letters.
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
  SetShip(m, 1, {1, "abc", 0, 0, 0, 0, 1});
  return m;
}

// Any character outside l x o w b s t m ends the run with 99 before anything
// of the request is loaded, wherever it stands.
TEST(Needs, ForeignCharacterEndsWith99BeforeLoading) {
  for (const char* request : {"S", "sS", "Ss", "lsxwbS", "s ", "sq", "L", "s1", "bolt?"}) {
    InProcessMatch t;
    WriteMatch(t.dir, FullMatch());
    FileFaults.record = true;
    EXPECT_EQ(StepExitCode([&] { Needs(request); }), 99) << request;
    EXPECT_EQ(ScreenCount("Error: Demand to open unavailable file in procedure 'Needs'!"), 1);
    EXPECT_TRUE(FileFaults.ops.empty()) << request;
    EXPECT_FALSE(ships_loaded || log_open || bases_loaded || wormholes_loaded) << request;
  }
}

TEST(Needs, EmptyRequestDoesNothing) {
  InProcessMatch t;
  WriteMatch(t.dir, FullMatch());
  FileFaults.record = true;
  EXPECT_EQ(StepExitCode([] { Needs(""); }), -1);
  EXPECT_TRUE(FileFaults.ops.empty());
  EXPECT_TRUE(test_console.screen.empty());
}

// Whatever the order of the letters, the kinds load as o, w, l, s, b, m, t, x.
TEST(Needs, KindsLoadInTheFixedOrder) {
  InProcessMatch t;
  MatchFiles m = FullMatch();
  m.turn_files[2] = BuildTurnFile({});
  WriteMatch(t.dir, m);
  FileFaults.record = true;
  ASSERT_EQ(StepExitCode([] { Needs("xtmbslwo"); }), -1);
  std::vector<std::string> expected = {"Wormhole.Ori", "Riftlane.Log", "Ship.Hst",
                                       "XYPlan.Dat",   "BData.Hst"};
  // Then the message files, the eleven turn files tried, the status file.
  expected.push_back("MessPnt.Ext");
  expected.push_back("Mess.Ext");
  for (int p = 1; p <= 11; p++) expected.push_back("Player" + std::to_string(p) + ".TRN");
  expected.push_back("Riftlane.Sta");
  EXPECT_EQ(FilesInOrder(FileFaults.ops), expected);
  EXPECT_TRUE(wormholes_loaded && log_open && ships_loaded && bases_loaded && messages_open &&
              turns_loaded && status_open);
}

TEST(Needs, StatusBeforeShipsInTheRequestLoadsShipsFirst) {
  InProcessMatch t;
  WriteMatch(t.dir, FullMatch());
  FileFaults.record = true;
  ASSERT_EQ(StepExitCode([] { Needs("xs"); }), -1);
  EXPECT_EQ(FilesInOrder(FileFaults.ops), (std::vector<std::string>{"Ship.Hst", "Riftlane.Sta"}));
}

// o and w share one flag: whichever is read first is the list in the table.
TEST(Needs, BothListsNamedReadsOnlyTheFullList) {
  InProcessMatch t;
  WriteMatch(t.dir, FullMatch());
  FileFaults.record = true;
  ASSERT_EQ(StepExitCode([] { Needs("wo"); }), -1);
  EXPECT_EQ(FilesInOrder(FileFaults.ops), std::vector<std::string>{"Wormhole.Ori"});
  EXPECT_EQ(wormhole_count, 1);
  EXPECT_EQ(WormholeTable[1].entry_x, 1);
  // With the flag set, w does nothing; cleared, w reads Wormhole.Txt.
  ASSERT_EQ(StepExitCode([] { Needs("w"); }), -1);
  EXPECT_EQ(wormhole_count, 1);
  wormholes_loaded = false;
  ASSERT_EQ(StepExitCode([] { Needs("w"); }), -1);
  EXPECT_EQ(wormhole_count, 2);
  EXPECT_EQ(WormholeTable[1].entry_x, 10);
}

TEST(Needs, SetFlagMakesALetterANoOpAndClearedFlagReloads) {
  InProcessMatch t;
  MatchFiles m = FullMatch();
  WriteMatch(t.dir, m);
  ASSERT_EQ(StepExitCode([] { Needs("s"); }), -1);
  static const uint8_t kChanged[3] = {'W', 'R', 'T'};
  SetShipFriendlyCode(ShipTable[1], kChanged);
  ShipTable[1].travel_status = 84;
  FileFaults.record = true;
  ASSERT_EQ(StepExitCode([] { Needs("ss"); }), -1);
  EXPECT_TRUE(FileFaults.ops.empty());
  EXPECT_EQ(ShipFriendlyCode(ShipTable[1])[0], 'W');
  EXPECT_EQ(ShipTable[1].travel_status, 84);

  ships_loaded = false;
  ASSERT_EQ(StepExitCode([] { Needs("s"); }), -1);
  EXPECT_EQ(FilesInOrder(FileFaults.ops), std::vector<std::string>{"Ship.Hst"});
  EXPECT_EQ(ShipFriendlyCode(ShipTable[1])[0], 'a');
  EXPECT_EQ(ShipTable[1].travel_status, 0);
}

// Only the first ten characters of a request count, the check included.
TEST(Needs, LettersBeyondTheTenthAreCut) {
  {
    InProcessMatch t;
    WriteMatch(t.dir, FullMatch());
    EXPECT_EQ(StepExitCode([] { Needs("ssssssssssS"); }), -1);
    EXPECT_TRUE(ships_loaded);
  }
  {
    InProcessMatch t;
    WriteMatch(t.dir, FullMatch());
    EXPECT_EQ(StepExitCode([] { Needs("sssssssssS"); }), 99);
    EXPECT_FALSE(ships_loaded);
  }
  {
    InProcessMatch t;
    WriteMatch(t.dir, FullMatch());
    ASSERT_EQ(StepExitCode([] { Needs("ssssssssssb"); }), -1);
    EXPECT_TRUE(ships_loaded);
    EXPECT_FALSE(bases_loaded);
  }
}

// A failing step leaves its flag false and stops the request there.
TEST(Needs, FailingStepLeavesItsFlagFalseAndStopsTheRequest) {
  InProcessMatch t;
  WriteMatch(t.dir, FullMatch());
  std::remove(t.Path("Ship.Hst").c_str());
  FileFaults.record = true;
  EXPECT_EQ(StepExitCode([] { Needs("bs"); }), 10);
  EXPECT_FALSE(ships_loaded);
  EXPECT_FALSE(bases_loaded);
  EXPECT_EQ(FilesInOrder(FileFaults.ops), std::vector<std::string>{"Ship.Hst"});
}
