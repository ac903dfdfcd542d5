// The example match of the demo plays one whole turn with every outcome of
// wormhole travel: the test runs the same steps as examples/demo.sh (the
// binary for Riftlane's phases, the host stand-in in-process) and checks each.
#include <gtest/gtest.h>

#include "example_match.h"
#include "host_movement.h"
#include "host_orders.h"
#include "support/match_builder.h"
#include "support/process_runner.h"

namespace {

// The folder lives exactly as long as one test: gtest destroys the fixture even when an ASSERT
// ends the test early, so the tree is removed then too.
struct ExampleTurn : ::testing::Test {
  std::string dir = MakeTempDir();
  ~ExampleTurn() override { RemoveTree(dir); }

  // A nonzero exit is recorded without stopping the test, so the caller still gets the output and
  // its own checks add to the report.
  ProcessResult Phase(const std::string& option) {
    ProcessResult r = RunRiftlaneBinary(dir, {option, MatchDirArg(dir)});
    EXPECT_EQ(r.exit_code, 0) << option << "\n" << r.output;
    return r;
  }
};

// Compares whole lines, not parts of them, and says nothing about their order.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

}  // namespace

TEST_F(ExampleTurn, EveryOutcomeOfOneTurn) {
  ASSERT_TRUE(WriteExampleMatch(dir));
  // Kept from before the first phase: selection may rewrite the wormhole list but must leave every
  // byte of the ships as it was.
  Bytes original_hst = ReadBytes(dir + "Ship.Hst");

  // Selection: three travel requests, a normal scan of wormhole 4 and a
  // Bohemian scan of wormhole 5 (hull type 3); the other seven stay out.
  ProcessResult s = Phase("/s");
  EXPECT_TRUE(Has(s.lines, "Ship 77 is set to status 1.")) << s.output;
  EXPECT_TRUE(Has(s.lines, "Ship 333 is set to status 3.")) << s.output;
  EXPECT_TRUE(Has(s.lines, "Wormhole 4 is set to status 114.")) << s.output;
  EXPECT_TRUE(Has(s.lines, "Wormhole 5 is set to status -114.")) << s.output;
  // The whole list is compared, so an added, lost or reordered wormhole fails too. Later checks
  // count on this order.
  EXPECT_EQ(
      ReadLines(dir + "Wormhole.Txt"),
      (std::vector<std::string>{
          WormholeLine(1200, 1200, 2400, 1300, 5, 13), WormholeLine(1500, 2500, 2600, 2200, 3, 40),
          WormholeLine(1800, 1600, 2800, 2800, 7, 8), WormholeLine(1100, 2800, 2000, 1000, 2, 61),
          WormholeLine(2200, 1800, 1300, 1900, 4, 15)}));
  EXPECT_EQ(ReadBytes(dir + "Ship.Hst"), original_hst);

  // Has to follow the comparison with original_hst, because it changes Ship.Hst, and precede /b,
  // which judges the ships' orders.
  ASSERT_TRUE(ApplyOrdersLikeHost(dir));
  ProcessResult b = Phase("/b");
  EXPECT_TRUE(Has(b.lines, "Ship 150 of player 4 misses a wormhole.")) << b.output;
  EXPECT_TRUE(Has(b.lines, "Ship 201 of player 7 tries WH travel without base.")) << b.output;
  Bytes status = ReadBytes(dir + "Riftlane.Sta");
  ASSERT_EQ(status.size(), 2000u);
  // The second number is the wormhole's place in the list, from 1: ship 12 holds 1 and ends at
  // 2400, 1300, the exit of the first line. The refused ships hold a negative first number, -1 for
  // the miss and -2 for the missing base, and 0 as wormhole.
  const std::map<int, std::pair<int16_t, int16_t>> kStates = {
      {12, {84, 1}}, {45, {66, 2}}, {103, {66, 2}}, {150, {-1, 0}}, {201, {-2, 0}}};
  EXPECT_EQ(status, BuildStatus(kStates));
  Bytes hst = ReadBytes(dir + "Ship.Hst");
  // Granted ships keep WRT, the two refused ones now carry WTN, and the scanners 77 and 333 keep
  // WRS without having a state.
  const std::pair<int, const char*> kCodes[] = {{12, "WRT"},  {45, "WRT"},  {77, "WRS"},
                                                {103, "WRT"}, {150, "WTN"}, {201, "WTN"},
                                                {333, "WRS"}};
  for (const auto& [ship, fc] : kCodes) EXPECT_EQ(GetShip(hst, ship).fc, fc) << "ship " << ship;

  // The stand-in carries ships 12 and 45 (exactly on the entry); ship 103,
  // one unit beside it, only reaches its waypoint.
  ASSERT_TRUE(MoveShipsLikeHost(dir));
  ProcessResult a = Phase("/a");
  EXPECT_TRUE(Has(a.lines, "Ship 45 dragged to base 88 after Wormhole travel.")) << a.output;
  EXPECT_TRUE(Has(a.lines, "Ship 103 didn't arrive at wormhole exit.")) << a.output;
  EXPECT_TRUE(Has(a.lines, "Race 1: 12 flew, 45 moved.")) << a.output;
  EXPECT_TRUE(Has(a.lines, "Race 4: 103 got stuck, 150 misses.")) << a.output;
  EXPECT_TRUE(Has(a.lines, "Race 7: 201 cheats.")) << a.output;
  // Read again because /a moves ships: 12 stays at its exit, while 45 goes on from 2600, 2200 to
  // its base at 2650, 2240.
  hst = ReadBytes(dir + "Ship.Hst");
  EXPECT_EQ(GetShip(hst, 12).x, 2400);
  EXPECT_EQ(GetShip(hst, 12).y, 1300);
  EXPECT_EQ(GetShip(hst, 45).x, 2650);
  EXPECT_EQ(GetShip(hst, 45).y, 2240);
  EXPECT_EQ(GetShip(hst, 103).x, 1501);
  EXPECT_FALSE(FileExists(dir + "Riftlane.Sta"));

  std::vector<DecodedMessage> messages = ReadMessages(dir);
  // Stops here on a wrong count, since the loop below indexes three messages.
  ASSERT_EQ(messages.size(), 3u);
  const std::pair<int, std::vector<std::string>> kReports[] = {
      {1, {"Ships moved to base or planet: 045.", "Ships with conventional WH travel:  012."}},
      {4, {"Ships that missed their holes: 150.", "Ships that did not reach exit: 103."}},
      {7, {"Ships disabled (no base @ WH exit): 201."}}};
  for (size_t i = 0; i < 3; i++) {
    EXPECT_EQ(messages[i].player, kReports[i].first);
    ASSERT_EQ(messages[i].lines.size(), 19u);
    EXPECT_EQ(messages[i].lines[2],
              "TO: " + std::to_string(kReports[i].first) + " (monthly review)");
    // Report lines start at index 4, so race 4 has its misses at 4 and its stuck ship at 5.
    for (size_t j = 0; j < kReports[i].second.size(); j++)
      EXPECT_EQ(messages[i].lines[4 + j], kReports[i].second[j]);
  }
}
