#include "host_movement.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

struct Hole {
  int ex, ey, xx, xy;
};

int16_t Get16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int16_t>(static_cast<uint16_t>(b[at] | (b[at + 1] << 8)));
}

void Put16(std::vector<uint8_t>& b, size_t at, int v) {
  uint16_t u = static_cast<uint16_t>(v);
  b[at] = static_cast<uint8_t>(u & 0xFF);
  b[at + 1] = static_cast<uint8_t>(u >> 8);
}

std::vector<Hole> ReadHoles(const std::string& path) {
  std::vector<Hole> holes;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Hole h;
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
  if (hst.size() < 2 + 500 * 107) return false;
  std::vector<Hole> holes = ReadHoles(dir + "Wormhole.Txt");
  for (int k = 1; k <= 500; k++) {
    size_t at = 2 + 107 * static_cast<size_t>(k - 1);
    if (Get16(hst, at + 2) == 0) continue;
    int x = Get16(hst, at + 13), y = Get16(hst, at + 15);
    int wx = x + Get16(hst, at + 9), wy = y + Get16(hst, at + 11);
    bool wrt = hst[at + 4] == 'W' && hst[at + 5] == 'R' && hst[at + 6] == 'T';
    int nx = wx, ny = wy;
    for (const Hole& h : holes) {
      if (!wrt) break;
      if (wx == h.ex && wy == h.ey) {
        nx = h.xx, ny = h.xy;
        break;
      }
      if (wx == h.xx && wy == h.xy) {
        nx = h.ex, ny = h.ey;
        break;
      }
    }
    Put16(hst, at + 13, nx);
    Put16(hst, at + 15, ny);
    Put16(hst, at + 9, 0);
    Put16(hst, at + 11, 0);
  }
  std::ofstream out(ship_path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(hst.data()), static_cast<std::streamsize>(hst.size()));
  return static_cast<bool>(out);
}
