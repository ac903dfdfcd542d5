// The wormholes of this turn, as Wormhole.Txt lists them. Lines are read by
// the program's text reader and converted by its wormhole line parser; a
// line that Riftlane would drop silently is reported here as malformed.
#include "data/wormhole_line.h"
#include "platform/files.h"
#include "show/show.h"


bool ShowWormholes(const std::string& dir, FILE* out, FILE* err) {
  const std::string name = "Wormhole.Txt";
  TextFile file;
  if (!TextOpenRead(file, dir + name)) {
    ReportProblem(err, name, "cannot be opened (Riftlane /s writes it)");
    return false;
  }
  std::vector<WormholeEntry> holes;
  bool ok = true;
  int line_number = 0;
  while (!TextEnded(file)) {
    std::string line;
    line_number++;
    if (!TextReadLine(file, line)) {
      ReportProblem(err, name, "cannot be read");
      ok = false;
      break;
    }
    if (line.size() < kShortestWormholeLine || line[0] == ';' || line[0] == '#') continue;
    WormholeEntry entry;
    if (ParseWormholeFields(line, entry)) {
      holes.push_back(entry);
    } else {
      ReportProblem(err, name, "line " + std::to_string(line_number) +
                                   " is no wormhole line (Riftlane drops it): '" + line + "'");
      ok = false;
    }
  }
  TextClose(file);

  std::fprintf(out, "Wormholes of %s: %zu\n", name.c_str(), holes.size());
  if (!holes.empty()) std::fprintf(out, "    #      entry x,y       exit x,y   value5  value6\n");
  for (size_t i = 0; i < holes.size(); i++) {
    const WormholeEntry& w = holes[i];
    std::fprintf(out, "  %3zu  %6d %6d  %6d %6d  %7d  %6g\n", i + 1, w.entry_x, w.entry_y, w.exit_x,
                 w.exit_y, w.wh_value5, w.wh_value6);
  }
  if (holes.size() > kMaxWormholes)
    std::fprintf(out, "  (Riftlane uses the first %d only)\n", kMaxWormholes);
  if (holes.empty() && ok) {
    ReportProblem(err, name, "holds no wormhole line (Riftlane stops with error 20)");
    ok = false;
  }
  return ok;
}
