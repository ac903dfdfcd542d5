// A ship's outcome and the facts behind it at each moment of a turn of the
// example match: no moment shows another turn's outcome, and once the host
// has moved the ships no fact is worked out from where they stand now.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "example_match.h"
#include "host_movement.h"
#include "host_orders.h"
#include "support/json_reader.h"
#include "support/match_builder.h"
#include "support/phase_run.h"
#include "support/process_runner.h"

namespace {

const Json* ShipOf(const Json& doc, int ship) {
  for (const Json& s : doc["ships"].items)
    if (s["ship"].number == ship) return &s;
  return nullptr;
}

}  // namespace

// Ship 150 of race 4 asks to travel with its waypoint 6.71 from the exit of
// wormhole 3; the host then moves it onto its waypoint, 70.71 from where it
// stood, so offsets applied again would put the waypoint 70.71 away.
TEST(ShowMoments, EachMomentShowsItsOwnOutcomeAndFacts) {
  TempMatch match;
  const std::string& dir = match.path;
  ASSERT_TRUE(WriteExampleMatch(dir));
  auto phase = [&](const char* option) {
    ASSERT_EQ(RunPhase(dir, option).process.exit_code, 0) << option;
  };
  struct Moment {
    const char* name;
    std::function<void()> step;
    const char* turn;
    const char* outcome;  // of ship 150
    const char* from;     // its decision's source, "" for none
    double distance;      // the nearest end's distance its decision gives, -1 for none
    bool stale_status;
  };
  const Moment moments[] = {
      {"before /s", [] {}, "before /s", "not checked yet (Riftlane /b decides)", "", -1, false},
      {"after /s", [&] { phase("/s"); }, "after /s", "not checked yet (Riftlane /b decides)",
       "the travel rules", 6.71, false},
      {"after /b",
       [&] {
         ASSERT_TRUE(ApplyOrdersLikeHost(dir));
         phase("/b");
       },
       "after /b", "refused: waypoint not at a wormhole end", "the travel rules", 6.71, false},
      // Once the host has moved the ships, the check's record: the facts as
      // /b saw them.
      {"after the movement", [&] { ASSERT_TRUE(MoveShipsLikeHost(dir)); }, "after /b",
       "refused: waypoint not at a wormhole end", "Riftlane.Chk", 6.71, false},
      {"after /a", [&] { phase("/a"); }, "after /a", "refused: waypoint not at a wormhole end",
       "Riftlane.Chk", 6.71, false},
      // A new turn: what /b will decide on the ship where it stands now.
      {"the next turn's /s", [&] { phase("/s"); }, "after /s",
       "not checked yet (Riftlane /b decides)", "the travel rules", 240.42, false},
      {"a /b, then /s again without /a",
       [&] {
         phase("/b");
         phase("/s");
       },
       "after /s", "not checked yet (Riftlane /b decides)", "the travel rules", 240.42, true},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.name);
    m.step();
    FinishedProgram r = RunProgram(ShowBinaryPath(), {"--json", dir, "ships"});
    Json doc;
    ASSERT_TRUE(ParseJson(r.out, doc)) << r.out;
    EXPECT_EQ(doc["state"]["turn"].text, m.turn);
    EXPECT_EQ(doc["state"]["status_from_earlier_turn"].boolean, m.stale_status);
    const Json* ship = ShipOf(doc, 150);
    ASSERT_NE(ship, nullptr) << r.out;
    EXPECT_EQ((*ship)["outcome"].text, m.outcome);
    const Json& decision = (*ship)["decision"];
    EXPECT_EQ(decision.kind == Json::NUL ? "" : decision["from"].text, m.from);
    if (decision.kind == Json::OBJECT && decision["nearest_end"].kind == Json::OBJECT)
      EXPECT_NEAR(decision["nearest_end"]["distance"].number, m.distance, 0.005);
    else EXPECT_EQ(m.distance, -1);
    // The moved ship's waypoint offsets never reach the words.
    FinishedProgram text = RunProgram(ShowBinaryPath(), {dir, "ships"});
    EXPECT_EQ(text.out.find("70.71"), std::string::npos) << text.out;
  }
}
