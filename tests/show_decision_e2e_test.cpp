// What riftlane-show says /b will decide, ship by ship, against what /b then
// decides: each outcome at the limit of the rule that decides it, and a
// generated match of many ships, in text and JSON.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "support/json_reader.h"
#include "support/match_builder.h"
#include "support/phase_run.h"
#include "support/process_runner.h"

namespace {

struct Prediction {
  std::string state, words;
};

// The decisions riftlane-show gives, by ship, with its text output.
std::map<int, Prediction> Predictions(const std::string& dir, std::string& text) {
  FinishedProgram shown = RunProgram(ShowBinaryPath(), {dir, "ships"});
  EXPECT_EQ(shown.exit_code, 0) << shown.err;
  text = shown.out;
  FinishedProgram json = RunProgram(ShowBinaryPath(), {"--json", dir, "ships"});
  Json doc;
  EXPECT_TRUE(ParseJson(json.out, doc)) << json.out;
  std::map<int, Prediction> found;
  if (doc.kind != Json::OBJECT) return found;
  for (const Json& ship : doc["ships"].items) {
    const Json& d = ship["decision"];
    if (d.kind == Json::NUL) continue;
    EXPECT_TRUE(d["predicted"].boolean);
    found[static_cast<int>(ship["ship"].number)] = {d["state"].text, d["words"].text};
  }
  return found;
}

// Each case one ship of its own race, so bases of one case serve no other.
struct Case {
  const char* name;
  int ship, race;
  int16_t x, y, dx, dy;
  std::string words;  // the decision as the viewer words it
};

}  // namespace

TEST(ShowDecision, EachRuleAtItsLimitIsPredictedAsBDecides) {
  MatchFiles m = NewMatch();
  // Wormhole 1: entry (100, 100), exit (500, 500); wormholes 2 and 3 have
  // their entries 1 above and 1 below (1000, 1001), exits far apart.
  m.wormhole_txt = std::vector<std::string>{WormholeLine(100, 100, 500, 500),
                                            WormholeLine(1000, 1000, 1500, 300),
                                            WormholeLine(1000, 1002, 300, 1500)};
  SetPlanet(m, 10, 581, 500, 1);   // race 1: 81 from the exit of wormhole 1
  SetPlanet(m, 11, 582, 500, 2);   // race 2: 82 from it
  SetPlanet(m, 12, 1500, 340, 4);  // race 4: 40 from the exit of wormhole 2
  SetPlanet(m, 13, 340, 1500, 5);  // race 5: 40 from the exit of wormhole 3
  SetPlanet(m, 14, 1500, 360, 5);  // race 5 also 60 from wormhole 2's
  const std::string granted = "will be granted: conventional wormhole travel";
  const Case cases[] = {
      {"base at 81", 1, 1, 90, 100, 10, 0,
       granted + "; planet 10 of race 1 is 81 from the far end of wormhole 1"},
      {"base at 82", 2, 2, 90, 100, 10, 0,
       "will be refused: no starbase of race 2 within 81 of the far end of wormhole 1; nearest "
       "is planet 11 at 82"},
      {"waypoint 1 off the end", 3, 1, 90, 100, 11, 0,
       granted + "; planet 10 of race 1 is 81 from the far end of wormhole 1"},
      {"waypoint 1 off on both axes", 4, 1, 90, 100, 11, 1,
       "will be refused: waypoint not at a wormhole end; nearest is the entry of wormhole 1 at "
       "1.41"},
      {"no base of the owner", 5, 3, 90, 100, 10, 0,
       "will be refused: no starbase of race 3 within 81 of the far end of wormhole 1; race 3 "
       "has no starbase"},
      // Two ends at one distance: the rule takes the first, wormhole 2.
      {"two ends at one distance, base at the first", 6, 4, 1000, 1000, 0, 1,
       granted + "; planet 12 of race 4 is 40 from the far end of wormhole 2"},
      {"two ends at one distance, nearer base at the second", 7, 5, 1000, 1000, 0, 1,
       granted + "; planet 14 of race 5 is 60 from the far end of wormhole 2"},
  };
  for (const Case& c : cases) {
    ShipSpec ship;
    ship.owner = static_cast<int16_t>(c.race);
    ship.fc = "WRT";
    ship.x = c.x;
    ship.y = c.y;
    ship.dx = c.dx;
    ship.dy = c.dy;
    SetShip(m, c.ship, ship);
  }
  TempMatch match(m);
  std::string text;
  std::map<int, Prediction> predicted = Predictions(match.path, text);
  PhaseRun run = RunPhase(match.path, "/b");
  ASSERT_EQ(run.process.exit_code, 0) << run.process.output;
  Bytes status = ReadBytes(match.path + "Riftlane.Sta");
  ASSERT_EQ(status.size(), kStatusFileSize);
  std::map<int16_t, std::string> state_names = {
      {84, "granted: conventional wormhole travel"},
      {-1, "refused: waypoint not at a wormhole end"},
      {-2, "refused: no starbase of its owner within 81 of the far end"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(predicted.count(c.ship));
    EXPECT_EQ(predicted[c.ship].words, c.words);
    EXPECT_NE(text.find("        " + c.words + "\n"), std::string::npos) << text;
    EXPECT_EQ(predicted[c.ship].state, state_names[StatusPair(status, c.ship).first]);
  }
  // The wormhole /b took for the two ends at one distance.
  EXPECT_EQ(LinesStartingWith(run.log, "Ship 7 at wormhole ").at(0),
            "Ship 7 at wormhole 2 finds base 14 at distance 60.");

  // After /b, the same decisions, now as made.
  std::map<int, Prediction> decided;
  FinishedProgram json = RunProgram(ShowBinaryPath(), {"--json", match.path, "ships"});
  Json doc;
  ASSERT_TRUE(ParseJson(json.out, doc)) << json.out;
  for (const Json& ship : doc["ships"].items) {
    int k = static_cast<int>(ship["ship"].number);
    EXPECT_FALSE(ship["decision"]["predicted"].boolean) << k;
    EXPECT_EQ("will be " + ship["decision"]["words"].text, predicted[k].words) << k;
  }
}

// A generated match: many ships at, near and beside the ends of many
// wormholes, bases of many races scattered; the viewer's prediction is /b's
// decision for every ship.
TEST(ShowDecision, GeneratedMatchesArePredictedShipByShip) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    auto pick = [&](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(random);
    };
    MatchFiles m = NewMatch();
    std::vector<std::string> lines;
    std::vector<std::pair<int, int>> ends;
    for (int w = 0; w < 60; w++) {
      int ex = pick(1, 2000), ey = pick(1, 2000), xx = pick(1, 2000), xy = pick(1, 2000);
      lines.push_back(WormholeLine(ex, ey, xx, xy));
      ends.push_back({ex, ey});
      ends.push_back({xx, xy});
    }
    m.wormhole_txt = lines;
    for (int k = 1; k <= 300; k++)
      SetPlanet(m, k, static_cast<int16_t>(pick(1, 2000)), static_cast<int16_t>(pick(1, 2000)),
                static_cast<int16_t>(pick(0, 11)));
    for (int k = 1; k <= 400; k++) {
      ShipSpec ship;
      ship.owner = static_cast<int16_t>(pick(1, 11));
      ship.fc = pick(0, 1) ? "WRT" : "WTB";
      auto [x, y] = ends[static_cast<size_t>(pick(0, static_cast<int>(ends.size()) - 1))];
      ship.x = static_cast<int16_t>(x - pick(-50, 50));
      ship.y = static_cast<int16_t>(y - pick(-50, 50));
      ship.dx = static_cast<int16_t>(x - ship.x + pick(-2, 2) * pick(0, 1));
      ship.dy = static_cast<int16_t>(y - ship.y + pick(-1, 1) * pick(0, 1));
      SetShip(m, k, ship);
    }
    TempMatch match(m);
    std::string text;
    std::map<int, Prediction> predicted = Predictions(match.path, text);
    ASSERT_EQ(predicted.size(), 400u);
    PhaseRun run = RunPhase(match.path, "/b");
    ASSERT_EQ(run.process.exit_code, 0) << run.process.output;
    Bytes status = ReadBytes(match.path + "Riftlane.Sta");
    ASSERT_EQ(status.size(), kStatusFileSize);
    std::map<std::string, int> seen;
    for (auto& [k, p] : predicted) {
      int16_t decided = StatusPair(status, k).first;
      seen[p.state]++;
      const char* expected = decided == 84   ? "granted: conventional wormhole travel"
                             : decided == 66 ? "granted: travels, then moved onto its owner's "
                                               "nearest starbase"
                             : decided == -1 ? "refused: waypoint not at a wormhole end"
                                             : "refused: no starbase of its owner within 81 of "
                                               "the far end";
      EXPECT_EQ(p.state, expected) << "ship " << k;
    }
    // Every outcome occurs, so the comparison covers each rule.
    EXPECT_EQ(seen.size(), 4u);
  }
}
