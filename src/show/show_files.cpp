// Reading the match's binary files for the viewer: through the program's own
// file layer, so that names are found in any letter case as Riftlane finds
// them, and always read-only; their bytes are parsed by the data layer's own
// parses, the very code Riftlane's loads run.
#include <cstring>

#include "data/host_files.h"
#include "data/journal.h"
#include "data/status_file.h"
#include "data/turn_files.h"
#include "show/show.h"

// Turns the match's files into the ship records, status pairs and turn orders that the sections
// print. Each load takes a file's bytes through ReadSmallFile; the ship and status loads then lay
// the steps of ctx.pending over them, so they show those files as they stand once a cut-off run is
// completed, while turn files are taken as they lie. A failure goes to ReportProblem, which clears
// ctx.ok and keeps the words for the JSON list, and the program goes on with what it has.
// LoadShips has to come before LoadTurnOrders, which does nothing without ship records.
void ReportProblem(ShowContext& ctx, const std::string& file, const std::string& problem) {
  if (ctx.err != nullptr)
    std::fprintf(ctx.err, "riftlane-show: %s: %s\n", TerminalText(file).c_str(),
                 TerminalText(problem).c_str());
  ctx.ok = false;
  ctx.problems.push_back({file, problem});
}

// Writes only the array: the caller supplies the key before it and the line end after it. An empty
// list stays "[]" on one line; with two problems the comma is written in front of the second.
void PrintProblems(FILE* out, const std::vector<ShowProblem>& problems) {
  std::fputs("[", out);
  for (size_t i = 0; i < problems.size(); i++)
    std::fprintf(out, "%s\n    {\"file\": %s, \"problem\": %s}", i ? "," : "",
                 JsonString(problems[i].file).c_str(), JsonString(problems[i].problem).c_str());
  std::fputs(problems.empty() ? "]" : "\n  ]", out);
}

// A false result has two meanings, told apart by missing: the file is not there, or it is there
// but could not be opened or read. With a limit of 10, a file of 25 bytes gives its first 10 and
// true.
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
  // An empty file skips the read and succeeds with no bytes; judging the length is left to the
  // parse.
  if (!bytes.empty() && !BinRead(file, bytes.data(), static_cast<uint32_t>(bytes.size()))) {
    problem = "cannot be read";
    return false;
  }
  BinClose(file);
  return true;
}

// A missing file gives false without a report; any other failure is reported. The probe is there
// because TextOpenRead answers only yes or no. After true the caller closes the file.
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

// These accessors need ships.run, so call them only when ships.present is true. Ships count from 1
// to kShips.
const ShipSlot& Record(const ShipRecords& ships, int k) { return ships.run->ships[k]; }
int16_t RecordOwner(const ShipRecords& ships, int k) { return ShipOwner(Record(ships, k)); }
int16_t RecordX(const ShipRecords& ships, int k) { return ShipX(Record(ships, k)); }
int16_t RecordY(const ShipRecords& ships, int k) { return ShipY(Record(ships, k)); }
int16_t RecordHull(const ShipRecords& ships, int k) { return ShipHullType(Record(ships, k)); }
const uint8_t* RecordCode(const ShipRecords& ships, int k) {
  return ShipFriendlyCode(Record(ships, k));
}

// A ship file that exists but cannot be opened still counts as a match; LoadShips then reports the
// real problem.
bool HoldsMatch(const std::string& dir) {
  BinaryFile file;
  OpenResult opened = BinOpenReadOnly(file, dir + kShipFileName);
  if (opened == OPEN_OK) BinClose(file);
  return opened != OPEN_MISSING;
}

void AfterPendingChanges(const ShowContext& ctx, const std::string& name,
                         std::vector<uint8_t>& bytes, bool& missing) {
  if (ctx.pending == nullptr) return;
  // The completion makes each file as the journal's step leaves it.
  for (const FileStep& step : ctx.pending->files) {
    // The name is compared letter for letter with the game file table, so pass the program's own
    // constant, not the spelling found on disk.
    if (name != GameFileOf(step.file).name) continue;
    missing = step.kind == kChangeErase;
    // Only a write builds on the bytes already there. An erase ends with none, and any other kind
    // starts from nothing.
    if (step.kind != kChangeWrite) bytes.clear();
    if (missing) continue;
    // Growth is filled with zeros before the ranges go in: 100 bytes and an after size of 150 give
    // 50 zero bytes. Longer contents are not cut.
    if (bytes.size() < step.after.size) bytes.resize(step.after.size);
    if (!bytes.empty()) ApplyRanges(step, 0, static_cast<uint32_t>(bytes.size()), bytes.data());
  }
}

bool ReadMatchFile(ShowContext& ctx, const char* name, uint32_t limit, std::vector<uint8_t>& bytes,
                   std::string& problem, bool quiet) {
  bool missing = false;
  bool read = ReadSmallFile(ctx.dir + name, limit, bytes, missing, problem);
  // A missing file goes on too, since a pending step may create it, just as a step may erase one
  // that was read. After any other failure there are no sound bytes to lay changes over.
  if (read || missing) {
    AfterPendingChanges(ctx, name, bytes, missing);
    if (!missing) return true;
    problem = "no such file";
  }
  // Quiet silences only the report; the caller still gets false and the problem's words.
  if (!quiet) ReportProblem(ctx, name, problem);
  return false;
}

void LoadShips(ShowContext& ctx, ShipRecords& ships) {
  std::vector<uint8_t> bytes;
  std::string problem;
  if (!ReadMatchFile(ctx, kShipFileName, kShipFileSize, bytes, problem)) return;
  ships.run = std::make_unique<RunState>();
  // Taken over the bytes with the pending changes in them, not over the file as it lies on disk.
  ships.check = Crc32(bytes.data(), bytes.size());
  ships.present = ParseShipFile(*ships.run, bytes.data(), bytes.size(), problem);
  if (!ships.present) {
    ReportProblem(ctx, kShipFileName, problem);
    ships.run.reset();
  }
}

// A missing status file is a normal state and is not reported. file_present says that the file is
// there, present that its contents were accepted and the arrays filled.
void LoadStatus(ShowContext& ctx, StatusPairs& pairs) {
  std::vector<uint8_t> bytes;
  bool missing = false;
  std::string problem;
  // One byte more than the file should hold, to tell a longer file.
  bool read =
      ReadSmallFile(ctx.dir + kStatusFileName, kStatusFileSize + 1, bytes, missing, problem);
  if (read || missing) {
    AfterPendingChanges(ctx, kStatusFileName, bytes, missing);
    read = !missing;
  }
  if (!read) {
    pairs.file_present = !missing;
    if (!missing) {
      pairs.problem = problem;
      ReportProblem(ctx, kStatusFileName, problem);
    }
    return;
  }
  pairs.file_present = true;
  auto run = std::make_unique<RunState>();
  // The parse goes first so that its own words are kept; the size message is used only when it
  // gave none.
  if (!ParseStatusFile(*run, bytes.data(), bytes.size(), pairs.problem) ||
      bytes.size() > kStatusFileSize) {
    if (pairs.problem.empty())
      pairs.problem = "has more than " + std::to_string(kStatusFileSize) + " bytes";
    ReportProblem(ctx, kStatusFileName, pairs.problem);
    return;
  }
  pairs.present = true;
  pairs.check = Crc32(bytes.data(), kStatusFileSize);
  for (int k = 1; k <= kShips; k++) {
    pairs.status[k] = run->ships[k].travel_status;
    pairs.link[k] = run->ships[k].wormhole_link;
  }
}

// Players are applied in rising order, and one without turn bytes is skipped.
void ApplyOrders(const TurnOrders& orders, RunState& run) {
  for (int player = 1; player <= kPlayers; player++)
    if (!orders.bytes[player].empty())
      ApplyTurnCommands(run, orders.bytes[player].data(),
                        static_cast<uint32_t>(orders.bytes[player].size()), player);
}

void LoadTurnOrders(ShowContext& ctx, const ShipRecords& ships, TurnOrders& orders) {
  if (!ships.present) return;
  for (int player = 1; player <= kPlayers; player++) {
    std::string name = TurnFileName(player);
    bool missing = false;
    std::string problem;
    if (!ReadSmallFile(ctx.dir + name, kMaxTurnFileBytes, orders.bytes[player], missing, problem) &&
        !missing)
      ReportProblem(ctx, name, problem);
  }
  // What each player's orders change in the ships' codes and waypoints.
  auto ordered = std::make_unique<RunState>();
  // The orders run on a copy of the ships, so ships.run keeps the values from before them and can
  // be compared below.
  for (int k = 1; k <= kShips; k++) ordered->ships[k] = ships.run->ships[k];
  ApplyOrders(orders, *ordered);
  for (int k = 1; k <= kShips; k++) {
    const ShipSlot& was = ships.run->ships[k];
    const ShipSlot& now = ordered->ships[k];
    // Compares results, not commands: an order that sets the code a ship already has leaves
    // has_code unset.
    if (std::memcmp(ShipFriendlyCode(was), ShipFriendlyCode(now), 3) != 0) {
      orders.has_code[k] = true;
      std::memcpy(orders.code[k], ShipFriendlyCode(now), 3);
    }
    // Both offsets are kept when either changes: from (10, 0) to (10, 5) stores 10 and 5.
    if (ShipWaypointDx(was) != ShipWaypointDx(now) || ShipWaypointDy(was) != ShipWaypointDy(now)) {
      orders.has_waypoint[k] = true;
      orders.waypoint_dx[k] = ShipWaypointDx(now);
      orders.waypoint_dy[k] = ShipWaypointDy(now);
    }
  }
}
