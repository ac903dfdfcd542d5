// make-bench-match: writes the largest match Riftlane is made for, for the
// benchmark (bench/run_bench.sh), laid out so that every phase writes as many
// report lines as a turn can give: 500 ships of 11 races, 130 wormholes, 11
// turn files of 65000 bytes, a starbase at each of the 500 planets, and
// external message files holding 65000 messages (room is left for the
// reports of a few more turns below the count's limit of 65535).
//
// Every ship asks for something. 499 ask for drag travel (WTB) with their
// waypoint exactly on an end of one of the first 99 wormholes, each of which
// has a starbase of its race beside both ends: every travel wormhole is
// selected, every request granted, and every ship is carried and dragged.
// One ship asks for a Bohemian scan beside the entries of the other 31
// wormholes, so all 130 are marked and every warning of the selection shows.
// The codes and waypoints are both in Ship.Hst and, repeated until each file
// is full, in their owners' turn files.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "data/layouts.h"
#include "data/little_endian.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kWormholes = 130;
constexpr int kTravelWormholes = 99;  // as many as the selection keeps
constexpr int kMessages = 65000;
constexpr int kBaseBeside = 30;  // a base this far from each travel end
// The travel ends lie on a grid in the west of the map; the scanned
// wormholes' ends, far from it, around two points in the east.
constexpr int kGridColumns = 11, kGridRows = 18;  // 198 ends
constexpr int kScanEntryX = 2650, kScanEntryY = 2000, kScanExitX = 2650, kScanExitY = 1300;

struct Rng {
  uint32_t state = 12345;
  int Draw(int range) {  // a fixed sequence, so every run gets the same match
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 8) % static_cast<uint32_t>(range));
  }
};

void Put16(Bytes& b, size_t at, int v) { PutI16(b.data() + at, static_cast<int16_t>(v)); }

struct Point {
  int x, y;
};

struct Hole {
  Point entry, exit;
};

struct Ship {
  int owner, x, y, dx, dy, hull;
  char fc[4];
};

bool Write(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

int RaceOfWormhole(int j) { return 1 + (j - 1) % kPlayers; }

std::vector<Hole> Wormholes(Rng& rng) {
  // The grid points, shuffled, two to a travel wormhole.
  std::vector<Point> grid;
  for (int c = 0; c < kGridColumns; c++)
    for (int r = 0; r < kGridRows; r++) grid.push_back({1000 + 118 * c, 1000 + 111 * r});
  for (size_t i = grid.size() - 1; i > 0; i--)
    std::swap(grid[i], grid[static_cast<size_t>(rng.Draw(static_cast<int>(i) + 1))]);
  std::vector<Hole> holes(kWormholes + 1);
  for (int j = 1; j <= kTravelWormholes; j++)
    holes[j] = {grid[2 * static_cast<size_t>(j - 1)], grid[2 * static_cast<size_t>(j - 1) + 1]};
  // The other wormholes on a 6 by 6 grid of 25 around each point: every
  // entry lies well within the 200 of a scan aimed at the middle.
  for (int j = kTravelWormholes + 1; j <= kWormholes; j++) {
    int n = j - kTravelWormholes - 1, dx = 25 * (n % 6) - 62, dy = 25 * (n / 6) - 62;
    holes[j] = {{kScanEntryX + dx, kScanEntryY + dy}, {kScanExitX + dx, kScanExitY + dy}};
  }
  return holes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: make-bench-match <folder>\n");
    return 2;
  }
  std::string dir = argv[1];
  if (dir.back() != '/') dir += '/';
  Rng rng;

  std::vector<Hole> holes = Wormholes(rng);
  std::string ori = "; the benchmark's 130 wormholes\r\n";
  for (int j = 1; j <= kWormholes; j++) {
    const Hole& h = holes[j];
    char line[80];
    std::snprintf(line, sizeof line, "%6d%6d%6d%6d%4d%8.2f\r\n", h.entry.x, h.entry.y, h.exit.x,
                  h.exit.y, rng.Draw(10), rng.Draw(10000) / 100.0);
    ori += line;
  }

  // Ship k of race r aims at one of the nine travel wormholes of race r, at
  // its entry or its exit; the last ship scans.
  std::vector<Ship> ships(kShips + 1);
  Bytes hst(kShipFileSize, 0);
  for (int k = 1; k <= kShips; k++) {
    Ship& s = ships[k];
    s.owner = 1 + (k - 1) % kPlayers;
    s.x = 1000 + rng.Draw(2000);
    s.y = 1000 + rng.Draw(2000);
    s.hull = 1 + rng.Draw(100);
    if (s.hull == kBohemianHull) s.hull++;
    Point to;
    if (k < kShips) {
      int turn = (k - 1) / kPlayers, per_race = kTravelWormholes / kPlayers;
      const Hole& h = holes[s.owner + kPlayers * (turn % per_race)];
      to = (turn / per_race) % 2 ? h.exit : h.entry;
      std::snprintf(s.fc, sizeof s.fc, "WTB");
    } else {
      to = {kScanEntryX, kScanEntryY};
      s.hull = kBohemianHull;
      std::snprintf(s.fc, sizeof s.fc, "WRS");
    }
    s.dx = to.x - s.x;
    s.dy = to.y - s.y;
    size_t at = ShipRecordOffset(k);
    for (size_t i = 0; i < kShipRecordSize; i++) hst[at + i] = static_cast<uint8_t>(rng.Draw(256));
    Put16(hst, at + kShipOffOwner, s.owner);
    for (int i = 0; i < 3; i++) hst[at + kShipOffFriendlyCode + i] = static_cast<uint8_t>(s.fc[i]);
    Put16(hst, at + kShipOffWaypointDx, s.dx);
    Put16(hst, at + kShipOffWaypointDy, s.dy);
    Put16(hst, at + kShipOffX, s.x);
    Put16(hst, at + kShipOffY, s.y);
    Put16(hst, at + kShipOffHullType, s.hull);
  }

  // Planets 1 to 198 beside the travel ends, with a base of the wormhole's
  // race; the others anywhere, with a base of any race.
  Bytes xy(kPlanetFileSize, 0), bdata(kBaseFileSize, 0);
  for (int k = 1; k <= kPlanets; k++) {
    Point at{1000 + rng.Draw(2000), 1000 + rng.Draw(2000)};
    int owner = 1 + k % kPlayers;
    if (k <= 2 * kTravelWormholes) {
      int j = (k + 1) / 2;
      const Point& end = k % 2 ? holes[j].entry : holes[j].exit;
      at = {end.x + kBaseBeside, end.y};
      owner = RaceOfWormhole(j);
    }
    size_t planet = PlanetRecordOffset(k);
    Put16(xy, planet + kPlanetOffX, at.x);
    Put16(xy, planet + kPlanetOffY, at.y);
    Put16(bdata, BaseRecordOffset(k) + kBaseOffOwner, owner);
  }

  bool ok = Write(dir + "Ship.Hst", hst) && Write(dir + "XYPlan.Dat", xy) &&
            Write(dir + "BData.Hst", bdata) &&
            Write(dir + "Wormhole.Ori", Bytes(ori.begin(), ori.end()));

  // Turn files: the pointer table and the commands behind it fill the most a
  // turn file may hold, friendly codes and waypoints taking turns.
  for (int p = 1; p <= kPlayers; p++) {
    std::vector<Bytes> commands;
    size_t used = kTurnPointerTable;
    for (int pass = 0; used < kMaxTurnFileBytes; pass++) {
      bool waypoint = pass % 2 == 1;
      for (int k = p; k <= kShips && used < kMaxTurnFileBytes; k += kPlayers) {
        const Ship& s = ships[k];
        Bytes c(waypoint ? kTurnWaypointSize : kTurnFriendlyCodeSize, 0);
        Put16(c, 0, waypoint ? kTurnCommandWaypoint : kTurnCommandFriendlyCode);
        Put16(c, 2, k);
        if (waypoint) {
          Put16(c, kTurnCommandHead, s.dx);
          Put16(c, kTurnCommandHead + 2, s.dy);
        } else {
          for (int i = 0; i < 3; i++) c[kTurnCommandHead + i] = static_cast<uint8_t>(s.fc[i]);
        }
        if (used + kTurnPointerSize + c.size() > kMaxTurnFileBytes) {
          used = kMaxTurnFileBytes;
          break;
        }
        used += kTurnPointerSize + c.size();
        commands.push_back(c);
      }
    }
    Bytes trn(kTurnPointerTable + kTurnPointerSize * commands.size(), 0);
    Put16(trn, kTurnCountOffset, static_cast<int>(commands.size()));
    for (size_t j = 0; j < commands.size(); j++) {
      PutU16(trn.data() + kTurnPointerTable + kTurnPointerSize * j,
             static_cast<uint16_t>(trn.size() + 1));
      trn.insert(trn.end(), commands[j].begin(), commands[j].end());
    }
    trn.resize(kMaxTurnFileBytes, 0);
    ok = ok && Write(dir + TurnFileName(p), trn);
  }

  // 65000 messages of three lines each from the host's earlier turns.
  Bytes index(MessageRecordOffset(kMessages + 1), 0), text;
  PutU16(index.data(), static_cast<uint16_t>(kMessages));
  for (uint32_t m = 1; m <= kMessages; m++) {
    uint32_t position = static_cast<uint32_t>(text.size() + 1);
    std::string lines[3] = {"(-h0000)<<< Host message >>>", "Turn " + std::to_string(m / 100),
                            "Event " + std::to_string(m)};
    for (const std::string& line : lines) {
      for (unsigned char c : line) text.push_back(static_cast<uint8_t>(c + kMessageCharShift));
      text.push_back(kMessageLineEnd);
    }
    uint8_t* record = index.data() + MessageRecordOffset(m);
    EncodeMessagePointer(record, static_cast<int16_t>(1 + m % kPlayers), position,
                         static_cast<uint16_t>(text.size() + 1 - position));
  }
  ok = ok && Write(dir + "MessPnt.Ext", index) && Write(dir + "Mess.Ext", text);
  if (!ok) {
    std::fprintf(stderr, "make-bench-match: cannot write into '%s'\n", dir.c_str());
    return 1;
  }
  return 0;
}
