// make-bench-match: writes the largest match Riftlane is made for, for the
// benchmark (bench/run_bench.sh): 500 ships of 11 races, 130 wormholes, 11
// turn files of 65000 bytes, a starbase at each of the 500 planets, and
// external message files holding 65000 messages (room is left for the
// reports of a few more turns below the count's limit of 65535).
//
// A fifth of the ships ask for travel (WRT or WTB) at a wormhole end, a fifth
// ask for a scan (some on hull type 3); their codes and waypoints are both in
// Ship.Hst and, repeated until each file is full, in their owners' turn files.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "data/little_endian.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t state = 12345;
int Draw(int range) {  // a fixed sequence, so every run gets the same match
  state = state * 1103515245u + 12345u;
  return static_cast<int>((state >> 8) % static_cast<uint32_t>(range));
}

void Put16(Bytes& b, size_t at, int v) { PutI16(b.data() + at, static_cast<int16_t>(v)); }

struct Hole {
  int ex, ey, xx, xy;
};

struct Ship {
  int owner, x, y, dx, dy, hull;
  char fc[4];
};

bool Write(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: make-bench-match <folder>\n");
    return 2;
  }
  std::string dir = argv[1];
  if (dir.back() != '/') dir += '/';

  std::vector<Hole> holes(130);
  std::string ori = "; the benchmark's 130 wormholes\r\n";
  for (Hole& h : holes) {
    h = {1000 + Draw(2000), 1000 + Draw(2000), 1000 + Draw(2000), 1000 + Draw(2000)};
    char line[80];
    std::snprintf(line, sizeof line, "%6d%6d%6d%6d%4d%8.2f\r\n", h.ex, h.ey, h.xx, h.xy, Draw(10),
                  Draw(10000) / 100.0);
    ori += line;
  }

  std::vector<Ship> ships(501);
  Bytes hst(2 + 500 * 107, 0);
  for (int k = 1; k <= 500; k++) {
    Ship& s = ships[k];
    s.owner = 1 + (k - 1) % 11;
    s.x = 1000 + Draw(2000);
    s.y = 1000 + Draw(2000);
    s.hull = 1 + Draw(100);
    s.dx = Draw(160) - 80;
    s.dy = Draw(160) - 80;
    const char* code = "abc";
    switch (k % 5) {
      case 0: code = k % 2 ? "WRT" : "WTB"; break;
      case 1: code = "WRS"; if (k % 3 == 0) s.hull = 3; break;
      default: break;
    }
    std::snprintf(s.fc, sizeof s.fc, "%s", code);
    if (k % 5 == 0) {  // aimed at an end of a wormhole, one in seven of them a little beside it
      const Hole& h = holes[static_cast<size_t>(Draw(130))];
      bool exit = Draw(2) == 1;
      s.dx = (exit ? h.xx : h.ex) - s.x + (k % 7 == 0 ? 3 : 0);
      s.dy = (exit ? h.xy : h.ey) - s.y;
    }
    size_t at = 2 + 107 * static_cast<size_t>(k - 1);
    for (size_t i = 0; i < 107; i++) hst[at + i] = static_cast<uint8_t>(Draw(256));
    Put16(hst, at + 2, s.owner);
    for (int i = 0; i < 3; i++) hst[at + 4 + i] = static_cast<uint8_t>(s.fc[i]);
    Put16(hst, at + 9, s.dx);
    Put16(hst, at + 11, s.dy);
    Put16(hst, at + 13, s.x);
    Put16(hst, at + 15, s.y);
    Put16(hst, at + 19, s.hull);
  }

  Bytes xy(3000, 0), bdata(2 + 500 * 156, 0);
  for (int k = 1; k <= 500; k++) {
    Put16(xy, 6 * static_cast<size_t>(k - 1), 1000 + Draw(2000));
    Put16(xy, 6 * static_cast<size_t>(k - 1) + 2, 1000 + Draw(2000));
    Put16(bdata, 2 + 156 * static_cast<size_t>(k - 1) + 2, 1 + k % 11);
  }

  bool ok = Write(dir + "Ship.Hst", hst) && Write(dir + "XYPlan.Dat", xy) &&
            Write(dir + "BData.Hst", bdata) &&
            Write(dir + "Wormhole.Ori", Bytes(ori.begin(), ori.end()));

  // Turn files: the pointer table and the commands behind it fill 65000 bytes.
  for (int p = 1; p <= 11; p++) {
    std::vector<Bytes> commands;
    size_t used = 29;
    for (int round = 0; used < 65000; round++) {
      for (int k = p; k <= 500 && used < 65000; k += 11) {
        const Ship& s = ships[k];
        Bytes c(round % 2 ? 8 : 7, 0);
        Put16(c, 0, round % 2 ? 3 : 1);
        Put16(c, 2, k);
        if (round % 2) {
          Put16(c, 4, s.dx);
          Put16(c, 6, s.dy);
        } else {
          for (int i = 0; i < 3; i++) c[4 + i] = static_cast<uint8_t>(s.fc[i]);
        }
        if (used + 4 + c.size() > 65000) {
          used = 65000;
          break;
        }
        used += 4 + c.size();
        commands.push_back(c);
      }
    }
    Bytes trn(29 + 4 * commands.size(), 0);
    Put16(trn, 2, static_cast<int>(commands.size()));
    for (size_t j = 0; j < commands.size(); j++) {
      PutU16(trn.data() + 29 + 4 * j, static_cast<uint16_t>(trn.size() + 1));
      trn.insert(trn.end(), commands[j].begin(), commands[j].end());
    }
    trn.resize(65000, 0);
    ok = ok && Write(dir + "Player" + std::to_string(p) + ".TRN", trn);
  }

  // 65000 messages of three lines each from the host's earlier turns.
  const uint32_t kMessages = 65000;
  Bytes index(2 + 8 * kMessages, 0), text;
  PutU16(index.data(), static_cast<uint16_t>(kMessages));
  for (uint32_t m = 0; m < kMessages; m++) {
    uint32_t position = static_cast<uint32_t>(text.size() + 1);
    std::string lines[3] = {"(-h0000)<<< Host message >>>", "Turn " + std::to_string(m / 100),
                            "Event " + std::to_string(m)};
    for (const std::string& line : lines) {
      for (unsigned char c : line) text.push_back(static_cast<uint8_t>(c + 13));
      text.push_back(26);
    }
    uint8_t* record = index.data() + 2 + 8 * m;
    PutI16(record, static_cast<int16_t>(1 + m % 11));
    PutU32(record + 2, position);
    PutU16(record + 6, static_cast<uint16_t>(text.size() + 1 - position));
  }
  ok = ok && Write(dir + "MessPnt.Ext", index) && Write(dir + "Mess.Ext", text);
  if (!ok) {
    std::fprintf(stderr, "make-bench-match: cannot write into '%s'\n", dir.c_str());
    return 1;
  }
  return 0;
}
