// The travel states that the before-movement check leaves for the
// after-movement drag: 500 pairs of travel_status and wormhole_link.
#include "data/little_endian.h"
#include "data/tables.h"
#include "show/show.h"

const char* TravelStatusName(int16_t status) {
  switch (status) {
    case TS_NONE: return "TS_NONE";
    case TS_SCAN: return "TS_SCAN";
    case TS_BOHEMIAN_SCAN: return "TS_BOHEMIAN_SCAN";
    case TS_DRAG: return "TS_DRAG";
    case TS_CONVENTIONAL: return "TS_CONVENTIONAL";
    case TS_MISSED: return "TS_MISSED";
    case TS_NO_BASE: return "TS_NO_BASE";
    case TS_STUCK: return "TS_STUCK";
    case TS_MOVED: return "TS_MOVED";
  }
  return "unknown";
}

static std::string LinkText(int16_t link) {
  if (link == 0) return "none";
  int number = link > 0 ? link : -link;
  return std::string(link > 0 ? "+" : "-") + std::to_string(number) +
         (link > 0 ? " (entry end of wormhole " : " (exit end of wormhole ") +
         std::to_string(number) + ")";
}

bool ShowStatus(const std::string& dir, FILE* out, FILE* err) {
  const std::string name = "Riftlane.Sta";
  std::vector<uint8_t> pairs;
  std::string problem;
  if (!ReadWholeFile(dir + name, pairs, problem)) {
    ReportProblem(err, name, problem + " (Riftlane /b writes it, /a removes it)");
    return false;
  }
  if (pairs.size() != kStatusFileSize) {
    ReportProblem(err, name, "has " + std::to_string(pairs.size()) + " bytes, not " +
                                 std::to_string(kStatusFileSize));
    return false;
  }
  int shown = 0;
  for (int k = 1; k <= kShips; k++)
    if (GetI16(&pairs[4 * (k - 1)]) != 0 || GetI16(&pairs[4 * (k - 1) + 2]) != 0) shown++;
  std::fprintf(out, "Travel states of %s: %d ships\n", name.c_str(), shown);
  if (shown > 0) std::fprintf(out, "  ship  travel_status           wormhole_link\n");
  for (int k = 1; k <= kShips; k++) {
    int16_t status = GetI16(&pairs[4 * (k - 1)]);
    int16_t link = GetI16(&pairs[4 * (k - 1) + 2]);
    if (status == 0 && link == 0) continue;
    std::string state = std::string(TravelStatusName(status)) + " (" + std::to_string(status) + ")";
    std::fprintf(out, "  %4d  %-22s  %s\n", k, state.c_str(), LinkText(link).c_str());
  }
  return true;
}
