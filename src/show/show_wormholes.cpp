// The wormholes of this turn, as Wormhole.Txt lists them. Lines are read by
// the program's text reader and converted by its wormhole line parser; a
// line that Riftlane would drop silently is reported here as malformed.
#include "data/wormhole_line.h"
#include "show/show.h"

void LoadWormholes(ShowContext& ctx, WormholeList& list) {
  const std::string name = kSelectedListName;
  TextFile file;
  if (!OpenMatchText(ctx, name, file)) return;  // none yet: no selection
  list.present = true;
  int line_number = 0;
  bool malformed = false;
  while (!TextEnded(file)) {
    std::string line;
    line_number++;
    if (!TextReadLine(file, line)) {
      ReportProblem(ctx, name, "cannot be read");
      malformed = true;
      break;
    }
    if (!IsWormholeLine(line)) continue;
    WormholeEntry entry;
    if (ParseWormholeFields(line, entry)) {
      list.holes.push_back(entry);
    } else {
      ReportProblem(ctx, name,
                    "line " + std::to_string(line_number) +
                        " is no wormhole line (Riftlane drops it): '" + GameText(line) + "'");
      malformed = true;
    }
  }
  TextClose(file);
  if (list.holes.empty() && !malformed)
    ReportProblem(ctx, name, "holds no wormhole line (Riftlane stops with error 20)");
}

void PrintWormholes(FILE* out, const WormholeList& list, bool json) {
  if (json) {
    std::fprintf(out, "{\"file_present\": %s, \"wormholes\": [", list.present ? "true" : "false");
    for (size_t i = 0; i < list.holes.size(); i++) {
      const WormholeEntry& w = list.holes[i];
      std::fprintf(out,
                   "%s\n    {\"number\": %zu, \"entry\": {\"x\": %d, \"y\": %d}, \"exit\": {\"x\": "
                   "%d, \"y\": %d}, \"host_value_1\": %d, \"host_value_2\": %.15g, "
                   "\"used\": %s}",
                   i ? "," : "", i + 1, w.entry_x, w.entry_y, w.exit_x, w.exit_y, w.wh_value5,
                   w.wh_value6, i < static_cast<size_t>(kMaxWormholes) ? "true" : "false");
    }
    std::fprintf(out, "%s]}", list.holes.empty() ? "" : "\n  ");
    return;
  }
  if (!list.present) {
    std::fprintf(out, "Wormholes of Wormhole.Txt: none selected yet (Riftlane /s writes them)\n");
    return;
  }
  std::fprintf(out, "Wormholes of Wormhole.Txt: %zu\n", list.holes.size());
  if (!list.holes.empty())
    std::fprintf(out, "    #      entry x,y       exit x,y  host value 1  host value 2\n");
  for (size_t i = 0; i < list.holes.size(); i++) {
    const WormholeEntry& w = list.holes[i];
    std::fprintf(out, "  %3zu  %6d %6d  %6d %6d  %12d  %12g\n", i + 1, w.entry_x, w.entry_y,
                 w.exit_x, w.exit_y, w.wh_value5, w.wh_value6);
  }
  if (list.holes.size() > static_cast<size_t>(kMaxWormholes))
    std::fprintf(out, "  (Riftlane uses the first %d only)\n", kMaxWormholes);
}
