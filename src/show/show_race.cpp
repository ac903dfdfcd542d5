// A race's page: what that race may see of the turn, and nothing of any
// other race. Its ships with their requests, outcomes and reasons; its
// starbases; the wormholes its own ships' facts name (asked for, gone
// through, nearest to a waypoint, found by its scans), each with why; and
// its map. Everything comes from the map's gathering for that race, so the
// page and its map hold the same things.
#include <memory>

#include "show/show_map.h"
#include "show/show_race.h"

void GatherRacePage(ShowContext& ctx, ShowMatch& m, int race, RacePage& page) {
  page.race = race;
  for (const TravellingShip& s : m.travelling)
    if (s.owner == race) page.ships.push_back(s);
  auto candidates = std::make_unique<WormholeList>();
  if (!m.wormholes.present) LoadWormholeCandidates(ctx, *candidates);
  MapFilter filter;
  filter.race = race;
  GatherMap(m.wormholes, *candidates, m.bases, m.travelling, m.ships, m.orders, m.state, filter,
            page.map);
  for (const MapWormhole& w : page.map.wormholes) {
    RaceWormhole hole{w, {}};
    for (const MapShip& s : page.map.ships) {
      std::string ship = "ship " + std::to_string(s.ship);
      int link = s.link < 0 ? -s.link : s.link;
      int nearest = s.nearest_end < 0 ? -s.nearest_end : s.nearest_end;
      if (s.travel && link == w.number)
        hole.why.push_back(
            std::string(m.state.phase == TURN_FINISHED ? "gone through by " : "asked for by ") +
            ship);
      else if (s.travel && link == 0 && nearest == w.number)
        hole.why.push_back("nearest to the waypoint of " + ship);
      if (s.scan && ScanReaches(s, w)) hole.why.push_back("found by the scan of " + ship);
    }
    page.wormholes.push_back(hole);
  }
}

static std::string WhyText(const RaceWormhole& w) {
  std::string text;
  for (const std::string& why : w.why) text += (text.empty() ? "" : "; ") + why;
  return text;
}

// The problems that are the race's to know: none of another player's turn
// file.
static std::vector<ShowProblem> ProblemsOf(const ShowContext& ctx, int race) {
  std::vector<ShowProblem> own;
  for (const ShowProblem& p : ctx.problems) {
    bool other = false;
    for (int player = 1; player <= kPlayers; player++)
      other = other || (player != race && p.file == TurnFileName(player));
    if (!other) own.push_back(p);
  }
  return own;
}

void PrintRacePage(FILE* out, const ShowContext& ctx, const ShowMatch& m, const RacePage& page,
                   bool json) {
  if (json) {
    std::fprintf(out, "{\n  \"race\": %d,\n  \"state\": ", page.race);
    PrintState(out, m.state, true);
    std::fputs(",\n  \"ships\": ", out);
    PrintShips(out, page.ships, true);
    std::fputs(",\n  \"starbases\": [", out);
    for (size_t i = 0; i < page.map.bases.size(); i++) {
      const Starbase& b = page.map.bases[i];
      std::fprintf(out, "%s\n    {\"planet\": %d, \"x\": %d, \"y\": %d}", i ? "," : "", b.planet,
                   b.x, b.y);
    }
    std::fprintf(out, "%s],\n  \"wormholes\": [", page.map.bases.empty() ? "" : "\n  ");
    for (size_t i = 0; i < page.wormholes.size(); i++) {
      const RaceWormhole& w = page.wormholes[i];
      std::fprintf(out,
                   "%s\n    {\"number\": %d, \"entry\": {\"x\": %d, \"y\": %d}, \"exit\": {\"x\": "
                   "%d, \"y\": %d}, \"why\": [",
                   i ? "," : "", w.hole.number, w.hole.entry_x, w.hole.entry_y, w.hole.exit_x,
                   w.hole.exit_y);
      for (size_t j = 0; j < w.why.size(); j++)
        std::fprintf(out, "%s%s", j ? ", " : "", JsonString(w.why[j]).c_str());
      std::fputs("]}", out);
    }
    std::fprintf(out, "%s],\n  \"problems\": ", page.wormholes.empty() ? "" : "\n  ");
    PrintProblems(out, ProblemsOf(ctx, page.race));
    std::fputs("\n}\n", out);
    return;
  }
  std::fprintf(out, "Race %d: what its ships did with wormholes this turn\n", page.race);
  PrintState(out, m.state, false);
  std::fputs("\n", out);
  PrintShips(out, page.ships, false);
  std::fprintf(out, "\nStarbases of race %d: %zu\n", page.race, page.map.bases.size());
  for (const Starbase& b : page.map.bases)
    std::fprintf(out, "  planet %d at %d,%d\n", b.planet, b.x, b.y);
  std::fprintf(out, "\nWormholes its ships concern (%s): %zu\n",
               page.map.candidates ? "of Wormhole.Ori, none selected yet" : "of Wormhole.Txt",
               page.wormholes.size());
  for (const RaceWormhole& w : page.wormholes)
    std::fprintf(out, "  %3d  entry %d,%d  exit %d,%d  %s\n", w.hole.number, w.hole.entry_x,
                 w.hole.entry_y, w.hole.exit_x, w.hole.exit_y, WhyText(w).c_str());
}
