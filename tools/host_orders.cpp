#include "host_orders.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

int Get16(const Bytes& b, size_t at) {
  return static_cast<int16_t>(static_cast<uint16_t>(b[at] | (b[at + 1] << 8)));
}

bool ReadFile(const std::string& path, Bytes& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

void ApplyTurn(const Bytes& trn, int player, Bytes& hst) {
  if (trn.size() < 4) return;
  int count = Get16(trn, 2);
  for (int j = 0; j < count; j++) {
    size_t entry = 29 + 4 * static_cast<size_t>(j);
    if (entry + 2 > trn.size()) break;
    size_t at = static_cast<uint16_t>(Get16(trn, entry));
    if (at == 0 || at - 1 + 4 > trn.size()) continue;
    at -= 1;
    int code = Get16(trn, at), ship = Get16(trn, at + 2);
    if (ship < 1 || ship > 500) continue;
    size_t record = 2 + 107 * static_cast<size_t>(ship - 1);
    if (Get16(hst, record + 2) != player) continue;
    if (code == 1 && at + 7 <= trn.size()) {
      for (int i = 0; i < 3; i++) hst[record + 4 + i] = trn[at + 4 + i];
    } else if (code == 3 && at + 8 <= trn.size()) {
      for (int i = 0; i < 4; i++) hst[record + 9 + i] = trn[at + 4 + i];
    }
  }
}

}  // namespace

bool ApplyOrdersLikeHost(const std::string& dir) {
  Bytes hst;
  if (!ReadFile(dir + "Ship.Hst", hst) || hst.size() < 2 + 500 * 107) return false;
  for (int player = 1; player <= 11; player++) {
    Bytes trn;
    if (ReadFile(dir + "Player" + std::to_string(player) + ".TRN", trn)) ApplyTurn(trn, player, hst);
  }
  std::ofstream out(dir + "Ship.Hst", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(hst.data()), static_cast<std::streamsize>(hst.size()));
  return static_cast<bool>(out);
}
