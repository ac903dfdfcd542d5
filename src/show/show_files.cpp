// Reading the match's binary files for the viewer: through the program's own
// file layer, so that names are found in any letter case as Riftlane finds
// them, and always read-only.
#include "data/little_endian.h"
#include "data/turn_commands.h"
#include "show/show.h"

void ReportProblem(ShowContext& ctx, const std::string& file, const std::string& problem) {
  if (ctx.err != nullptr)
    std::fprintf(ctx.err, "riftlane-show: %s: %s\n", TerminalText(file).c_str(),
                 TerminalText(problem).c_str());
  ctx.ok = false;
  ctx.problems.push_back({file, problem});
}

void PrintProblems(FILE* out, const std::vector<ShowProblem>& problems) {
  std::fputs("[", out);
  for (size_t i = 0; i < problems.size(); i++)
    std::fprintf(out, "%s\n    {\"file\": %s, \"problem\": %s}", i ? "," : "",
                 JsonString(problems[i].file).c_str(), JsonString(problems[i].problem).c_str());
  std::fputs(problems.empty() ? "]" : "\n  ]", out);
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

bool OpenMatchText(ShowContext& ctx, const std::string& name, TextFile& file) {
  BinaryFile probe;
  OpenResult opened = BinOpenReadOnly(probe, ctx.dir + name);
  if (opened == OPEN_MISSING) return false;
  if (opened == OPEN_OK) BinClose(probe);
  if (opened != OPEN_OK || !TextOpenRead(file, ctx.dir + name)) {
    ReportProblem(ctx, name, "cannot be opened");
    return false;
  }
  return true;
}

static const uint8_t* Record(const ShipRecords& ships, int k) {
  return ships.bytes.data() + ShipRecordOffset(k);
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
  OpenResult opened = BinOpenReadOnly(file, dir + kShipFileName);
  if (opened == OPEN_OK) BinClose(file);
  return opened != OPEN_MISSING;
}

bool ReadHostFile(ShowContext& ctx, const char* name, uint32_t size, std::vector<uint8_t>& bytes) {
  bool missing = false;
  std::string problem;
  if (!ReadSmallFile(ctx.dir + name, size, bytes, missing, problem)) {
    ReportProblem(ctx, name, problem);
    return false;
  }
  if (bytes.size() < size) {
    ReportProblem(
        ctx, name,
        "has " + std::to_string(bytes.size()) + " bytes, " + std::to_string(size) + " needed");
    return false;
  }
  return true;
}

void LoadShips(ShowContext& ctx, ShipRecords& ships) {
  ships.present = ReadHostFile(ctx, kShipFileName, kShipFileSize, ships.bytes);
}

void LoadStatus(ShowContext& ctx, StatusPairs& pairs) {
  std::vector<uint8_t> bytes;
  bool missing = false;
  std::string problem;
  // One byte more than the file should hold, to tell a longer file.
  if (!ReadSmallFile(ctx.dir + kStatusFileName, kStatusFileSize + 1, bytes, missing, problem)) {
    pairs.file_present = !missing;
    if (!missing) {
      pairs.problem = problem;
      ReportProblem(ctx, kStatusFileName, problem);
    }
    return;
  }
  pairs.file_present = true;
  if (bytes.size() != kStatusFileSize) {
    pairs.problem = bytes.size() > kStatusFileSize
                        ? "has more than " + std::to_string(kStatusFileSize) + " bytes"
                        : "has " + std::to_string(bytes.size()) + " bytes, not " +
                              std::to_string(kStatusFileSize);
    ReportProblem(ctx, kStatusFileName, pairs.problem);
    return;
  }
  pairs.present = true;
  for (int k = 1; k <= kShips; k++) {
    const uint8_t* pair = bytes.data() + StatusPairOffset(k);
    DecodeStatusPair(pair, pairs.status[k], pairs.link[k]);
  }
}

void LoadTurnOrders(ShowContext& ctx, const ShipRecords& ships, TurnOrders& orders) {
  if (!ships.present) return;
  for (int player = 1; player <= kPlayers; player++) {
    std::string name = TurnFileName(player);
    std::vector<uint8_t> bytes;
    bool missing = false;
    std::string problem;
    if (!ReadSmallFile(ctx.dir + name, kMaxTurnFileBytes, bytes, missing, problem)) {
      if (!missing) ReportProblem(ctx, name, problem);
      continue;  // a player who sent no turn
    }
    orders.bytes[player] = bytes;
    // From the last command back: the first of each kind met for a ship is
    // the one that stays.
    ForEachTurnCommandFromLast(
        bytes.data(), static_cast<uint32_t>(bytes.size()), [&](const TurnFileCommand& command) {
          if (RecordOwner(ships, command.ship) != player || !command.Complete()) return true;
          int k = command.ship;
          if (command.code == kTurnCommandWaypoint) {
            if (orders.has_waypoint[k]) return true;
            orders.has_waypoint[k] = true;
            orders.waypoint_dx[k] = GetI16(command.data);
            orders.waypoint_dy[k] = GetI16(command.data + 2);
            return true;
          }
          if (orders.has_code[k]) return true;
          orders.has_code[k] = true;
          for (int c = 0; c < 3; c++) orders.code[k][c] = command.data[c];
          return true;
        });
  }
}

void LoadStarbases(ShowContext& ctx, std::vector<Starbase>& bases) {
  std::vector<uint8_t> planets, starbases;
  if (!ReadHostFile(ctx, kPlanetFileName, kPlanetFileSize, planets)) return;
  if (!ReadHostFile(ctx, kBaseFileName, kBaseFileSize, starbases)) return;
  for (int k = 1; k <= kPlanets; k++) {
    int16_t owner = GetI16(&starbases[BaseRecordOffset(k) + kBaseOffOwner]);
    if (owner == 0) continue;
    const uint8_t* planet = &planets[PlanetRecordOffset(k)];
    bases.push_back({k, GetI16(planet + kPlanetOffX), GetI16(planet + kPlanetOffY), owner});
  }
}
