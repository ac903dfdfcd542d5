// The match builder's files: the host's and Riftlane's layouts written and
// read back byte by byte, and the plain file helpers of the tests.
#include "support/match_builder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "data/little_endian.h"

// The checked forms of the little-endian helpers: a test that reaches past
// the bytes it built fails loudly instead of reading beyond them.
int16_t Le16(const Bytes& b, size_t at) {
  (void)b.at(at + 1);
  // The check on at + 1 covers both bytes of the word, since at is the lower index; a buffer that
  // is too short throws std::out_of_range before the unchecked pointer is read.
  return GetI16(b.data() + at);
}

void PutLe16(Bytes& b, size_t at, int16_t v) {
  (void)b.at(at + 1);
  PutI16(b.data() + at, v);
}

// The unsigned reading, for counts: a stored 40000 stays 40000, where Le16 would give -25536.
static uint16_t LeU16(const Bytes& b, size_t at) {
  (void)b.at(at + 1);
  return GetU16(b.data() + at);
}

static size_t ShipAt(int k) { return ShipRecordOffset(k); }
static size_t PlanetAt(int k) { return PlanetRecordOffset(k); }
static size_t BaseAt(int k) { return BaseRecordOffset(k); }
static size_t StatusAt(int k) { return StatusPairOffset(k); }

// Bytes that no setter writes keep a pattern that depends only on their index, so two calls give
// equal files and a stray write shows in a comparison. In ship_hst, byte 0 is 7, byte 1 is 38 and
// byte 8 is 255 % 251 = 4.
MatchFiles NewMatch() {
  MatchFiles m;
  m.ship_hst.resize(kShipHstSize);
  for (size_t i = 0; i < m.ship_hst.size(); i++)
    m.ship_hst[i] = static_cast<uint8_t>((i * 31 + 7) % 251);
  // The records go in after the pattern, which would otherwise overwrite their fields.
  for (int k = 1; k <= kShips; k++) SetShip(m, k, ShipSpec{});
  m.xyplan.assign(kPlanetFileSize, 0);
  m.bdata.resize(kBDataSize);
  for (size_t i = 0; i < m.bdata.size(); i++) m.bdata[i] = static_cast<uint8_t>((i * 17 + 3) % 253);
  // SetPlanet writes into both xyplan and bdata, so both need their full size by now. Planet 5
  // lands at (15, 25) with base owner 0.
  for (int k = 1; k <= kPlanets; k++) {
    SetPlanet(m, k, static_cast<int16_t>(10 + k), static_cast<int16_t>(20 + k), 0);
    // The third word, which Riftlane does not read, follows the y word.
    PutLe16(m.xyplan, PlanetAt(k) + kPlanetOffThird, static_cast<int16_t>(k));
  }
  return m;
}

// Changes just the fields ShipSpec carries; the other bytes of the record keep what they held, so
// a test can alter one ship in a match already built.
void SetShip(MatchFiles& m, int k, const ShipSpec& s) {
  size_t at = ShipAt(k);
  PutLe16(m.ship_hst, at + kShipOffOwner, s.owner);
  // The code takes exactly three bytes: "a" is stored as 'a' and two spaces, and characters after
  // the third are dropped.
  for (int i = 0; i < 3; i++)
    m.ship_hst.at(at + kShipOffFriendlyCode + i) =
        static_cast<uint8_t>(i < static_cast<int>(s.fc.size()) ? s.fc[i] : ' ');
  PutLe16(m.ship_hst, at + kShipOffWaypointDx, s.dx);
  PutLe16(m.ship_hst, at + kShipOffWaypointDy, s.dy);
  PutLe16(m.ship_hst, at + kShipOffX, s.x);
  PutLe16(m.ship_hst, at + kShipOffY, s.y);
  PutLe16(m.ship_hst, at + kShipOffHullType, s.hull);
}

// The friendly code comes back with its padding: one set as "ab" reads as "ab " and must be
// compared in that form.
ShipSpec GetShip(const Bytes& hst, int k) {
  size_t at = ShipAt(k);
  ShipSpec s;
  s.owner = Le16(hst, at + kShipOffOwner);
  s.fc = std::string(reinterpret_cast<const char*>(&hst.at(at + kShipOffFriendlyCode)), 3);
  s.dx = Le16(hst, at + kShipOffWaypointDx);
  s.dy = Le16(hst, at + kShipOffWaypointDy);
  s.x = Le16(hst, at + kShipOffX);
  s.y = Le16(hst, at + kShipOffY);
  s.hull = Le16(hst, at + kShipOffHullType);
  return s;
}

void SetPlanet(MatchFiles& m, int k, int16_t x, int16_t y, int16_t base_owner) {
  PutLe16(m.xyplan, PlanetAt(k) + kPlanetOffX, x);
  PutLe16(m.xyplan, PlanetAt(k) + kPlanetOffY, y);
  PutLe16(m.bdata, BaseAt(k) + kBaseOffOwner, base_owner);
}

// Each number is right-aligned in at least five columns, so 12 becomes three spaces and "12"; a
// wider number is not cut and shifts the columns after it. The line end is left to JoinLines.
std::string WormholeLine(int ex, int ey, int xx, int xy, int v5, int v6) {
  char text[80];
  std::snprintf(text, sizeof text, "%5d%5d%5d%5d%5d%5d", ex, ey, xx, xy, v5, v6);
  return text;
}

// The count and the pointer table come first, zeroed at full size, then the commands are appended
// in the order given. Each pointer is filled in just before its command is added, while the end of
// the buffer is still where that command will start.
Bytes BuildTurnFile(const std::vector<TurnCommand>& commands) {
  size_t body = kTurnPointerTable + kTurnPointerSize * commands.size();
  Bytes out(body, 0);
  PutLe16(out, kTurnCountOffset, static_cast<int16_t>(commands.size()));
  for (size_t j = 0; j < commands.size(); j++) {
    size_t position = out.size() + 1;  // 1-based
    PutLe16(out, kTurnPointerTable + kTurnPointerSize * j, static_cast<int16_t>(position));
    // The head holds the code in its first word and the ship in its second; the data follows
    // directly, with its length neither stored nor checked here.
    Bytes cmd(kTurnCommandHead, 0);
    PutLe16(cmd, 0, commands[j].code);
    PutLe16(cmd, 2, commands[j].ship);
    cmd.insert(cmd.end(), commands[j].data.begin(), commands[j].data.end());
    out.insert(out.end(), cmd.begin(), cmd.end());
  }
  return out;
}

// fc must hold at least three characters: unlike SetShip, this does not pad a short code.
TurnCommand FcCommand(int16_t ship, const std::string& fc) {
  return {kTurnCommandFriendlyCode, ship, Bytes(fc.begin(), fc.begin() + 3)};
}

TurnCommand WaypointCommand(int16_t ship, int16_t dx, int16_t dy) {
  // Offsets 0 and 2 below count from the end of the command head, which BuildTurnFile puts in
  // front.
  Bytes data(kTurnWaypointSize - kTurnCommandHead, 0);
  PutLe16(data, 0, dx);
  PutLe16(data, 2, dy);
  return {kTurnCommandWaypoint, ship, data};
}

// Ships absent from pairs keep all-zero bytes.
Bytes BuildStatus(const std::map<int, std::pair<int16_t, int16_t>>& pairs) {
  Bytes out(kStatusFileSize, 0);
  for (const auto& [k, pair] : pairs) {
    (void)out.at(StatusAt(k) + kStatusPairSize - 1);  // a ship number of the file
    EncodeStatusPair(out.data() + StatusAt(k), pair.first, pair.second);
  }
  return out;
}

std::pair<int16_t, int16_t> StatusPair(const Bytes& status, int k) {
  std::pair<int16_t, int16_t> pair;
  (void)status.at(StatusAt(k) + kStatusPairSize - 1);  // the whole pair is there
  DecodeStatusPair(status.data() + StatusAt(k), pair.first, pair.second);
  return pair;
}

std::string MakeTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/riftlane-test-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // The closing slash lets callers append a file name directly, as WriteMatch does.
  return std::string(buf.data()) + "/";
}

// The error_code form reports failure without throwing, which matters because the InProcessMatch
// destructor calls this.
void RemoveTree(const std::string& dir) {
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A stream that failed to open is in a failed state too, so this one test covers both opening
  // and writing.
  if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, Bytes(text.begin(), text.end()));
}

static std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Optional files that are not set are skipped, not deleted: one left in dir by an earlier write
// stays there.
void WriteMatch(const std::string& dir, const MatchFiles& m) {
  WriteBytes(dir + "Ship.Hst", m.ship_hst);
  WriteBytes(dir + "XYPlan.Dat", m.xyplan);
  WriteBytes(dir + "BData.Hst", m.bdata);
  if (m.wormhole_ori) WriteText(dir + "Wormhole.Ori", JoinLines(*m.wormhole_ori));
  if (m.wormhole_txt) WriteText(dir + "Wormhole.Txt", JoinLines(*m.wormhole_txt));
  for (const auto& [player, bytes] : m.turn_files) WriteBytes(dir + TurnFileName(player), bytes);
  if (m.status) WriteBytes(dir + "Riftlane.Sta", *m.status);
  if (m.messpnt) WriteBytes(dir + "MessPnt.Ext", *m.messpnt);
  if (m.mess) WriteBytes(dir + "Mess.Ext", *m.mess);
  if (m.check_record) WriteBytes(dir + "Riftlane.Chk", *m.check_record);
  if (m.log) WriteText(dir + "Riftlane.Log", *m.log);
}

// A missing file and an empty one both give no bytes; FileExists tells them apart.
Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::string& path) {
  Bytes b = ReadBytes(path);
  return std::string(b.begin(), b.end());
}

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Names come in whatever order the directory lists them; NameSet gives a form that can be
// compared.
std::vector<std::string> DirEntries(const std::string& dir) {
  std::vector<std::string> names;
  DIR* listing = opendir(dir.c_str());
  if (!listing) return names;
  while (dirent* e = readdir(listing)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  closedir(listing);
  return names;
}

std::set<std::string> NameSet(const std::string& dir) {
  std::vector<std::string> names = DirEntries(dir);
  return std::set<std::string>(names.begin(), names.end());
}

// A final CR LF adds no empty line, but an empty line in the middle is kept: "a\r\n\r\nb\r\n"
// gives "a", "" and "b".
std::vector<std::string> ReadLines(const std::string& path) {
  std::string text = ReadText(path);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::vector<DecodedMessage> ReadMessages(const std::string& dir) {
  Bytes index = ReadBytes(dir + "MessPnt.Ext");
  Bytes text = ReadBytes(dir + "Mess.Ext");
  std::vector<DecodedMessage> messages;
  if (index.size() < kMessageIndexHeader) return messages;
  uint16_t count = LeU16(index, 0);
  // Stops at the count or at the end of the index, whichever comes first. k is wider than the
  // 16-bit count, so it can pass 65535 and end the loop.
  for (uint32_t k = 1; k <= count && MessageRecordOffset(k + 1) <= index.size(); k++) {
    size_t at = MessageRecordOffset(k);
    DecodedMessage msg{0, 0, 0, {}};
    (void)index.at(at + kMessagePointerSize - 1);
    DecodeMessagePointer(index.data() + at, msg.player, msg.position, msg.length);
    std::string line;
    for (uint32_t i = 0; i < msg.length; i++) {
      // Positions count from 1: position 1 is offset 0 of the text.
      size_t offset = msg.position - 1 + i;
      if (offset >= text.size()) break;
      uint8_t byte = text[offset];
      if (byte == kMessageLineEnd) {
        msg.lines.push_back(line);
        line.clear();
      } else {
        line.push_back(
            static_cast<char>(byte == kMessageOverflowByte ? '?' : byte - kMessageCharShift));
      }
    }
    // Characters after the last line end byte are not in lines, though length still counts them.
    messages.push_back(msg);
  }
  return messages;
}

Bytes EncodeLines(const std::vector<std::string>& lines) {
  Bytes out;
  for (const std::string& line : lines) {
    // Read as unsigned, bytes above 127 compare as high values, not negative ones. Those past the
    // highest shifted character share one byte, which ReadMessages shows as '?'.
    for (unsigned char c : line)
      out.push_back(static_cast<uint8_t>(c <= kMessageHighestShifted ? c + kMessageCharShift
                                                                     : kMessageOverflowByte));
    out.push_back(kMessageLineEnd);
  }
  return out;
}

// Grows the index with zeros when the record lies past its end and never shrinks it; the count in
// the header is left alone.
void PutMessageRecord(Bytes& index, size_t at, const MessageRecord& record) {
  if (index.size() < at + kMessagePointerSize) index.resize(at + kMessagePointerSize, 0);
  EncodeMessagePointer(index.data() + at, record.player, record.position, record.length);
}

// count is stored as given, not taken from records, so an index can claim more or fewer messages
// than it holds.
Bytes MessageIndex(uint16_t count, const std::vector<MessageRecord>& records) {
  Bytes index(kMessageIndexHeader, 0);
  PutU16(index.data(), count);
  for (size_t k = 0; k < records.size(); k++)
    PutMessageRecord(index, MessageRecordOffset(static_cast<uint32_t>(k + 1)), records[k]);
  return index;
}
