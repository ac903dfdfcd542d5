// Reading the match's binary files for the viewer: through the program's own
// file layer, so that names are found in any letter case as Riftlane finds
// them, and always read-only. Also the escaping of text for JSON and SVG.
#include "data/little_endian.h"
#include "show/show.h"

void ReportProblem(ShowContext& ctx, const std::string& file, const std::string& problem) {
  std::fprintf(ctx.err, "riftlane-show: %s: %s\n", file.c_str(), problem.c_str());
  ctx.ok = false;
}

bool ReadSmallFile(const std::string& path, uint32_t limit, std::vector<uint8_t>& bytes,
                   bool& missing, std::string& problem) {
  BinaryFile file;
  OpenResult opened = BinOpenReadOnly(file, path);
  missing = opened == OPEN_MISSING;
  bytes.clear();
  if (opened != OPEN_OK) {
    problem = missing ? "no such file" : "cannot be opened";
    return false;
  }
  uint32_t size = 0;
  if (!BinSize(file, size)) {
    problem = "cannot be read";
    return false;
  }
  // Only the bytes Riftlane reads are taken; a longer file is not an error.
  bytes.resize(size < limit ? size : limit);
  if (!bytes.empty() && !BinRead(file, bytes.data(), static_cast<uint32_t>(bytes.size()))) {
    problem = "cannot be read";
    return false;
  }
  BinClose(file);
  return true;
}

std::string JsonString(const std::string& text) {
  std::string s = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      s += '\\';
      s += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      // Decoded text is plain ASCII; anything else is written as a code so
      // that the document stays valid whatever a file holds.
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", c);
      s += code;
    } else {
      s += static_cast<char>(c);
    }
  }
  return s + "\"";
}

std::string XmlText(const std::string& text) {
  std::string s;
  for (unsigned char c : text) {
    switch (c) {
      case '<': s += "&lt;"; break;
      case '>': s += "&gt;"; break;
      case '&': s += "&amp;"; break;
      case '"': s += "&quot;"; break;
      default: s += c < 0x20 || c >= 0x7F ? '?' : static_cast<char>(c);
    }
  }
  return s;
}

static const uint8_t* Record(const ShipRecords& ships, int k) {
  return ships.bytes.data() + kShipFileHeader + kShipRecordSize * (k - 1);
}
int16_t RecordOwner(const ShipRecords& ships, int k) {
  return GetI16(Record(ships, k) + kShipOffOwner);
}
int16_t RecordX(const ShipRecords& ships, int k) { return GetI16(Record(ships, k) + kShipOffX); }
int16_t RecordY(const ShipRecords& ships, int k) { return GetI16(Record(ships, k) + kShipOffY); }
int16_t RecordHull(const ShipRecords& ships, int k) {
  return GetI16(Record(ships, k) + kShipOffHullType);
}
const uint8_t* RecordCode(const ShipRecords& ships, int k) {
  return Record(ships, k) + kShipOffFriendlyCode;
}

bool HoldsMatch(const std::string& dir) {
  BinaryFile file;
  OpenResult opened = BinOpenReadOnly(file, dir + "Ship.Hst");
  if (opened == OPEN_OK) BinClose(file);
  return opened != OPEN_MISSING;
}

void LoadShips(ShowContext& ctx, ShipRecords& ships) {
  bool missing = false;
  std::string problem;
  if (!ReadSmallFile(ctx.dir + "Ship.Hst", kShipFileSize, ships.bytes, missing, problem)) {
    ReportProblem(ctx, "Ship.Hst", problem);
    return;
  }
  if (ships.bytes.size() < kShipFileSize) {
    ReportProblem(ctx, "Ship.Hst",
                  "has " + std::to_string(ships.bytes.size()) + " bytes, " +
                      std::to_string(kShipFileSize) + " needed");
    return;
  }
  ships.present = true;
}

void LoadStatus(ShowContext& ctx, StatusPairs& pairs) {
  std::vector<uint8_t> bytes;
  bool missing = false;
  std::string problem;
  // One byte more than the file should hold, to tell a longer file.
  if (!ReadSmallFile(ctx.dir + "Riftlane.Sta", kStatusFileSize + 1, bytes, missing, problem)) {
    if (!missing) ReportProblem(ctx, "Riftlane.Sta", problem);
    return;
  }
  if (bytes.size() != kStatusFileSize) {
    ReportProblem(ctx, "Riftlane.Sta",
                  bytes.size() > kStatusFileSize
                      ? "has more than " + std::to_string(kStatusFileSize) + " bytes"
                      : "has " + std::to_string(bytes.size()) + " bytes, not " +
                            std::to_string(kStatusFileSize));
    return;
  }
  pairs.present = true;
  for (int k = 1; k <= kShips; k++) {
    const uint8_t* pair = bytes.data() + kStatusPairSize * (k - 1);
    pairs.status[k] = GetI16(pair + kStatusOffTravelStatus);
    pairs.link[k] = GetI16(pair + kStatusOffWormholeLink);
  }
}

void LoadTurnOrders(ShowContext& ctx, const ShipRecords& ships, TurnOrders& orders) {
  if (!ships.present) return;
  for (int player = 1; player <= kPlayers; player++) {
    std::string name = "Player" + std::to_string(player) + ".TRN";
    std::vector<uint8_t> bytes;
    bool missing = false;
    std::string problem;
    if (!ReadSmallFile(ctx.dir + name, kMaxTurnFileBytes, bytes, missing, problem)) {
      if (!missing) ReportProblem(ctx, name, problem);
      continue;  // a player who sent no turn
    }
    uint32_t size = static_cast<uint32_t>(bytes.size());
    if (size < kTurnCountOffset + 2) continue;
    int16_t count = GetI16(&bytes[kTurnCountOffset]);
    for (int j = 1; j <= count; j++) {
      uint32_t entry = kTurnPointerTable + kTurnPointerSize * static_cast<uint32_t>(j - 1);
      if (entry + kTurnPointerSize > size) break;
      uint16_t position = GetU16(&bytes[entry]);
      if (position == 0) continue;
      uint32_t start = position - 1u;
      if (start + kTurnFriendlyCodeSize > size) continue;
      int16_t ship = GetI16(&bytes[start + 2]);
      if (GetI16(&bytes[start]) != kTurnCommandFriendlyCode || ship < 1 || ship > kShips) continue;
      if (RecordOwner(ships, ship) != player) continue;  // not the player's ship
      orders.has_code[ship] = true;
      for (int c = 0; c < 3; c++) orders.code[ship][c] = bytes[start + kTurnCommandHead + c];
    }
  }
}

void LoadStarbases(ShowContext& ctx, std::vector<Starbase>& bases) {
  std::vector<uint8_t> planets, starbases;
  bool missing = false;
  std::string problem;
  if (!ReadSmallFile(ctx.dir + "XYPlan.Dat", kPlanetFileSize, planets, missing, problem)) {
    ReportProblem(ctx, "XYPlan.Dat", problem);
    return;
  }
  if (planets.size() < kPlanetFileSize) {
    ReportProblem(ctx, "XYPlan.Dat",
                  "has " + std::to_string(planets.size()) + " bytes, " +
                      std::to_string(kPlanetFileSize) + " needed");
    return;
  }
  if (!ReadSmallFile(ctx.dir + "BData.Hst", kBaseFileSize, starbases, missing, problem)) {
    ReportProblem(ctx, "BData.Hst", problem);
    return;
  }
  if (starbases.size() < kBaseFileSize) {
    ReportProblem(ctx, "BData.Hst",
                  "has " + std::to_string(starbases.size()) + " bytes, " +
                      std::to_string(kBaseFileSize) + " needed");
    return;
  }
  for (int k = 1; k <= kPlanets; k++) {
    int16_t owner = GetI16(&starbases[kBaseFileHeader + kBaseRecordSize * (k - 1) + kBaseOffOwner]);
    if (owner == 0) continue;
    const uint8_t* planet = &planets[kPlanetRecordSize * (k - 1)];
    bases.push_back({k, GetI16(planet + kPlanetOffX), GetI16(planet + kPlanetOffY), owner});
  }
}
