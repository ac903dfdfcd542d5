// The selection phase (/s) run through the binary: which requests count, how
// wormholes are marked, the counts and warnings at the limit of 99, the
// random visit, the dummy wormhole, and that Ship.Hst is left alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <stdexcept>

#include "support/match_builder.h"
#include "support/phase_run.h"

namespace {

// The value5 field (columns 21 to 25) of each written line; the tests give
// every wormhole its own list number there, so it names the wormhole.
std::set<int> WrittenNumbers(const std::string& dir) {
  std::set<int> numbers;
  for (const std::string& line : ReadLines(dir + "Wormhole.Txt")) {
    int a, b, c, d, v5, v6;
    if (std::sscanf(line.c_str(), "%d %d %d %d %d %d", &a, &b, &c, &d, &v5, &v6) == 6)
      numbers.insert(v5);
  }
  return numbers;
}

std::string Line(const std::string& prefix, int n) { return prefix + std::to_string(n) + "."; }

const char* const kWarnAll = "Can't allow all scans.";
const char* const kWarnNormal = "Warning: Can't allow any normal scans!!!";
const char* const kWarnTravel = "Warning: More than half of the WHs busy with traveling!!!";

std::vector<std::string> Warnings(const std::vector<std::string>& log) {
  std::vector<std::string> found;
  for (const std::string& line : log)
    if (line == kWarnAll || line == kWarnNormal || line == kWarnTravel) found.push_back(line);
  return found;
}

// A full list whose wormholes are wanted in the classes given by `kinds`
// ('T' travel, 'B' Bohemian scan, 'N' normal scan), in list order. Each travel
// wormhole gets a WRT ship on its entry; all Bohemian wormholes lie near one
// hull-3 scan ship, all normal ones near another. The clusters lie far apart,
// so each wormhole is wanted in its class only.
MatchFiles BuildClasses(const std::string& kinds) {
  MatchFiles m = NewMatch();
  std::vector<std::string> lines;
  int t = 0, b = 0, n = 0, slot = 1;
  for (size_t k = 0; k < kinds.size(); k++) {
    int number = static_cast<int>(k) + 1;
    int ex, ey, xx, xy;
    if (kinds[k] == 'T') {
      ex = 20 + 15 * (t % 60), ey = 100 + 15 * (t / 60);
      xx = ex, xy = 400 + 15 * (t / 60);
      SetShip(m, slot++,
              {.owner = 1,
               .fc = "WRT",
               .x = static_cast<int16_t>(ex - 3),
               .y = static_cast<int16_t>(ey),
               .dx = 3});
      t++;
    } else if (kinds[k] == 'B') {
      ex = 1450 + 10 * (b % 10), ey = 950 + 10 * (b / 10);
      xx = ex, xy = 1650 + 10 * (b / 10);
      b++;
    } else {
      ex = 450 + 10 * (n % 10), ey = 950 + 10 * (n / 10);
      xx = ex, xy = 1650 + 10 * (n / 10);
      n++;
    }
    lines.push_back(WormholeLine(ex, ey, xx, xy, number, 0));
  }
  if (b > 50 || n > 50) throw std::runtime_error("cluster too large");
  if (b > 0) SetShip(m, 499, {.owner = 2, .fc = "WRS", .x = 1500, .y = 1000, .hull = 3});
  if (n > 0) SetShip(m, 500, {.owner = 2, .fc = "WRS", .x = 500, .y = 1000});
  m.wormhole_ori = lines;
  return m;
}

std::string Kinds(int travel, int bohemian, int normal) {
  return std::string(travel, 'T') + std::string(bohemian, 'B') + std::string(normal, 'N');
}

// The selection as the fixed generator and the visit order make it.
std::set<int> ModelSelection(const std::string& kinds) {
  uint32_t state = 0;
  int count = static_cast<int>(kinds.size()), selected = 0;
  std::set<int> chosen;
  for (char cls : std::string("TBN")) {
    int class_count = 0;
    for (char k : kinds) class_count += k == cls;
    if (99 - selected >= class_count) {
      for (int w = 1; w <= count; w++)
        if (kinds[w - 1] == cls) chosen.insert(w), selected++;
      continue;
    }
    state = state * 134775813u + 1u;
    int j = static_cast<int>((static_cast<uint64_t>(state) * 500u) >> 32);
    for (int r = 1; r <= count; r++) {
      int w = ((r + j) % count) + 1;
      if (kinds[w - 1] == cls && selected < 99) chosen.insert(w), selected++;
    }
  }
  return chosen;
}

TEST(Selection, EachRequestKindAndItsLogLine) {
  MatchFiles m = NewMatch();
  m.wormhole_ori = std::vector<std::string>{WormholeLine(1000, 1000, 1200, 1200, 1, 0)};
  SetShip(m, 7, {.owner = 1, .fc = "WRT", .x = 0, .y = 0});
  SetShip(m, 8, {.owner = 1, .fc = "WTB", .x = 0, .y = 0});
  SetShip(m, 9, {.owner = 1, .fc = "WRS", .x = 0, .y = 0, .hull = 3});
  SetShip(m, 10, {.owner = 1, .fc = "WRS", .x = 0, .y = 0});
  SetShip(m, 11, {.owner = 1, .fc = "WRS", .x = 0, .y = 0, .hull = 4});
  SetShip(m, 12, {.owner = 1, .fc = "wrt", .x = 0, .y = 0});
  SetShip(m, 13, {.owner = 1, .fc = "WRX", .x = 0, .y = 0, .hull = 3});
  SetShip(m, 14, {.owner = 1, .fc = "WR?", .x = 0, .y = 0});
  SetShip(m, 15, {.owner = 1, .fc = "WTN", .x = 0, .y = 0});
  TempMatch dir(m);
  PhaseRun run = RunPhase(dir.path, "/s");
  ASSERT_EQ(run.process.exit_code, 0) << run.process.output;
  std::vector<std::string> expected = {
      "Ship 7 is set to status 84.", "Ship 8 is set to status 66.", "Ship 9 is set to status 3.",
      "Ship 10 is set to status 1.", "Ship 11 is set to status 1.",
  };
  EXPECT_EQ(LinesStartingWith(run.log, "Ship "), expected);
  // The screen shows the same lines.
  EXPECT_EQ(LinesStartingWith(run.process.lines, "Ship "), expected);
}

TEST(Selection, TravelMarksAWormholeOnlyWhenTheDestinationLiesOnAnEnd) {
  MatchFiles m = NewMatch();
  m.wormhole_ori = std::vector<std::string>{
      WormholeLine(300, 300, 700, 700, 1, 0),
      WormholeLine(1300, 300, 1700, 700, 2, 0),
      WormholeLine(300, 1300, 700, 1700, 3, 0),
  };
  SetShip(m, 1, {.owner = 1, .fc = "WRT", .x = 290, .y = 300, .dx = 10});  // on the entry of 1
  // 1 unit off the exit of 2
  SetShip(m, 2, {.owner = 1, .fc = "WTB", .x = 1701, .y = 690, .dy = 10});
  SetShip(m, 3, {.owner = 1, .fc = "WTB", .x = 700, .y = 1800, .dy = -100});  // on the exit of 3
  // 1 off on both axes from the entry of 2
  SetShip(m, 4, {.owner = 1, .fc = "WRT", .x = 1299, .y = 301});
  TempMatch dir(m);
  PhaseRun run = RunPhase(dir.path, "/s");
  ASSERT_EQ(run.process.exit_code, 0) << run.process.output;
  EXPECT_EQ(LinesStartingWith(run.log, "Wormhole "),
            (std::vector<std::string>{"Wormhole 1 is set to status -1.",
                                      "Wormhole 3 is set to status -1."}));
  EXPECT_EQ(CountLine(run.log, "Number of WHs set for travel: 2."), 1);
  EXPECT_EQ(ReadLines(dir.path + "Wormhole.Txt"),
            (std::vector<std::string>{WormholeLine(300, 300, 700, 700, 1, 0),
                                      WormholeLine(300, 1300, 700, 1700, 3, 0)}));
}

TEST(Selection, ScanReachAndRecordedDistance) {
  struct Case {
    int16_t hull, dx, dy;   // destination relative to the entry (1000, 1000)
    const char* list_line;  // nullptr: the wormhole is not wanted
  } cases[] = {
      {1, 0, 0, "Wormhole 1 is set to status 2."},
      {3, 0, 0, "Wormhole 1 is set to status -2."},
      {1, 199, 0, "Wormhole 1 is set to status 202."},
      {1, 0, -199, "Wormhole 1 is set to status 202."},
      {1, 200, 0, nullptr},
      {3, 199, 0, "Wormhole 1 is set to status -202."},
      {3, 0, 200, nullptr},
      {1, 3, 4, "Wormhole 1 is set to status 8."},  // 5.5 -> t 6
      // Nearer to the exit (1400, 1400): 150 away from it.
      {1, 400, 250, "Wormhole 1 is set to status 153."},
      // The squares 39797 (199.49 + 0.5, within reach, t 200), 40000 and
      // 40001 (beyond it), in the end's map cell and in the one diagonally
      // below it.
      {1, 14, 199, "Wormhole 1 is set to status 202."},
      {1, -14, -199, "Wormhole 1 is set to status 202."},
      {3, -199, -14, "Wormhole 1 is set to status -202."},
      {1, 0, 200, nullptr},
      {1, 0, -200, nullptr},
      {1, 1, 200, nullptr},
      {3, -200, -1, nullptr},
  };
  for (const Case& c : cases) {
    MatchFiles m = NewMatch();
    // The second wormhole, at the corner far from every waypoint, puts the
    // map cells at 0 to 2000, so that waypoints on all sides of the entry
    // are searched through them.
    m.wormhole_ori = std::vector<std::string>{WormholeLine(1000, 1000, 1400, 1400, 1, 0),
                                              WormholeLine(0, 0, 0, 0, 1, 0)};
    SetShip(
        m, 20,
        {.owner = 1, .fc = "WRS", .x = 1000, .y = 1000, .dx = c.dx, .dy = c.dy, .hull = c.hull});
    TempMatch dir(m);
    PhaseRun run = RunPhase(dir.path, "/s");
    ASSERT_EQ(run.process.exit_code, 0) << run.process.output;
    std::vector<std::string> expected;
    if (c.list_line) expected.push_back(c.list_line);
    EXPECT_EQ(LinesStartingWith(run.log, "Wormhole "), expected)
        << "hull " << c.hull << " at " << c.dx << "," << c.dy;
    EXPECT_EQ(CountLine(run.log, "No Wormholes needed. Setting one dummy wormhole."),
              c.list_line ? 0 : 1);
  }
}

TEST(Selection, TravelWinsOverScansAndBohemianOverNormalInAnyShipOrder) {
  struct Request {
    const char* fc;
    int16_t hull, dx;  // destination (1000 + dx, 1000), the entry for dx 0
  };
  const Request normal10{"WRS", 1, 10}, normal50{"WRS", 1, 50}, bohemian10{"WRS", 3, 10},
      bohemian50{"WRS", 3, 50}, travel{"WRT", 1, 0};
  struct Case {
    std::vector<Request> ships;  // in slot order
    const char* list_line;
  } cases[] = {
      {{normal10, bohemian50}, "Wormhole 1 is set to status -53."},
      {{bohemian50, normal10}, "Wormhole 1 is set to status -53."},
      {{travel, bohemian50, normal10}, "Wormhole 1 is set to status -1."},
      {{normal10, bohemian50, travel}, "Wormhole 1 is set to status -1."},
      {{normal50, normal10}, "Wormhole 1 is set to status 13."},
      {{normal10, normal50}, "Wormhole 1 is set to status 13."},
      {{bohemian10, bohemian50}, "Wormhole 1 is set to status -13."},
      {{bohemian50, bohemian10}, "Wormhole 1 is set to status -13."},
  };
  for (const Case& c : cases) {
    MatchFiles m = NewMatch();
    m.wormhole_ori = std::vector<std::string>{WormholeLine(1000, 1000, 1600, 1600, 1, 0)};
    int slot = 30;
    for (const Request& r : c.ships)
      SetShip(m, slot++,
              {.owner = 1, .fc = r.fc, .x = 1000, .y = 1000, .dx = r.dx, .hull = r.hull});
    TempMatch dir(m);
    PhaseRun run = RunPhase(dir.path, "/s");
    ASSERT_EQ(run.process.exit_code, 0) << run.process.output;
    EXPECT_EQ(LinesStartingWith(run.log, "Wormhole "), std::vector<std::string>{c.list_line})
        << c.list_line;
  }
}

// Ships of each request at one waypoint, (2000, 1000), each marking what its
// own request reaches: travel the ends at the waypoint (one across the map's
// wrap edge, and a wormhole with both ends there), not the end 1 away; the
// scan between the travel ships every end within reach. Through the map
// cells, and point by point when a wormhole beyond the map's width puts the
// cells aside.
TEST(Selection, RequestsOfEachKindAtOneWaypoint) {
  for (bool through_cells : {true, false}) {
    MatchFiles m = NewMatch();
    m.wormhole_ori = std::vector<std::string>{
        WormholeLine(0, 1000, 500, 500, 1, 0),       // at the waypoint across the edge
        WormholeLine(1950, 1000, 1500, 1500, 2, 0),  // 50 away
        WormholeLine(2000, 1000, 2000, 1000, 3, 0),  // both ends at the waypoint
        WormholeLine(1, 1000, 1000, 1, 4, 0),        // 1 away across the edge
    };
    if (!through_cells) m.wormhole_ori->push_back(WormholeLine(2600, 0, 2600, 0, 5, 0));
    SetShip(m, 1, {.owner = 1, .fc = "WRT", .x = 1990, .y = 1000, .dx = 10});
    SetShip(m, 2, {.owner = 2, .fc = "WRS", .x = 2000, .y = 990, .dy = 10});
    SetShip(m, 3, {.owner = 3, .fc = "WTB", .x = 2000, .y = 1000});
    TempMatch dir(m);
    PhaseRun run = RunPhase(dir.path, "/s");
    ASSERT_EQ(run.process.exit_code, 0) << run.process.output;
    EXPECT_EQ(LinesStartingWith(run.log, "Wormhole "),
              (std::vector<std::string>{
                  "Wormhole 1 is set to status -1.", "Wormhole 2 is set to status 53.",
                  "Wormhole 3 is set to status -1.", "Wormhole 4 is set to status 4."}))
        << (through_cells ? "through the cells" : "point by point");
  }
}

TEST(Selection, CountsWarningsAndSelectionAtTheLimit) {
  struct Case {
    int travel, bohemian, normal;
    std::vector<std::string> warnings;
    int selected_travel, selected_bohemian, selected_normal;
  } cases[] = {
      {49, 30, 20, {}, 49, 30, 20},
      {40, 40, 20, {kWarnAll}, 40, 40, 19},
      {50, 10, 10, {}, 50, 10, 10},
      {51, 0, 0, {kWarnTravel}, 51, 0, 0},
      {105, 10, 10, {kWarnAll, kWarnNormal, kWarnTravel}, 99, 0, 0},
      {100, 0, 0, {kWarnAll, kWarnNormal, kWarnTravel}, 99, 0, 0},
      {60, 50, 10, {kWarnAll, kWarnNormal, kWarnTravel}, 60, 39, 0},
  };
  for (const Case& c : cases) {
    std::string kinds = Kinds(c.travel, c.bohemian, c.normal);
    TempMatch dir(BuildClasses(kinds));
    PhaseRun run = RunPhase(dir.path, "/s");
    std::string label = std::to_string(c.travel) + "/" + std::to_string(c.bohemian) + "/" +
                        std::to_string(c.normal);
    ASSERT_EQ(run.process.exit_code, 0) << label << run.process.output;
    EXPECT_EQ(CountLine(run.log, Line("Number of WHs set for travel: ", c.travel)), 1) << label;
    EXPECT_EQ(CountLine(run.log, Line("Number of WHs set for Bohemian scan: ", c.bohemian)), 1)
        << label;
    EXPECT_EQ(CountLine(run.log, Line("Number of WHs set for normal scan: ", c.normal)), 1)
        << label;
    EXPECT_EQ(Warnings(run.log), c.warnings) << label;
    // Every wanted wormhole is listed before the selection.
    EXPECT_EQ(LinesStartingWith(run.log, "Wormhole ").size(), kinds.size()) << label;
    int got[3] = {0, 0, 0};
    for (int w : WrittenNumbers(dir.path)) got[std::string("TBN").find(kinds.at(w - 1))]++;
    EXPECT_EQ(got[0], c.selected_travel) << label;
    EXPECT_EQ(got[1], c.selected_bohemian) << label;
    EXPECT_EQ(got[2], c.selected_normal) << label;
    EXPECT_EQ(ReadLines(dir.path + "Wormhole.Txt").size(),
              static_cast<size_t>(c.selected_travel + c.selected_bohemian + c.selected_normal))
        << label;
  }
}

TEST(Selection, WantedWormholesAreListedWithTheirStatus) {
  TempMatch dir(BuildClasses("TBN"));
  PhaseRun run = RunPhase(dir.path, "/s");
  ASSERT_EQ(run.process.exit_code, 0) << run.process.output;
  // Bohemian entry (1450, 950) from (1500, 1000): 70.71 + 0.5 -> t 71; the
  // normal one (450, 950) from (500, 1000) the same.
  EXPECT_EQ(LinesStartingWith(run.log, "Wormhole "),
            (std::vector<std::string>{"Wormhole 1 is set to status -1.",
                                      "Wormhole 2 is set to status -73.",
                                      "Wormhole 3 is set to status 73."}));
  EXPECT_EQ(WrittenNumbers(dir.path), (std::set<int>{1, 2, 3}));
}

TEST(Selection, RandomVisitIsTheSameInEveryRunAndFollowsTheFixedGenerator) {
  // With only travel wormholes the first draw (0) starts the visit at
  // wormhole 2 and wormhole 1 is the one left out.
  {
    TempMatch dir(BuildClasses(Kinds(100, 0, 0)));
    ASSERT_EQ(RunPhase(dir.path, "/s").process.exit_code, 0);
    std::set<int> expected;
    for (int w = 2; w <= 100; w++) expected.insert(w);
    EXPECT_EQ(WrittenNumbers(dir.path), expected);
  }
  // Classes mixed through the list; the visit must wrap.
  std::string kinds;
  for (int k = 0; k < 120; k++)
    kinds += k % 3 == 0 ? 'B' : (k % 3 == 1 ? 'T' : (k < 60 ? 'N' : 'T'));
  // 40 Bohemian, 60 travel, 20 normal.
  TempMatch dir(BuildClasses(kinds));
  PhaseRun first = RunPhase(dir.path, "/s");
  ASSERT_EQ(first.process.exit_code, 0) << first.process.output;
  Bytes written_first = ReadBytes(dir.path + "Wormhole.Txt");
  PhaseRun second = RunPhase(dir.path, "/s");
  ASSERT_EQ(second.process.exit_code, 0) << second.process.output;
  EXPECT_EQ(ReadBytes(dir.path + "Wormhole.Txt"), written_first);
  std::set<int> model = ModelSelection(kinds);
  EXPECT_EQ(model.size(), 99u);
  EXPECT_EQ(WrittenNumbers(dir.path), model);
}

TEST(Selection, NoRequestWritesTheDummyWormhole) {
  MatchFiles m = NewMatch();
  m.wormhole_ori = std::vector<std::string>{WormholeLine(300, 300, 700, 700, 5, 7),
                                            WormholeLine(1300, 300, 1700, 700, 6, 8)};
  // lower case asks nothing
  SetShip(m, 1, {.owner = 1, .fc = "wrt", .x = 290, .y = 300, .dx = 10});
  SetShip(m, 2, {.owner = 1, .fc = "WRS", .x = 1000, .y = 1000});  // a scan out of reach
  // travel 1 unit off on both axes
  SetShip(m, 3, {.owner = 1, .fc = "WTB", .x = 301, .y = 300, .dy = 1});
  TempMatch dir(m);
  PhaseRun run = RunPhase(dir.path, "/s");
  ASSERT_EQ(run.process.exit_code, 0) << run.process.output;
  EXPECT_EQ(CountLine(run.log, "No Wormholes needed. Setting one dummy wormhole."), 1);
  EXPECT_TRUE(LinesStartingWith(run.log, "Wormhole ").empty());
  EXPECT_EQ(ReadText(dir.path + "Wormhole.Txt"), " 2000 2000 2000 2000 9999    0\r\n");
}

TEST(Selection, LeavesShipHstAloneWhileTurnFilesSteerTheWorkingCopy) {
  MatchFiles m = NewMatch();
  m.wormhole_ori = std::vector<std::string>{WormholeLine(300, 300, 700, 700, 1, 0),
                                            WormholeLine(1300, 300, 1700, 700, 2, 0)};
  SetShip(m, 5, {.owner = 3, .fc = "abc", .x = 0, .y = 0});
  SetShip(m, 6, {.owner = 3, .fc = "WRT", .x = 0, .y = 0});
  // Player 3 sends its ship 5 into wormhole 1.
  m.turn_files[3] = BuildTurnFile({FcCommand(5, "WRT"), WaypointCommand(5, 300, 300)});
  // Player 4 tries to steer ship 6 of player 3 into wormhole 2: skipped.
  m.turn_files[4] = BuildTurnFile({WaypointCommand(6, 1300, 300)});
  TempMatch dir(m);
  PhaseRun run = RunPhase(dir.path, "/s");
  ASSERT_EQ(run.process.exit_code, 0) << run.process.output;
  EXPECT_EQ(CountLine(run.log, "Ship 5 is set to status 84."), 1);
  EXPECT_EQ(ReadLines(dir.path + "Wormhole.Txt"),
            std::vector<std::string>{WormholeLine(300, 300, 700, 700, 1, 0)});
  EXPECT_EQ(ReadBytes(dir.path + "Ship.Hst"), m.ship_hst);
  EXPECT_FALSE(FileExists(dir.path + "Riftlane.Sta"));
  EXPECT_EQ(ReadBytes(dir.path + "Player3.TRN"), m.turn_files[3]);
}

}  // namespace
