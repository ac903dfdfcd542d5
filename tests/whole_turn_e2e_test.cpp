// Whole turns through the binary: /s, the host's movement (the stand-in of
// tools/host_movement.h), /b and /a as separate runs; and the phases run
// together in one call.
#include <gtest/gtest.h>

#include "host_movement.h"
#include "support/match_builder.h"
#include "support/phase_run.h"

namespace {

// Each test describes a match in memory, lets TempMatch lay it out in a directory, runs the
// program there through RunPhase and compares the files, log and messages left behind with exact
// expected contents. The first test runs the phases one by one; each run works on what the one
// before left in the directory, so its steps must keep their order. The other two tests share one
// input, TogetherMatch, and one set of results, ExpectTogetherOutcome, and differ in whether the
// selection runs too. Expected messages are put together from Header, Join and Padded.
const char* const kBanner =
    "This is Riftlane, Version 1.0 (December 1999) by the Riftlane authors.";

std::vector<std::string> Padded(std::vector<std::string> lines, bool closing = true) {
  if (closing) {
    lines.push_back("");
    lines.push_back("This document was produced panautomatic-");
    lines.push_back("ally. It is valid without electrature.");
  }
  lines.resize(19, "");
  return lines;
}

std::vector<std::string> Header(int race) {
  return {"(-d0000)<<< Worm Travel Event Report >>>", "FROM: Vored&Uzud Transport Systems Ltd.",
          "TO: " + std::to_string(race) + " (monthly review)", ""};
}

// The first list is taken by value, so the caller's own list stays as it was; an empty first list
// simply gives back the second.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(WholeTurn, SelectCheckHostMovementDrag) {
  MatchFiles m = NewMatch();
  m.wormhole_ori = std::vector<std::string>{
      WormholeLine(100, 100, 600, 600, 1, 0),      // ship 5 drags through it
      WormholeLine(1000, 1000, 1400, 1000, 2, 0),  // ship 6 has no base at its exit
      WormholeLine(300, 1500, 800, 1500, 3, 0),    // ship 8 travels conventionally
      WormholeLine(1700, 300, 1700, 800, 4, 0),    // scanned by ship 9
      WormholeLine(1200, 1700, 1300, 1900, 5, 0),  // wanted by nobody
  };
  // Position plus dx or dy is where a ship is heading: ship 5 goes from 90 + 10 to x 100, the
  // entrance of wormhole 1, and ship 6 from 990 + 10 to y 1000, the entrance of wormhole 2.
  SetShip(m, 5, {.owner = 2, .fc = "WTB", .x = 90, .y = 100, .dx = 10});
  SetShip(m, 6, {.owner = 3, .fc = "WTB", .x = 1000, .y = 990, .dy = 10});
  SetShip(m, 7, {.owner = 3, .fc = "WRT", .x = 480, .y = 500, .dx = 20});  // no wormhole there
  SetShip(m, 8, {.owner = 4, .fc = "WRT", .x = 300, .y = 1500});
  // From y 250 a move of 100 ends at 350, so the wormhole end at y 300 lies on the way, not at the
  // target.
  SetShip(m, 9, {.owner = 2, .fc = "WRS", .x = 1700, .y = 250, .dy = 100, .hull = 3});
  // The farther planet comes first: it is 640 - 600 = 40 from the exit, planet 31 only 10. Taking
  // the first suitable planet instead of the nearest would put ship 5 at x 640 and fail the check
  // on x 610.
  SetPlanet(m, 30, 640, 600, 2);
  SetPlanet(m, 31, 610, 600, 2);   // nearest to the exit of 1
  // The exit of wormhole 2 is (1400, 1000), so this planet is 1200 away in x and 800 in y. That is
  // why ship 6 ends up with WTN.
  SetPlanet(m, 40, 200, 1800, 3);  // far from every wormhole end
  // Only 20 from the exit of wormhole 3, and owned by the same race as ship 8. It gives a wrong
  // drag somewhere to go, so finding ship 8 still at x 800 at the end means something.
  SetPlanet(m, 50, 820, 1500, 4);
  TempMatch dir(m);

  PhaseRun s = RunPhase(dir.path, "/s");
  ASSERT_EQ(s.process.exit_code, 0) << s.process.output;
  EXPECT_EQ(
      ReadLines(dir.path + "Wormhole.Txt"),
      (std::vector<std::string>{
          WormholeLine(100, 100, 600, 600, 1, 0), WormholeLine(1000, 1000, 1400, 1000, 2, 0),
          WormholeLine(300, 1500, 800, 1500, 3, 0), WormholeLine(1700, 300, 1700, 800, 4, 0)}));
  // The whole file is compared byte for byte, so a selection that changed even one code or
  // position would fail here.
  EXPECT_EQ(ReadBytes(dir.path + "Ship.Hst"), m.ship_hst);

  PhaseRun b = RunPhase(dir.path, "/b");
  ASSERT_EQ(b.process.exit_code, 0) << b.process.output;
  Bytes after_check = ReadBytes(dir.path + "Ship.Hst");
  EXPECT_EQ(GetShip(after_check, 5).fc, "WRT");
  EXPECT_EQ(GetShip(after_check, 6).fc, "WTN");
  EXPECT_EQ(GetShip(after_check, 7).fc, "WTN");
  EXPECT_EQ(GetShip(after_check, 8).fc, "WRT");
  EXPECT_EQ(GetShip(after_check, 9).fc, "WRS");
  Bytes status = ReadBytes(dir.path + "Riftlane.Sta");
  // For ships 5 and 8 the second number is the wormhole they use, 1 and 3; ships 6 and 7, which
  // were refused, have 0 there. Ship 9 kept its WRS code and gets no entry.
  EXPECT_EQ(status, BuildStatus({{5, {66, 1}}, {6, {-2, 0}}, {7, {-1, 0}}, {8, {84, 3}}}));

  // The movement has to come between the two runs: it acts on the codes the check has just
  // written, and the drag needs ship 5 to be at the exit already.
  ASSERT_TRUE(MoveShipsLikeHost(dir.path));
  EXPECT_EQ(GetShip(ReadBytes(dir.path + "Ship.Hst"), 5).x, 600);  // out at the exit

  PhaseRun a = RunPhase(dir.path, "/a");
  ASSERT_EQ(a.process.exit_code, 0) << a.process.output;
  Bytes hst = ReadBytes(dir.path + "Ship.Hst");
  ShipSpec dragged = GetShip(hst, 5);
  EXPECT_EQ(dragged.x, 610);
  EXPECT_EQ(dragged.y, 600);
  EXPECT_EQ(GetShip(hst, 8).x, 800);  // the host's own travel, left alone
  EXPECT_EQ(GetShip(hst, 6).fc, "WTN");
  EXPECT_EQ(GetShip(hst, 7).fc, "WTN");
  EXPECT_EQ(CountLine(a.log, "Ship 5 dragged to base 31 after Wormhole travel."), 1);
  EXPECT_EQ(LinesStartingWith(a.log, "Race "),
            (std::vector<std::string>{"Race 2: 5 moved.", "Race 3: 6 cheats, 7 misses."}));
  // Race 4 only flew: no report.
  std::vector<DecodedMessage> messages = ReadMessages(dir.path);
  // A fatal check, because the lines below index messages 0 and 1.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].lines, Padded(Join(Header(2), {"Ships moved to base or planet: 005."})));
  EXPECT_EQ(messages[1].lines,
            Padded(Join(Header(3), {"Ships that missed their holes: 007.",
                                    "Ships disabled (no base @ WH exit): 006."})));
  EXPECT_FALSE(FileExists(dir.path + "Riftlane.Sta"));
  // One log holds all three runs.
  EXPECT_EQ(CountLine(a.log, kBanner), 3);
  // This line comes from the /b run, yet it is looked up in the log as read after /a, which shows
  // that later runs append and do not start a new log.
  EXPECT_EQ(CountLine(a.log, "Ship 6 of player 3 tries WH travel without base."), 1);
}

// Race 5 sends ship 3 through the short wormhole 1 and ship 4 through the
// long wormhole 2; without movement in between only ship 3 is at its far end.
MatchFiles TogetherMatch() {
  MatchFiles m = NewMatch();
  // Ship 3 starts on the entrance at x 1500, only 5 from the exit at 1505, so standing still
  // already counts as arrival. Ship 4 stays 500 short of its exit in both x and y.
  m.wormhole_ori = std::vector<std::string>{WormholeLine(1500, 1500, 1505, 1500, 1, 0),
                                            WormholeLine(100, 100, 600, 600, 2, 0)};
  SetShip(m, 3, {.owner = 5, .fc = "WTB", .x = 1500, .y = 1500});
  SetShip(m, 4, {.owner = 5, .fc = "WTB", .x = 100, .y = 100});
  SetPlanet(m, 60, 1530, 1500, 5);
  SetPlanet(m, 61, 650, 600, 5);
  return m;
}

void ExpectTogetherOutcome(const std::string& dir, const PhaseRun& run, const std::string& label,
                           bool with_selection) {
  // ASSERT_EQ leaves only this helper, not the test that called it, and it needs a function
  // returning void.
  ASSERT_EQ(run.process.exit_code, 0) << label << run.process.output;
  std::vector<std::string> selection;
  // These two lines are logged by the selection, so they are expected only when that phase is part
  // of the call.
  if (with_selection) selection = {"Ship 3 is set to status 66.", "Ship 4 is set to status 66."};
  // The list is complete and in order: both ships are checked before either is dragged, and one
  // extra log line starting with "Ship " would fail. The distances run from exit to base: 1530 -
  // 1505 = 25 and 650 - 600 = 50.
  EXPECT_EQ(LinesStartingWith(run.log, "Ship "),
            Join(selection, {"Ship 3 at wormhole 1 finds base 60 at distance 25.",
                             "Ship 3 of player 5 will travel WH using FC WTB.",
                             "Ship 4 at wormhole 2 finds base 61 at distance 50.",
                             "Ship 4 of player 5 will travel WH using FC WTB.",
                             "Ship 3 dragged to base 60 after Wormhole travel.",
                             "Ship 4 didn't arrive at wormhole exit."}))
      << label;
  Bytes hst = ReadBytes(dir + "Ship.Hst");
  ShipSpec s3 = GetShip(hst, 3), s4 = GetShip(hst, 4);
  EXPECT_EQ(s3.x, 1530) << label;
  EXPECT_EQ(s3.y, 1500) << label;
  EXPECT_EQ(s3.fc, "WRT") << label;
  EXPECT_EQ(s4.x, 100) << label;
  // Ship 4 keeps the WRT the check gave it although it never arrived; the drag does not turn the
  // code back.
  EXPECT_EQ(s4.fc, "WRT") << label;
  EXPECT_EQ(LinesStartingWith(run.log, "Race "),
            std::vector<std::string>{"Race 5: 3 moved, 4 got stuck."})
      << label;
  std::vector<DecodedMessage> messages = ReadMessages(dir);
  ASSERT_EQ(messages.size(), 1u) << label;
  EXPECT_EQ(messages[0].lines, Padded(Join(Header(5), {"Ships that did not reach exit: 004.",
                                                       "Ships moved to base or planet: 003."})))
      << label;
  EXPECT_FALSE(FileExists(dir + "Riftlane.Sta")) << label;
  EXPECT_EQ(CountLine(run.log, kBanner), 1) << label;
}

TEST(WholeTurn, CheckAndDragInOneCall) {
  MatchFiles m = TogetherMatch();
  // Without /s nothing writes the list the check reads, so the test supplies it.
  m.wormhole_txt = m.wormhole_ori;
  TempMatch dir(m);
  PhaseRun run = RunPhase(dir.path, "/ab");
  ExpectTogetherOutcome(dir.path, run, "/ab", false);
  EXPECT_EQ(CountLine(run.log, "Status file not found. Creating it."), 1);
}

TEST(WholeTurn, AllThreePhasesInOneCall) {
  // One parameter with all letters, or three in reverse order and mixed case: both must run
  // selection, check and drag in that order.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"/sba"}, std::vector<std::string>{"/a", "/B", "/s"}}) {
    MatchFiles m = TogetherMatch();
    // A stale list of the last turn: the check must read the list just written.
    m.wormhole_txt = std::vector<std::string>{WormholeLine(900, 900, 950, 950, 9, 0)};
    TempMatch dir(m);
    PhaseRun run = RunPhase(dir.path, options);
    std::string label = options[0];
    ExpectTogetherOutcome(dir.path, run, label, true);
    EXPECT_EQ(ReadLines(dir.path + "Wormhole.Txt"), m.wormhole_ori.value()) << label;
    EXPECT_EQ(CountLine(run.log, "Number of WHs set for travel: 2."), 1) << label;
    // The selection's working copy is never written; the check's codes are.
    Bytes expected = m.ship_hst;
    // Records are 107 bytes long after a 2-byte start, so slot 3 begins at 2 + 107 * 2 = 216 and
    // slot 4 at 323. WTB and WRT share their first letter, so only the second and third change.
    for (int slot : {3, 4}) {
      size_t at = 2 + 107 * static_cast<size_t>(slot - 1);
      expected[at + 5] = 'R';
      expected[at + 6] = 'T';
    }
    // Only ship 3 moved, and only in x: its field is at 216 + 13 = 229. Its y is 1500 both before
    // and after.
    PutLe16(expected, 2 + 107 * 2 + 13, 1530);
    EXPECT_EQ(ReadBytes(dir.path + "Ship.Hst"), expected) << label;
  }
}

}  // namespace
