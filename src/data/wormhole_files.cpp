// The wormhole list files. The table holds 130 entries; further good lines
// are counted, not stored, and reported once after the file is closed.
#include "data/wormhole_files.h"

#include "app/abort.h"
#include "app/command_line.h"
#include "app/write_log.h"
#include "data/needs.h"
#include "data/tables.h"
#include "data/wormhole_line.h"
#include "platform/files.h"

constexpr size_t kShortestWormholeLine = 12;

bool ParseWormholeLine(const std::string& line) {
  WormholeEntry entry;
  if (!ParseWormholeFields(line, entry)) return true;
  if (wormhole_count >= kMaxWormholes) return false;
  wormhole_count++;
  WormholeTable[wormhole_count] = entry;
  return true;
}

static bool IsWormholeLine(const std::string& line) {
  return line.size() >= kShortestWormholeLine && line[0] != ';' && line[0] != '#';
}

void ReadWormholeFile(const std::string& name, int16_t open_code, int16_t read_code,
                      int16_t close_code) {
  TextFile file;
  if (!TextOpenRead(file, MatchDir + name)) Abort(open_code);
  wormhole_count = 0;
  bool overflow = false;
  while (!TextEnded(file)) {
    std::string line;
    if (!TextReadLine(file, line)) Abort(read_code);
    if (IsWormholeLine(line) && !ParseWormholeLine(line)) overflow = true;
  }
  if (!TextClose(file)) Abort(close_code);
  if (overflow)
    WriteLog("Warning: Only the first 130 wormholes of '" + name + "' are used.");
  if (wormhole_count == 0) Abort(20);
  wormholes_loaded = true;
}

void WriteWormholeFile() {
  TextFile file;
  if (!TextCreate(file, MatchDir + "Wormhole.Txt")) Abort(40);
  bool ok = true;
  for (int i = 1; i <= wormhole_count; i++)
    if (ok && WormholeTable[i].wh_status == WH_SELECTED)
      ok = TextWriteLine(file, FormatWormholeLine(WormholeTable[i]));
  if (!ok) Abort(42);
  if (!TextClose(file)) Abort(43);
  wormholes_loaded = false;
}
