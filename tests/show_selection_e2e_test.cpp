// Why riftlane-show says each wormhole was chosen by /s, and which wanted
// ones it left out: before /s as what /s will want, after it as the log's
// /s lines and the selection's rules give it.
#include <gtest/gtest.h>

#include "support/json_reader.h"
#include "support/match_builder.h"
#include "support/phase_run.h"
#include "support/process_runner.h"

namespace {

ShipSpec Asking(const char* fc, int16_t x, int16_t y, int16_t to_x, int16_t to_y,
                int16_t hull = 1) {
  ShipSpec ship;
  ship.owner = 1;
  ship.fc = fc;
  ship.x = x;
  ship.y = y;
  ship.dx = static_cast<int16_t>(to_x - x);
  ship.dy = static_cast<int16_t>(to_y - y);
  ship.hull = hull;
  return ship;
}

Json ShowJson(const std::string& dir) {
  FinishedProgram r = RunProgram(ShowBinaryPath(), {"--json", dir, "wormholes"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  Json doc;
  EXPECT_TRUE(ParseJson(r.out, doc)) << r.out;
  return doc;
}

std::vector<int> Numbers(const Json& array) {
  std::vector<int> numbers;
  for (const Json& n : array.items) numbers.push_back(static_cast<int>(n.number));
  return numbers;
}

}  // namespace

TEST(ShowSelection, EachWormholeWithItsReasonAndShips) {
  MatchFiles m = NewMatch();
  m.wormhole_ori = std::vector<std::string>{
      WormholeLine(100, 100, 900, 900),    // 1: travel, ships 1 and 4
      WormholeLine(300, 300, 1200, 300),   // 2: scan, ship 2 at 100
      WormholeLine(1500, 1500, 700, 700),  // 3: Bohemian scan, ship 3 at 50
      WormholeLine(1900, 100, 1900, 900),  // 4: wanted by nobody
  };
  SetShip(m, 1, Asking("WRT", 90, 90, 100, 100));
  SetShip(m, 2, Asking("WRS", 300, 500, 300, 400));
  SetShip(m, 3, Asking("WRS", 1500, 1600, 1500, 1550, kBohemianHull));
  SetShip(m, 4, Asking("WTB", 110, 110, 100, 100));
  TempMatch match(m);

  struct Expected {
    int original;
    const char* wanted_for;
    std::vector<int> ships;
    const char* line;  // in the text
  };
  const Expected expected[] = {
      {1, "travel", {1, 4}, "wormhole 1 of Wormhole.Ori, for travel: ships 1, 4"},
      {2, "scan", {2}, "wormhole 2 of Wormhole.Ori, for scan (the nearest ship at 101): ship 2"},
      {3,
       "Bohemian scan",
       {3},
       "wormhole 3 of Wormhole.Ori, for Bohemian scan (the nearest ship at 51): ship 3"},
  };
  for (const char* when : {"before /s", "after /s"}) {
    SCOPED_TRACE(when);
    if (std::string(when) == "after /s") {
      PhaseRun run = RunPhase(match.path, "/s");
      ASSERT_EQ(run.process.exit_code, 0) << run.process.output;
    }
    bool before = std::string(when) == "before /s";
    Json doc = ShowJson(match.path);
    const Json& section = doc["wormholes"];
    const Json& listed = before ? section["will_want"] : section["wormholes"];
    ASSERT_EQ(listed.items.size(), 3u);
    EXPECT_EQ(section["reasons_from"].text, before ? "the selection rules" : "Riftlane.Log");
    FinishedProgram text = RunProgram(ShowBinaryPath(), {match.path, "wormholes"});
    for (size_t i = 0; i < 3; i++) {
      EXPECT_EQ(listed.items[i]["original"].number, expected[i].original) << i;
      EXPECT_EQ(listed.items[i]["wanted_for"].text, expected[i].wanted_for) << i;
      EXPECT_EQ(Numbers(listed.items[i]["wanted_by"]), expected[i].ships) << i;
      EXPECT_NE(text.out.find(expected[i].line), std::string::npos) << text.out;
    }
    EXPECT_TRUE(section["left_out"].items.empty());
    EXPECT_EQ(section["left_out_words"].kind, Json::NUL);
  }
}

// A ship that reaches both ends of one wormhole is named once for it: a
// travel ship at a wormhole whose ends lie together, a scan reaching both
// ends of another.
TEST(ShowSelection, AShipReachingBothEndsIsNamedOnce) {
  MatchFiles m = NewMatch();
  m.wormhole_ori = std::vector<std::string>{
      WormholeLine(400, 400, 400, 400),  // 1: travel, ship 1 on both ends
      WormholeLine(400, 600, 450, 600),  // 2: scan, ship 2 at 100 and 112
  };
  SetShip(m, 1, Asking("WRT", 390, 400, 400, 400));
  SetShip(m, 2, Asking("WRS", 400, 510, 400, 500));
  TempMatch match(m);
  Json doc = ShowJson(match.path);
  const Json& listed = doc["wormholes"]["will_want"];
  ASSERT_EQ(listed.items.size(), 2u);
  EXPECT_EQ(Numbers(listed.items[0]["wanted_by"]), std::vector<int>{1});
  EXPECT_EQ(Numbers(listed.items[1]["wanted_by"]), std::vector<int>{2});
}

// More than 99 wanted: the rest left out, named with the ships that wanted
// them and why there was no place.
TEST(ShowSelection, BeyondNinetyNineTheRestAreLeftOut) {
  MatchFiles m = NewMatch();
  std::vector<std::string> lines;
  for (int k = 1; k <= 101; k++) {
    int16_t x = static_cast<int16_t>(15 * k);
    lines.push_back(WormholeLine(x, 100, x, 900));
    SetShip(m, k, Asking("WRT", x, 90, x, 100));
  }
  m.wormhole_ori = lines;
  TempMatch match(m);
  const std::string words =
      "101 wanted for 99 places: 99 of 101 for travel, none for Bohemian scans, none for normal "
      "scans";
  Json before = ShowJson(match.path);
  EXPECT_EQ(before["wormholes"]["will_want"].items.size(), 101u);
  EXPECT_EQ(before["wormholes"]["left_out_words"].text,
            words + "; /s will draw the rest at random");

  PhaseRun run = RunPhase(match.path, "/s");
  ASSERT_EQ(run.process.exit_code, 0) << run.process.output;
  Json after = ShowJson(match.path);
  const Json& section = after["wormholes"];
  ASSERT_EQ(section["wormholes"].items.size(), 99u);
  ASSERT_EQ(section["left_out"].items.size(), 2u);
  EXPECT_EQ(section["left_out_words"].text,
            words + "; within a class short of places, a random draw chose");
  // Every wormhole of the full list once: chosen or left out, each with the
  // ship that asked for it (ship k waits at wormhole k).
  std::vector<int> seen(102, 0);
  for (const Json* list : {&section["wormholes"], &section["left_out"]})
    for (const Json& w : list->items) {
      int original = static_cast<int>(w["original"].number);
      ASSERT_GE(original, 1);
      seen[static_cast<size_t>(original)]++;
      EXPECT_EQ(Numbers(w["wanted_by"]), std::vector<int>{original});
    }
  EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), 1), 101);
  FinishedProgram text = RunProgram(ShowBinaryPath(), {match.path, "wormholes"});
  EXPECT_NE(text.out.find("Left out: " + words), std::string::npos) << text.out;
}
