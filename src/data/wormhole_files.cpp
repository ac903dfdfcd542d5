// The wormhole list files. The table holds kMaxWormholes entries; further good lines
// are counted, not stored, and reported once after the file is closed.
#include "data/wormhole_files.h"

#include "data/match_files.h"
#include "data/report.h"
#include "data/run_error.h"
#include "data/wormhole_line.h"

// Adds the line as the next entry when it converts; false when the table is
// already full and the line was not stored.
static bool ParseWormholeLine(RunState& run, const std::string& line) {
  WormholeEntry entry;
  if (!ParseWormholeFields(line, entry)) return true;
  if (run.wormhole_count >= kMaxWormholes) return false;
  run.wormhole_count++;
  run.wormholes[run.wormhole_count] = entry;
  return true;
}

void ReadWormholeFile(RunState& run, const std::string& name, int16_t open_code, int16_t read_code,
                      int16_t close_code) {
  TextFile file;
  if (!TextOpenRead(file, run.folder, name)) RaiseFile(open_code, name, file.failure);
  run.wormhole_count = 0;
  run.wormhole_cells.built = false;
  bool overflow = false;
  while (!TextEnded(file)) {
    std::string line;
    if (!TextReadLine(file, line)) RaiseFile(read_code, name, file.failure);
    if (IsWormholeLine(line) && !ParseWormholeLine(run, line)) overflow = true;
  }
  if (!TextClose(file)) RaiseFile(close_code, name, file.failure);
  if (overflow)
    Report(run, "Warning: Only the first " + NumStr(kMaxWormholes) + " wormholes of '" + name +
                    "' are used.");
  if (run.wormhole_count == 0) {
    RunError error;
    error.code = E_NO_WORMHOLE;
    error.file = name;
    error.path = file.failure.path;
    error.reason = "no wormhole line in the file";
    Raise(error);
  }
  IndexWormholeEnds(run.wormholes, run.wormhole_count, run.wormhole_cells);
  run.wormholes_loaded = true;
}

void WriteWormholeFile(RunState& run) {
  BeginGameWrites(run);
  TextFile file;
  if (!TextCreate(file, run.folder, kSelectedListName))
    RaiseFile(E_SELECTED_CREATE, kSelectedListName, file.failure);
  run.created.wormhole_list = true;
  // The list in one write: the host reads it whole, and a failed write
  // leaves no list (the half-made file is erased).
  std::vector<std::string> lines;
  for (int i = 1; i <= run.wormhole_count; i++)
    if (run.wormholes[i].wh_status == WH_SELECTED)
      lines.push_back(FormatWormholeLine(run.wormholes[i]));
  size_t written = 0;
  if (!lines.empty() && !TextWriteLines(file, lines, written))
    RaiseFile(E_SELECTED_WRITE, kSelectedListName, file.failure);
  if (!TextClose(file)) RaiseFile(E_SELECTED_CLOSE, kSelectedListName, file.failure);
  run.created.wormhole_list = false;
  run.wormholes_loaded = false;
}
