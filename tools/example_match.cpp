// The example match, written byte by byte in the host's layouts. Every ship
// and planet is placed by hand so that the turn tells one story:
//
//   race 1  ship 12  WRT to the entry of wormhole 1, base near its exit: granted, travels
//           ship 45  WTB to the entry of wormhole 2, base near its exit: carried, dragged to base
//           ship 77  WRS (already in Ship.Hst), near wormhole 4: normal scan
//   race 4  ship 103 WTB one unit beside the entry of wormhole 2: granted, but the host
//                    does not carry it (it misses the exact end), so it is stuck
//           ship 150 WRT to a point six units beside the exit of wormhole 3: missed
//   race 7  ship 201 WTB to the entry of wormhole 3, no base near its exit: refused
//           ship 333 WRS on a hull of type 3, near wormhole 5: Bohemian scan
//           ship 404 an ordinary move, no wormhole business
//
// Friendly codes and waypoints of this turn come from the players' turn
// files; Ship.Hst holds last turn's codes and no waypoints, as a host leaves it.
#include "example_match.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "data/layouts.h"
#include "data/little_endian.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct ExampleShip {
  int number, owner;
  const char* fc;  // last turn's code, as Ship.Hst holds it
  int x, y, hull;
};

const ExampleShip kShips[] = {
    {12, 1, "kq3", 1150, 1180, 15},  {45, 1, "z8m", 1460, 2470, 22},
    {77, 1, "WRS", 1050, 2700, 15},  {103, 4, "pp1", 1530, 2540, 46},
    {150, 4, "r2d", 2750, 2760, 46}, {201, 7, "gh5", 1760, 1570, 9},
    {333, 7, "q0q", 2120, 1640, 3},  {404, 7, "b7b", 2500, 1700, 9},
};

struct Order {
  int ship;
  const char* fc;  // nullptr: no friendly-code command
  int to_x, to_y;  // waypoint; to_x 0: no waypoint command
};

struct TurnFile {
  int player;
  std::vector<Order> orders;
};

const TurnFile kTurns[] = {
    {1, {{12, "WRT", 1200, 1200}, {45, "WTB", 1500, 2500}}},
    {4, {{103, "WTB", 1501, 2500}, {150, "WRT", 2806, 2797}}},
    {7, {{201, "WTB", 1800, 1600}, {333, "WRS", 2150, 1700}, {404, nullptr, 2580, 1760}}},
};

struct Base {
  int planet, owner;
  int x, y;
};

const Base kBases[] = {
    {17, 1, 2430, 1320},   // 36 from the exit of wormhole 1
    {88, 1, 2650, 2240},   // 64 from the exit of wormhole 2
    {240, 1, 1100, 1100},  // home
    {131, 4, 2560, 2170},  // 50 from the exit of wormhole 2
    {305, 4, 1450, 2450},  // home
    {412, 7, 1250, 1750},  // home, far from the exit of wormhole 3
    {466, 7, 2900, 1150},
};

// Wormhole.Ori: entry x, y, exit x, y, and the host's two further values.
const char* const kWormholeOri[] = {
    "; Wormhole list of the example match: entry x, entry y, exit x, exit y,",
    "; and two values that Wormhole.Txt keeps: the first as is, the second rounded.",
    "  1200  1200  2400  1300   5  12.5",
    "  1500  2500  2600  2200   3  40",
    "  1800  1600  2800  2800   7  8.25",
    "  1100  2800  2000  1000   2  61",
    "  2200  1800  1300  1900   4  15",
    "  2700  1100  1650  2050   6  22",
    "  1000  1500  2300  2650   1  33",
    "  2950  1900  1400  1000   8  17.5",
    "  2500  2900  1900  2300   2  9",
    "  1700  1100  2900  1500   5  27",
    "  2100  2450  1150  2100   3  44",
    "  2450  1550  1250  2350   9  5",
};

const ExampleShip* FindShip(int number) {
  for (const ExampleShip& s : kShips)
    if (s.number == number) return &s;
  return nullptr;
}

void Put16(Bytes& b, size_t at, int value) { PutI16(b.data() + at, static_cast<int16_t>(value)); }

Bytes ShipFile() {
  Bytes hst(kShipFileSize, 0);
  for (const ExampleShip& s : kShips) {
    size_t at = ShipRecordOffset(s.number);
    Put16(hst, at, s.number);  // the host's own ship number, the record's first word
    Put16(hst, at + kShipOffOwner, s.owner);
    for (int i = 0; i < 3; i++) hst[at + kShipOffFriendlyCode + i] = static_cast<uint8_t>(s.fc[i]);
    Put16(hst, at + kShipOffX, s.x);
    Put16(hst, at + kShipOffY, s.y);
    Put16(hst, at + kShipOffHullType, s.hull);
  }
  return hst;
}

// Planets without a base lie on a loose grid away from the story's places;
// the planets of the bases are placed exactly.
Bytes PlanetFile() {
  Bytes xy(kPlanetFileSize, 0);
  auto at = [](int k) { return PlanetRecordOffset(k); };
  for (int k = 1; k <= kPlanets; k++) {
    Put16(xy, at(k) + kPlanetOffX, 1000 + (k * 37) % 2000);
    Put16(xy, at(k) + kPlanetOffY, 1000 + (k * 91) % 2000);
    Put16(xy, at(k) + kPlanetOffThird, k);
  }
  for (const Base& b : kBases) {
    Put16(xy, at(b.planet) + kPlanetOffX, b.x);
    Put16(xy, at(b.planet) + kPlanetOffY, b.y);
  }
  return xy;
}

Bytes BaseFile() {
  Bytes bdata(kBaseFileSize, 0);
  for (const Base& b : kBases) {
    size_t at = BaseRecordOffset(b.planet);
    Put16(bdata, at, b.planet);  // the base's planet number, the record's first word
    Put16(bdata, at + kBaseOffOwner, b.owner);
  }
  return bdata;
}

// A turn file: the command count, a pointer table whose entries give each
// command's 1-based position, the commands behind it; the player's number in
// the first word.
Bytes TurnFileBytes(const TurnFile& turn) {
  std::vector<Bytes> commands;
  for (const Order& o : turn.orders) {
    const ExampleShip* s = FindShip(o.ship);
    if (o.fc != nullptr) {
      Bytes c(kTurnFriendlyCodeSize, 0);
      Put16(c, 0, kTurnCommandFriendlyCode);
      Put16(c, 2, o.ship);
      for (int i = 0; i < 3; i++) c[kTurnCommandHead + i] = static_cast<uint8_t>(o.fc[i]);
      commands.push_back(c);
    }
    if (o.to_x != 0) {
      Bytes c(kTurnWaypointSize, 0);
      Put16(c, 0, kTurnCommandWaypoint);
      Put16(c, 2, o.ship);
      Put16(c, kTurnCommandHead, o.to_x - s->x);
      Put16(c, kTurnCommandHead + 2, o.to_y - s->y);
      commands.push_back(c);
    }
  }
  Bytes out(kTurnPointerTable + kTurnPointerSize * commands.size(), 0);
  Put16(out, 0, turn.player);
  Put16(out, kTurnCountOffset, static_cast<int>(commands.size()));
  for (size_t j = 0; j < commands.size(); j++) {
    Put16(out, kTurnPointerTable + kTurnPointerSize * j, static_cast<int>(out.size() + 1));
    out.insert(out.end(), commands[j].begin(), commands[j].end());
  }
  return out;
}

bool Write(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

bool WriteExampleMatch(const std::string& dir) {
  bool ok = Write(dir + "Ship.Hst", ShipFile()) && Write(dir + "XYPlan.Dat", PlanetFile()) &&
            Write(dir + "BData.Hst", BaseFile());
  std::string ori;
  for (const char* line : kWormholeOri) ori += std::string(line) + "\r\n";
  ok = ok && Write(dir + "Wormhole.Ori", Bytes(ori.begin(), ori.end()));
  for (const TurnFile& turn : kTurns)
    ok = ok && Write(dir + TurnFileName(turn.player), TurnFileBytes(turn));
  return ok;
}
