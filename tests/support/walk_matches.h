// The small matches the fault walk and the process tests run on: one per
// phase and one for all three, each made so that its run changes every file
// the phase writes (the ships, the status file, the message files, the
// selected wormholes and the log).
#pragma once

#include <string>
#include <vector>

#include "support/match_builder.h"

inline MatchFiles SelectionMatch() {
  MatchFiles m = NewMatch();
  m.wormhole_ori = std::vector<std::string>{
      "; the full list", WormholeLine(100, 100, 900, 900, 5, 3),
      WormholeLine(300, 300, 1500, 1500, 0, 1), WormholeLine(2000, 150, 100, 2000, 0, 0)};
  SetShip(m, 7, {.owner = 3, .fc = "WRT", .x = 100, .y = 90, .dy = 10});
  SetShip(m, 8, {.owner = 2, .fc = "abc", .x = 300, .y = 290});  // its turn file asks for travel
  SetShip(m, 9, {.owner = 5, .fc = "WRS", .x = 2000, .y = 180, .hull = 3});  // Bohemian scan
  SetShip(m, 10, {.owner = 5, .fc = "xyz", .x = 1490, .y = 1500});
  SetPlanet(m, 12, 905, 900, 3);
  m.turn_files[2] =
      BuildTurnFile({FcCommand(8, "WTB"), WaypointCommand(8, 0, 10), FcCommand(10, "WRT")});
  m.turn_files[5] = BuildTurnFile({FcCommand(10, "WRS")});
  m.log = std::string("an older run\r\n");
  return m;
}

inline MatchFiles BeforeMovementMatch() {
  MatchFiles m = NewMatch();
  m.wormhole_txt = std::vector<std::string>{WormholeLine(100, 100, 900, 900, 5, 3),
                                            WormholeLine(300, 300, 1500, 1500, 0, 1)};
  // granted: base 12 near the exit
  SetShip(m, 7, {.owner = 3, .fc = "WTB", .x = 100, .y = 90, .dy = 10});
  SetShip(m, 8, {.owner = 2, .fc = "WRT", .x = 300, .y = 290, .dy = 10});  // no base of its owner
  SetShip(m, 9, {.owner = 4, .fc = "WRT", .x = 50, .y = 50});              // misses
  SetPlanet(m, 12, 905, 900, 3);
  m.log = std::string("an older run\r\n");
  return m;
}

inline MatchFiles AfterMovementMatch() {
  MatchFiles m = NewMatch();
  m.wormhole_txt = std::vector<std::string>{WormholeLine(100, 100, 900, 900, 5, 3),
                                            WormholeLine(300, 300, 1500, 1500, 0, 1)};
  SetShip(m, 7, {.owner = 3, .fc = "WRT", .x = 897, .y = 902});  // came out at the exit: dragged
  // not at the entry of wormhole 2: stuck
  SetShip(m, 8, {.owner = 3, .fc = "WRT", .x = 400, .y = 400});
  SetShip(m, 9, {.owner = 2, .fc = "WTN", .x = 300, .y = 300});  // refused for want of a base
  SetPlanet(m, 12, 905, 900, 3);
  m.status = BuildStatus({{7, {66, 1}}, {8, {66, -2}}, {9, {-2, 0}}});
  std::vector<std::string> first = {"an earlier message", "", "for player one"};
  std::vector<std::string> second = {"another one", "for player four"};
  Bytes text = EncodeLines(first);
  Bytes more = EncodeLines(second);
  Bytes index(2 + 16, 0);
  PutLe16(index, 0, 2);
  PutLe16(index, 2, 1);
  PutLe16(index, 4, 1);  // position 1
  PutLe16(index, 8, static_cast<int16_t>(text.size()));
  PutLe16(index, 10, 4);
  PutLe16(index, 12, static_cast<int16_t>(1 + text.size()));
  PutLe16(index, 16, static_cast<int16_t>(more.size()));
  text.insert(text.end(), more.begin(), more.end());
  m.messpnt = index;
  m.mess = text;
  m.log = std::string("an older run\r\n");
  return m;
}

inline MatchFiles AllPhasesMatch() {
  MatchFiles m = NewMatch();
  m.wormhole_ori = std::vector<std::string>{WormholeLine(100, 100, 900, 900, 5, 3),
                                            WormholeLine(500, 500, 505, 500, 0, 0)};
  // granted, but no host moves it: stuck
  SetShip(m, 7, {.owner = 3, .fc = "WTB", .x = 100, .y = 90, .dy = 10});
  SetShip(m, 8, {.owner = 2, .fc = "WRT", .x = 100, .y = 110, .dy = -10});  // no base of its owner
  // a short wormhole: dragged
  SetShip(m, 9, {.owner = 3, .fc = "WTB", .x = 500, .y = 490, .dy = 10});
  SetPlanet(m, 12, 905, 900, 3);
  SetPlanet(m, 13, 510, 500, 3);
  return m;  // no log, no status file, no message files
}

// The three phases, each on the match it changes most.
struct PhaseOnMatch {
  const char* option;
  MatchFiles (*match)();
};
inline const PhaseOnMatch kPhasesOnMatches[] = {
    {"/s", SelectionMatch},
    {"/b", BeforeMovementMatch},
    {"/a", AfterMovementMatch},
};

// The Worm Travel Event Report a race gets when one ship of it (a
// three-digit number) was moved onto a base.
inline std::vector<std::string> MovedMessage(int race, const std::string& ship) {
  std::vector<std::string> lines = {"(-d0000)<<< Worm Travel Event Report >>>",
                                    "FROM: Vored&Uzud Transport Systems Ltd.",
                                    "TO: " + std::to_string(race) + " (monthly review)",
                                    "",
                                    "Ships moved to base or planet: " + ship + ".",
                                    "",
                                    "This document was produced panautomatic-",
                                    "ally. It is valid without electrature."};
  lines.resize(19, "");
  return lines;
}

// /a: race 3 gets one message, MovedMessage(3, "017"), about its ship 17.
inline MatchFiles MovedShipMatch() {
  MatchFiles m = NewMatch();
  m.wormhole_txt = std::vector<std::string>{WormholeLine(100, 100, 600, 600, 0, 0)};
  SetShip(m, 17, {.owner = 3, .fc = "WRT", .x = 1000, .y = 1000});
  m.status = BuildStatus({{17, {32767, 1}}});
  return m;
}
