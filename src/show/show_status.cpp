// The travel states that the before-movement check leaves for the
// after-movement drag: 500 pairs of travel_status and wormhole_link, shown
// with the words for each state and the wormhole end each ship stands at.
#include "show/show.h"

static std::string LinkWords(int16_t link) {
  if (link == 0) return "none";
  int number = link > 0 ? link : -link;
  return std::string(link > 0 ? "entry end of wormhole " : "exit end of wormhole ") +
         std::to_string(number);
}

void PrintStatus(FILE* out, const StatusPairs& pairs, bool json) {
  if (json) {
    // A file that is there but cannot be used is present, with its problem.
    std::fprintf(out, "{\"file_present\": %s, \"readable\": %s, \"problem\": %s, \"ships\": [",
                 pairs.file_present ? "true" : "false", pairs.present ? "true" : "false",
                 pairs.problem.empty() ? "null" : JsonString(pairs.problem).c_str());
    int shown = 0;
    for (int k = 1; pairs.present && k <= kShips; k++) {
      if (pairs.status[k] == 0 && pairs.link[k] == 0) continue;
      int16_t link = pairs.link[k];
      std::fprintf(out,
                   "%s\n    {\"ship\": %d, \"state\": %s, \"wormhole\": %d, \"wormhole_end\": %s}",
                   shown++ ? "," : "", k, JsonString(TravelStateOf(pairs.status[k]).name).c_str(),
                   link < 0 ? -link : link,
                   link > 0   ? "\"entry\""
                   : link < 0 ? "\"exit\""
                              : "null");
    }
    std::fprintf(out, "%s]}", shown ? "\n  " : "");
    return;
  }
  if (pairs.file_present && !pairs.present) {
    std::fprintf(out, "Travel states of Riftlane.Sta: the file is there but cannot be used: %s\n",
                 TerminalText(pairs.problem).c_str());
    return;
  }
  if (!pairs.present) {
    std::fprintf(
        out, "Travel states of Riftlane.Sta: none (Riftlane /b writes them, /a removes them)\n");
    return;
  }
  int shown = 0;
  for (int k = 1; k <= kShips; k++) shown += pairs.status[k] != 0 || pairs.link[k] != 0;
  std::fprintf(out, "Travel states of Riftlane.Sta: %d ship%s\n", shown, shown == 1 ? "" : "s");
  if (shown > 0) std::fprintf(out, "  ship  wormhole end               travel state\n");
  for (int k = 1; k <= kShips; k++) {
    if (pairs.status[k] == 0 && pairs.link[k] == 0) continue;
    std::fprintf(out, "  %4d  %-25s  %s\n", k, LinkWords(pairs.link[k]).c_str(),
                 TravelStateOf(pairs.status[k]).name);
  }
}
