// The before-movement check (/b) run through the binary: which travel
// requests pass, the log lines, the friendly codes written to Ship.Hst and
// the pairs written to Riftlane.Sta.
#include <gtest/gtest.h>

#include <map>

#include "support/match_builder.h"
#include "support/phase_run.h"

namespace {

// This turn's list: 1 (100,100)->(300,300), 2 (500,500)->(900,900),
// 3 (1200,1200)->(1500,1500).
std::vector<std::string> TurnList() {
  // A wormhole's number is its place in this list, counted from 1. The expected links use it with
  // a sign: 2 for a ship at the entry of 2, -3 for one at the exit of 3.
  return {WormholeLine(100, 100, 300, 300, 0, 0), WormholeLine(500, 500, 900, 900, 0, 0),
          WormholeLine(1200, 1200, 1500, 1500, 0, 0)};
}

// A starbase to place: SetPlanet gives the planet both its position and its base's owner.
struct Base {
  int planet;
  int16_t x, y, owner;
};

// One ship with its state before and after the check. Pairs hold the status first and the link
// second. A granted WRT gives status 84 and a granted WTB 66, a missed wormhole gives -1 and a
// missing base -2.
struct ShipCase {
  int slot;
  ShipSpec ship;
  // Used only when the run starts with a status file; without one this pair never reaches the
  // disk.
  std::pair<int16_t, int16_t> seeded;  // pair in the status file before the run
  std::string fc_after;
  std::pair<int16_t, int16_t> pair_after;
};

// One match for one run of the binary. Ships in the same case share the bases and are checked in
// slot order.
struct Case {
  const char* name;
  std::vector<ShipCase> ships;
  std::vector<Base> bases;
  // Compared as a whole and in order, so an extra line fails the case too; an empty list demands
  // that no ship is mentioned.
  std::vector<std::string> lines;  // the log lines beginning with "Ship "
};

void RunCase(const Case& c, bool with_status_file) {
  MatchFiles m = NewMatch();
  m.wormhole_txt = TurnList();
  std::map<int, std::pair<int16_t, int16_t>> seeded, after;
  for (const ShipCase& s : c.ships) {
    SetShip(m, s.slot, s.ship);
    seeded[s.slot] = s.seeded;
    after[s.slot] = s.pair_after;
  }
  for (const Base& b : c.bases) SetPlanet(m, b.planet, b.x, b.y, b.owner);
  // Leaving m.status unset makes the match start without Riftlane.Sta, so the program has to
  // create it.
  if (with_status_file) m.status = BuildStatus(seeded);
  TempMatch dir(m);
  PhaseRun run = RunPhase(dir.path, "/b");
  // A failed ASSERT leaves only this function, so the caller's loop still goes on to the next
  // case.
  ASSERT_EQ(run.process.exit_code, 0) << c.name << "\n" << run.process.output;
  EXPECT_EQ(LinesStartingWith(run.log, "Ship "), c.lines) << c.name;
  EXPECT_EQ(CountLine(run.log, "Status file not found. Creating it."), with_status_file ? 0 : 1)
      << c.name;
  // Only the friendly codes change in Ship.Hst.
  Bytes expected_hst = m.ship_hst;
  // Ship records are 107 bytes long behind a 2-byte header, with the friendly code at offset 4.
  // For slot 4 the code lies at bytes 327 to 329.
  for (const ShipCase& s : c.ships)
    for (int i = 0; i < 3; i++)
      expected_hst.at(2 + 107 * (s.slot - 1) + 4 + i) = static_cast<uint8_t>(s.fc_after.at(i));
  Bytes hst = ReadBytes(dir.path + "Ship.Hst");
  EXPECT_EQ(hst, expected_hst) << c.name;
  // Already covered by the comparison above, but a failure here shows the code itself instead of a
  // dump of bytes.
  for (const ShipCase& s : c.ships) EXPECT_EQ(GetShip(hst, s.slot).fc, s.fc_after) << c.name;
  // The status file holds exactly the pairs, the untouched ones as seeded.
  Bytes status = ReadBytes(dir.path + "Riftlane.Sta");
  EXPECT_EQ(status, BuildStatus(after)) << c.name;
  // Names the ship whose pair is wrong, which the comparison of whole files can't do.
  for (const ShipCase& s : c.ships)
    EXPECT_EQ(StatusPair(status, s.slot), s.pair_after) << c.name << " ship " << s.slot;
}

// What counts is the waypoint, not the position: a ship at (480,500) with dx 20 is at the entry of
// 2, (500,500). The base is then looked for around the other end, (900,900), where one at
// (950,900) is 50 away. A ship at an exit is sent the other way, so at the exit of 3 base 61, 30
// from the entry, is found and base 62, only 10 from the ship's waypoint, is not.
TEST(BeforeMovement, WorkedCases) {
  // Any granted request leaves the code WRT, even if it was WTB, and any refused one leaves WTN. A
  // miss keeps the old link, as in {0, 7} to {-1, 7}, while a missing base clears it, as in {0, 9}
  // to {-2, 0}. The limit is tested on the exact distance: 81 and 8 off is about 81.4, logged as
  // 81. An owner without bases gets base 0 at distance 3000. Cases with all ship fields listed
  // give owner, code, x, y, dx, dy and hull in that order.
  const Case cases[] = {
      {"WRT on the entry of 2, base 50 from its exit",
       {{4, {.owner = 2, .fc = "WRT", .x = 480, .y = 500, .dx = 20}, {0, 0}, "WRT", {84, 2}}},
       {{40, 950, 900, 2}},
       {"Ship 4 at wormhole 2 finds base 40 at distance 50.",
        "Ship 4 of player 2 will travel WH using FC WRT."}},
      {"WTB on the exit of 3, base searched from the entry",
       {{9, {.owner = 5, .fc = "WTB", .x = 1500, .y = 1490, .dy = 10}, {0, 0}, "WRT", {66, -3}}},
       {{61, 1230, 1200, 5}, {62, 1510, 1500, 5}},
       {"Ship 9 at wormhole -3 finds base 61 at distance 30.",
        "Ship 9 of player 5 will travel WH using FC WTB."}},
      {"1 unit off an end along one axis passes",
       {{3, {.owner = 1, .fc = "WRT", .x = 301, .y = 300}, {0, 0}, "WRT", {84, -1}}},
       {{10, 100, 160, 1}},
       {"Ship 3 at wormhole -1 finds base 10 at distance 60.",
        "Ship 3 of player 1 will travel WH using FC WRT."}},
      {"1 unit off along both axes misses, link kept",
       {{3, {.owner = 1, .fc = "WTB", .x = 301, .y = 301}, {0, 7}, "WTN", {-1, 7}}},
       {{10, 100, 160, 1}},
       {"Ship 3 of player 1 misses a wormhole."}},
      {"no end anywhere near misses",
       {{3, {.owner = 1, .fc = "WRT", .x = 700, .y = 700}, {84, 2}, "WTN", {-1, 2}}},
       {{10, 100, 160, 1}},
       {"Ship 3 of player 1 misses a wormhole."}},
      {"base 80 away is near",
       {{3, {.owner = 1, .fc = "WTB", .x = 500, .y = 500}, {0, 0}, "WRT", {66, 2}}},
       {{10, 980, 900, 1}},
       {"Ship 3 at wormhole 2 finds base 10 at distance 80.",
        "Ship 3 of player 1 will travel WH using FC WTB."}},
      {"base 82 away is not",
       {{3, {.owner = 1, .fc = "WTB", .x = 500, .y = 500}, {0, 9}, "WTN", {-2, 0}}},
       {{10, 900, 982, 1}},
       {"Ship 3 at wormhole 2 finds base 10 at distance 82.",
        "Ship 3 of player 1 tries WH travel without base."}},
      {"base 81 and 8 away is logged as 81 and refused",
       {{3, {.owner = 1, .fc = "WRT", .x = 500, .y = 500}, {0, 0}, "WTN", {-2, 0}}},
       {{10, 981, 908, 1}},
       {"Ship 3 at wormhole 2 finds base 10 at distance 81.",
        "Ship 3 of player 1 tries WH travel without base."}},
      {"owner without any starbase",
       {{3, {.owner = 7, .fc = "WRT", .x = 500, .y = 500}, {0, 0}, "WTN", {-2, 0}}},
       {{10, 905, 900, 1}},
       {"Ship 3 at wormhole 2 finds base 0 at distance 3000.",
        "Ship 3 of player 7 tries WH travel without base."}},
      {"only the owner's bases count",
       {{3, {.owner = 1, .fc = "WRT", .x = 500, .y = 500}, {0, 0}, "WRT", {84, 2}}},
       {{10, 901, 900, 2}, {11, 910, 900, 1}},
       {"Ship 3 at wormhole 2 finds base 11 at distance 10.",
        "Ship 3 of player 1 will travel WH using FC WRT."}},
      // Ships of two owners at one waypoint; each owner's base is looked
      // for on its own, owner 11 the highest, and found again for a second
      // ship of the same owner. Planet 12 at the corner puts the bases' map
      // cells at 0 to 2000.
      {"two owners at one waypoint, the first of owner 2",
       {{3, {2, "WRT", 500, 500, 0, 0, 1}, {0, 0}, "WRT", {84, 2}},
        {4, {11, "WRT", 500, 500, 0, 0, 1}, {0, 0}, "WRT", {84, 2}},
        {5, {2, "WTB", 500, 500, 0, 0, 1}, {0, 0}, "WRT", {66, 2}}},
       {{10, 905, 901, 2}, {11, 920, 900, 11}, {12, 0, 0, 9}},
       {"Ship 3 at wormhole 2 finds base 10 at distance 5.",
        "Ship 3 of player 2 will travel WH using FC WRT.",
        "Ship 4 at wormhole 2 finds base 11 at distance 20.",
        "Ship 4 of player 11 will travel WH using FC WRT.",
        "Ship 5 at wormhole 2 finds base 10 at distance 5.",
        "Ship 5 of player 2 will travel WH using FC WTB."}},
      {"two owners at one waypoint, the first of owner 11",
       {{3, {11, "WTB", 500, 500, 0, 0, 1}, {0, 0}, "WRT", {66, 2}},
        {4, {2, "WTB", 500, 500, 0, 0, 1}, {0, 0}, "WRT", {66, 2}}},
       {{10, 905, 900, 11}, {11, 920, 900, 2}, {12, 0, 0, 9}},
       {"Ship 3 at wormhole 2 finds base 10 at distance 5.",
        "Ship 3 of player 11 will travel WH using FC WTB.",
        "Ship 4 at wormhole 2 finds base 11 at distance 20.",
        "Ship 4 of player 2 will travel WH using FC WTB."}},
      // Ships in slots one after the other, each with the code the check
      // gave the ship before it, which asked for something else.
      {"a granted drag, then a ship with the code the drag was given",
       {{3, {.owner = 1, .fc = "WTB", .x = 500, .y = 500}, {0, 0}, "WRT", {66, 2}},
        {4, {.owner = 1, .fc = "WRT", .x = 500, .y = 500}, {0, 0}, "WRT", {84, 2}}},
       {{10, 980, 900, 1}},
       {"Ship 3 at wormhole 2 finds base 10 at distance 80.",
        "Ship 3 of player 1 will travel WH using FC WTB.",
        "Ship 4 at wormhole 2 finds base 10 at distance 80.",
        "Ship 4 of player 1 will travel WH using FC WRT."}},
      {"a refused request, then a ship with the code the refusal was given",
       {{3, {.owner = 7, .fc = "WRT", .x = 500, .y = 500}, {0, 0}, "WTN", {-2, 0}},
        {4, {.owner = 7, .fc = "WTN", .x = 500, .y = 500}, {5, 9}, "WTN", {5, 9}}},
       {{10, 905, 900, 1}},
       {"Ship 3 at wormhole 2 finds base 0 at distance 3000.",
        "Ship 3 of player 7 tries WH travel without base."}},
      {"other codes are not touched",
       {{20, {.owner = 1, .fc = "WRS", .x = 100, .y = 100}, {5, 9}, "WRS", {5, 9}},
        {21, {.owner = 1, .fc = "wrt", .x = 100, .y = 100}, {-3, 4}, "wrt", {-3, 4}},
        {22, {.owner = 1, .fc = "WTN", .x = 100, .y = 100}, {32767, -2}, "WTN", {32767, -2}},
        {23, {.owner = 1, .fc = "wtb", .x = 100, .y = 100}, {66, 1}, "wtb", {66, 1}}},
       {{10, 300, 310, 1}},
       {}},
  };
  // All of these start from a status file, so the seeded pairs show which values the check keeps
  // and which it replaces.
  for (const Case& c : cases) RunCase(c, true);
}

// One run with each outcome: ship 2 is granted, ship 5 misses, ship 8 is refused because its base
// is 100 from the exit of 3, and ship 9 asks for nothing. Its pair {0, 0} shows that a new status
// file holds zeros for ships the check doesn't touch, and ship 5 keeps link 0 for the same reason.
TEST(BeforeMovement, SeveralShipsInSlotOrderAndANewStatusFile) {
  Case c{
      "mixed",
      {{2, {.owner = 1, .fc = "WTB", .x = 100, .y = 100}, {0, 0}, "WRT", {66, 1}},
       {5, {.owner = 2, .fc = "WRT", .x = 0, .y = 0}, {0, 0}, "WTN", {-1, 0}},
       {8, {.owner = 2, .fc = "WTB", .x = 1200, .y = 1200}, {0, 0}, "WTN", {-2, 0}},
       {9, {.owner = 3, .fc = "WRS", .x = 1200, .y = 1200, .hull = 3}, {0, 0}, "WRS", {0, 0}}},
      {{10, 300, 310, 1}, {11, 1500, 1600, 2}},
      {"Ship 2 at wormhole 1 finds base 10 at distance 10.",
       "Ship 2 of player 1 will travel WH using FC WTB.", "Ship 5 of player 2 misses a wormhole.",
       "Ship 8 at wormhole 3 finds base 11 at distance 100.",
       "Ship 8 of player 2 tries WH travel without base."}};
  // False leaves out the status file, and RunCase then expects the line about creating it exactly
  // once.
  RunCase(c, false);
}

}  // namespace
