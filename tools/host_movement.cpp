// The host stand-in's movement step: Ship.Hst read whole, each owned ship
// put at its waypoint (or through a wormhole for WRT), written back whole.
#include "host_movement.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "data/layouts.h"
#include "data/little_endian.h"
#include "data/travel_codes.h"

namespace {

// One line of Wormhole.Txt: the entry at ex, ey and the exit at xx, xy. Travel works both ways, so
// either end can match a waypoint.
struct Hole {
  int ex, ey, xx, xy;
};

std::vector<Hole> ReadHoles(const std::string& path) {
  std::vector<Hole> holes;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Hole h;
    // A line that does not begin with four integers, such as a comment, is skipped, and values
    // after the fourth are ignored. A file that cannot be opened gives an empty list, so ships
    // then simply go to their waypoints.
    if (fields >> h.ex >> h.ey >> h.xx >> h.xy) holes.push_back(h);
  }
  return holes;
}

}  // namespace

bool MoveShipsLikeHost(const std::string& dir) {
  std::string ship_path = dir + "Ship.Hst";
  std::vector<uint8_t> hst;
  {
    std::ifstream in(ship_path, std::ios::binary);
    if (!in) return false;
    hst.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The loop below reaches into the records without bounds checks, so this size must hold first.
  if (hst.size() < kShipFileSize) return false;
  std::vector<Hole> holes = ReadHoles(dir + "Wormhole.Txt");
  for (int k = 1; k <= kShips; k++) {
    uint8_t* ship = hst.data() + ShipRecordOffset(k);
    if (GetI16(ship + kShipOffOwner) == 0) continue;
    int x = GetI16(ship + kShipOffX), y = GetI16(ship + kShipOffY);
    // Waypoints are stored as offsets: a ship at 1150, 1180 with offsets 50, 20 heads for 1200,
    // 1200.
    int wx = x + GetI16(ship + kShipOffWaypointDx), wy = y + GetI16(ship + kShipOffWaypointDy);
    const uint8_t* fc = ship + kShipOffFriendlyCode;
    // The host lets a ship through whose code is the one Riftlane grants.
    bool wrt = std::equal(fc, fc + 3, kGrantedCode);
    int nx = wx, ny = wy;
    for (const Hole& h : holes) {
      if (!wrt) break;
      // Only an exact hit counts: waypoint 1501, 2500 misses an entry at 1500, 2500. The first
      // matching hole ends the search, so a ship passes through one wormhole at most.
      if (wx == h.ex && wy == h.ey) {
        nx = h.xx, ny = h.xy;
        break;
      }
      if (wx == h.xx && wy == h.xy) {
        nx = h.ex, ny = h.ey;
        break;
      }
    }
    PutI16(ship + kShipOffX, static_cast<int16_t>(nx));
    PutI16(ship + kShipOffY, static_cast<int16_t>(ny));
    // Left in place, these offsets would move the ship again on the next run, counted from its new
    // position.
    PutI16(ship + kShipOffWaypointDx, 0);
    PutI16(ship + kShipOffWaypointDy, 0);
  }
  std::ofstream out(ship_path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(hst.data()), static_cast<std::streamsize>(hst.size()));
  return static_cast<bool>(out);
}
