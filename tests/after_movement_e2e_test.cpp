// The after-movement drag (/a) run through the binary on states seeded in the
// status file: who arrived at the far end, where they are put, who is stuck,
// and that only the positions change in Ship.Hst.
#include <gtest/gtest.h>

#include <map>

#include "support/match_builder.h"
#include "support/phase_run.h"

namespace {

// 1 (100,100)->(600,600), 2 (1000,1000)->(1400,1000),
// 3 (1000,300)->(1995,300) near the map edge, 4 (1500,1500)->(1505,1500) short.
std::vector<std::string> TurnList() {
  return {WormholeLine(100, 100, 600, 600, 0, 0), WormholeLine(1000, 1000, 1400, 1000, 0, 0),
          WormholeLine(1000, 300, 1995, 300, 0, 0), WormholeLine(1500, 1500, 1505, 1500, 0, 0)};
}

void SetBases(MatchFiles& m) {
  SetPlanet(m, 30, 620, 600, 2);    // 20 from the exit of 1
  SetPlanet(m, 31, 110, 100, 2);    // 10 from the entry of 1
  SetPlanet(m, 32, 1990, 300, 2);   // 5 from the exit of 3
  SetPlanet(m, 33, 1520, 1500, 2);  // 15 from the exit of 4
  SetPlanet(m, 34, 640, 600, 4);    // another owner's base near the exit of 1
  SetPlanet(m, 35, 630, 600, 11);   // 30 from the exit of 1, for owner 11, the highest
}

struct DragCase {
  int slot;
  int16_t owner, x, y;   // position as the host's movement left it
  int16_t status, link;  // pair in the status file
  int planet;            // planet whose position it takes; 0 stays put
  const char* outcome;   // "moved", "stuck" or nullptr (not a drag ship)
};

const DragCase kCases[] = {
    {1, 2, 612, 608, 66, 1, 30, "moved"},    // 12 and 8 off the exit of 1
    {2, 2, 586, 600, 66, 1, 30, "moved"},    // 14 and 0
    {3, 2, 614, 604, 66, 1, 0, "stuck"},     // 14 and 4
    {4, 2, 610, 589, 66, 1, 0, "stuck"},     // 10 and 11
    {5, 2, 615, 600, 66, 1, 0, "stuck"},     // 15 and 0
    {6, 2, 105, 100, 66, -1, 31, "moved"},   // stood at the exit: measured at the entry
    {7, 2, 600, 600, 66, -1, 0, "stuck"},    // still at the exit of 1
    {8, 2, 5, 300, 66, 3, 32, "moved"},      // across the map edge from (1995, 300)
    {9, 2, 1500, 1500, 66, 4, 33, "moved"},  // never moved, but the exit is 5 away
    {10, 2, 600, 600, 66, 1, 30, "moved"},   // two ships to one planet
    {11, 2, 0, 0, 66, 0, 0, "stuck"},        // link 0 names no wormhole
    // Links beyond the list; the ships stand where an unused (zero) table
    // entry would put the far end.
    {12, 2, 0, 0, 66, 5, 0, "stuck"},
    {13, 2, 3, 4, 66, -5, 0, "stuck"},
    {14, 9, 600, 600, 66, 1, 0, "moved"},  // owner without any starbase: stays put
    {15, 2, 600, 600, 84, 1, 0, nullptr},  // conventional travel: not dragged
    {16, 2, 600, 600, -1, 1, 0, nullptr},
    {17, 2, 600, 600, -2, 0, 0, nullptr},
    {18, 2, 600, 600, 0, 1, 0, nullptr},
    {19, 4, 601, 600, 66, 1, 34, "moved"},   // goes to its own owner's base
    {20, 11, 600, 600, 66, 1, 35, "moved"},  // so does owner 11's, beyond owner 2's
};

TEST(AfterMovement, ArrivalRadiusFarEndAndTarget) {
  MatchFiles m = NewMatch();
  m.wormhole_txt = TurnList();
  SetBases(m);
  std::map<int, std::pair<int16_t, int16_t>> pairs;
  for (const DragCase& c : kCases) {
    SetShip(m, c.slot,
            {.owner = c.owner, .fc = "WRT", .x = c.x, .y = c.y, .dx = 7, .dy = -7, .hull = 2});
    pairs[c.slot] = {c.status, c.link};
  }
  m.status = BuildStatus(pairs);
  TempMatch dir(m);
  PhaseRun run = RunPhase(dir.path, "/a");
  ASSERT_EQ(run.process.exit_code, 0) << run.process.output;

  std::vector<std::string> expected_lines;
  Bytes expected_hst = m.ship_hst;
  for (const DragCase& c : kCases) {
    if (c.outcome == nullptr) continue;
    std::string n = std::to_string(c.slot);
    if (std::string(c.outcome) == "moved")
      expected_lines.push_back("Ship " + n + " dragged to base " + std::to_string(c.planet) +
                               " after Wormhole travel.");
    else expected_lines.push_back("Ship " + n + " didn't arrive at wormhole exit.");
    if (c.planet != 0) {
      size_t at = 2 + 107 * static_cast<size_t>(c.slot - 1);
      PutLe16(expected_hst, at + 13, Le16(m.xyplan, 6 * (c.planet - 1)));
      PutLe16(expected_hst, at + 15, Le16(m.xyplan, 6 * (c.planet - 1) + 2));
    }
  }
  EXPECT_EQ(LinesStartingWith(run.log, "Ship "), expected_lines);
  Bytes hst = ReadBytes(dir.path + "Ship.Hst");
  EXPECT_EQ(hst, expected_hst);
  for (const DragCase& c : kCases) {
    ShipSpec s = GetShip(hst, c.slot);
    if (c.planet == 0) {
      EXPECT_EQ(s.x, c.x) << "ship " << c.slot;
      EXPECT_EQ(s.y, c.y) << "ship " << c.slot;
    }
    EXPECT_EQ(s.fc, "WRT") << "ship " << c.slot;
    EXPECT_EQ(s.dx, 7) << "ship " << c.slot;
  }
  EXPECT_EQ(GetShip(hst, 1).x, 620);
  EXPECT_EQ(GetShip(hst, 10).x, 620);
  EXPECT_EQ(GetShip(hst, 8).x, 1990);

  // The new statuses reach the report: the log line of each race.
  EXPECT_EQ(LinesStartingWith(run.log, "Race "),
            (std::vector<std::string>{
                "Race 2: 1 moved, 2 moved, 3 got stuck, 4 got stuck, 5 got stuck, 6 moved, "
                "7 got stuck, 8 moved, 9 moved, 10 moved, 11 got stuck, 12 got stuck, "
                "13 got stuck, 15 flew, 16 misses, 17 cheats.",
                "Race 4: 19 moved.", "Race 9: 14 moved.", "Race 11: 20 moved."}));
  EXPECT_FALSE(FileExists(dir.path + "Riftlane.Sta"));
}

TEST(AfterMovement, NoDragShipChangesNothingAndStillErasesTheStatusFile) {
  for (bool with_status : {true, false}) {
    MatchFiles m = NewMatch();
    m.wormhole_txt = TurnList();
    SetBases(m);
    SetShip(m, 1, {.owner = 2, .fc = "WRT", .x = 600, .y = 600});
    if (with_status) m.status = BuildStatus({{1, {84, 1}}});
    TempMatch dir(m);
    PhaseRun run = RunPhase(dir.path, "/a");
    ASSERT_EQ(run.process.exit_code, 0) << run.process.output;
    EXPECT_TRUE(LinesStartingWith(run.log, "Ship ").empty());
    EXPECT_TRUE(LinesStartingWith(run.log, "Race ").empty());
    EXPECT_EQ(ReadBytes(dir.path + "Ship.Hst"), m.ship_hst);
    EXPECT_FALSE(FileExists(dir.path + "Riftlane.Sta")) << with_status;
    EXPECT_TRUE(ReadMessages(dir.path).empty());
    EXPECT_EQ(ReadBytes(dir.path + "MessPnt.Ext"), (Bytes{0, 0}));
  }
}

}  // namespace
