// The wormhole list files. The table holds kMaxWormholes entries; further good lines
// are counted, not stored, and reported once after the file is closed.
#include "data/wormhole_files.h"

#include <utility>
#include <vector>

#include "data/changes.h"
#include "data/match_files.h"
#include "data/report.h"
#include "data/run_error.h"
#include "data/wormhole_line.h"

void BeginWormholeList(RunState& run) {
  run.wormhole_count = 0;
  run.wormhole_cells.built = false;
}

bool AddWormholeLine(RunState& run, std::string_view line) {
  if (!IsWormholeLine(line)) return true;
  WormholeEntry entry;
  if (!ParseWormholeFields(line, entry)) return true;
  if (run.wormhole_count >= kMaxWormholes) return false;
  run.wormhole_count++;
  run.wormholes[run.wormhole_count] = entry;
  return true;
}

void ReadWormholeFile(RunState& run, const std::string& name, int16_t open_code, int16_t read_code,
                      int16_t close_code) {
  BeginWormholeList(run);
  bool overflow = false;
  std::string path;
  const GameChange* selected = LastCreateOf(run, GF_SELECTED_LIST);
  if (name == kSelectedListName && selected != nullptr) {
    // The list this run selected, read as the file will hold it.
    const std::vector<uint8_t>& bytes = selected->bytes;
    for (size_t at = 0; at < bytes.size();) {
      size_t end = at;
      while (end + 1 < bytes.size() && !(bytes[end] == '\r' && bytes[end + 1] == '\n')) end++;
      std::string_view line(reinterpret_cast<const char*>(bytes.data()) + at, end - at);
      if (!AddWormholeLine(run, line)) overflow = true;
      at = end + 2;
    }
    path = run.folder.dir + name;
  } else {
    TextFile file;
    if (!TextOpenRead(file, run.folder, name)) RaiseFile(open_code, name, file.failure);
    std::string line;  // one for all the lines: each read empties it first
    while (!TextEnded(file)) {
      if (!TextReadLine(file, line)) RaiseFile(read_code, name, file.failure);
      if (!AddWormholeLine(run, line)) overflow = true;
    }
    if (!TextClose(file)) RaiseFile(close_code, name, file.failure);
    path = file.failure.path;
  }
  if (overflow)
    WriteLog(run, "Warning: Only the first " + NumStr(kMaxWormholes) + " wormholes of '" + name +
                      "' are used.");
  if (run.wormhole_count == 0) {
    RunError error;
    error.code = E_NO_WORMHOLE;
    error.file = name;
    error.path = path;
    error.reason = "no wormhole line in the file";
    Raise(error);
  }
  EndWormholeList(run);
}

void EndWormholeList(RunState& run) {
  IndexWormholeEnds(run.wormholes, run.wormhole_count, run.wormhole_cells);
  run.wormholes_loaded = true;
}

void WriteWormholeFile(RunState& run) {
  // The new list is made whole with the run's other changes: the host reads
  // it whole, and no run leaves it half written. Its lines are written
  // straight into room for the longest, which is then cut to what they took.
  int selected = 0;
  for (int i = 1; i <= run.wormhole_count; i++)
    selected += run.wormholes[i].wh_status == WH_SELECTED;
  std::vector<uint8_t> bytes(static_cast<size_t>(selected) * (kWormholeLineRoom + 2));
  char* start = reinterpret_cast<char*>(bytes.data());
  char* end = start;
  for (int i = 1; i <= run.wormhole_count; i++) {
    if (run.wormholes[i].wh_status != WH_SELECTED) continue;
    end = PutWormholeLine(end, run.wormholes[i]);
    *end++ = '\r';
    *end++ = '\n';
  }
  bytes.resize(static_cast<size_t>(end - start));
  AddChange(run, GF_SELECTED_LIST, kChangeCreate, 0, std::move(bytes));
  run.wormholes_loaded = false;
}
