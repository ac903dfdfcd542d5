// The host's external messages: the index MessPnt.Ext (a count and 8-byte
// records of player, position, length) and the encoded text Mess.Ext (each
// character + 13, each line ended by byte 26), decoded and grouped by player.
#include "data/little_endian.h"
#include "data/layouts.h"
#include "show/show.h"

namespace {

struct Message {
  uint32_t number;  // 1-based, in index order
  int16_t player;
  uint32_t position;
  uint16_t length;
};

// The character a byte of Mess.Ext stands for; '?' where the encoding does
// not tell (byte 20 is every code from 243 up) or the character is not plain.
char DecodeByte(uint8_t byte) {
  if (byte < 13 || byte == 20) return '?';
  int c = byte - 13;
  return c >= 32 && c < 127 ? static_cast<char>(c) : '?';
}

bool ShowOne(const Message& m, const std::vector<uint8_t>& text, FILE* out, FILE* err) {
  std::fprintf(out, "  message %u (index record at byte %u): position %u, length %u\n", m.number,
               2 + 8 * (m.number - 1), m.position, m.length);
  uint64_t first = static_cast<uint64_t>(m.position) - 1;
  if (m.position == 0 || first + m.length > text.size()) {
    ReportProblem(err, "MessPnt.Ext", "record " + std::to_string(m.number) +
                                          " lies outside Mess.Ext (" + std::to_string(text.size()) +
                                          " bytes)");
    return false;
  }
  std::string line;
  for (uint32_t i = 0; i < m.length; i++) {
    uint8_t byte = text[first + i];
    if (byte == kMessageLineEnd) {
      std::fprintf(out, line.empty() ? "    |\n" : "    | %s\n", line.c_str());
      line.clear();
    } else {
      line.push_back(DecodeByte(byte));
    }
  }
  if (!line.empty()) {
    std::fprintf(out, "    | %s\n", line.c_str());
    ReportProblem(err, "Mess.Ext", "message " + std::to_string(m.number) +
                                       " does not end with a line end (byte 26)");
    return false;
  }
  return true;
}

}  // namespace

bool ShowMessages(const std::string& dir, FILE* out, FILE* err) {
  std::vector<uint8_t> index, text;
  std::string problem;
  if (!ReadWholeFile(dir + "MessPnt.Ext", index, problem)) {
    ReportProblem(err, "MessPnt.Ext", problem);
    return false;
  }
  if (!ReadWholeFile(dir + "Mess.Ext", text, problem)) {
    ReportProblem(err, "Mess.Ext", problem);
    return false;
  }
  if (index.size() < 2) {
    ReportProblem(err, "MessPnt.Ext", "has " + std::to_string(index.size()) +
                                          " bytes, too short for the message count");
    return false;
  }
  uint32_t count = GetU16(index.data());
  std::fprintf(out, "Messages of MessPnt.Ext and Mess.Ext: %u\n", count);
  bool ok = true;
  if (index.size() < 2 + 8ull * count) {
    ReportProblem(err, "MessPnt.Ext", "counts " + std::to_string(count) + " messages but holds " +
                                          std::to_string((index.size() - 2) / 8) + " records");
    ok = false;
    count = static_cast<uint32_t>((index.size() - 2) / 8);
  }
  std::vector<Message> messages;
  for (uint32_t k = 1; k <= count; k++) {
    const uint8_t* record = &index[2 + 8 * (k - 1)];
    messages.push_back({k, GetI16(record), GetU32(record + 2), GetU16(record + 6)});
  }
  // By player, and within a player in index order.
  std::vector<int> players;
  for (const Message& m : messages) {
    bool known = false;
    for (int p : players) known = known || p == m.player;
    if (!known) players.push_back(m.player);
  }
  for (size_t i = 1; i < players.size(); i++)
    for (size_t j = i; j > 0 && players[j - 1] > players[j]; j--) std::swap(players[j - 1], players[j]);
  for (int p : players) {
    int n = 0;
    for (const Message& m : messages) n += m.player == p;
    std::fprintf(out, "Player %d: %d message%s\n", p, n, n == 1 ? "" : "s");
    for (const Message& m : messages)
      if (m.player == p && !ShowOne(m, text, out, err)) ok = false;
  }
  return ok;
}
