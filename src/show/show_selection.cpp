// Why each wormhole of Wormhole.Txt was chosen, and which wanted ones were
// left out: the selection's own rules (selection_rules.h) over Wormhole.Ori
// and the ships as /s reads them, with the wanted states of this turn's /s
// log lines where the log holds them.
#include "data/map_cells.h"
#include "data/wormhole_line.h"
#include "show/show.h"
#include "travel/selection_rules.h"

static WantedClass ClassOfRequest(int16_t request) {
  if (request == TS_SCAN) return CLASS_NORMAL;
  if (request == TS_BOHEMIAN_SCAN) return CLASS_BOHEMIAN;
  return request == TS_NONE ? CLASS_NONE : CLASS_TRAVEL;
}

// The words for the places the classes met: "99 places: 60 for travel, 39
// of 50 for Bohemian scans, none of 10 for normal scans".
static std::string PlacesWords(const int16_t wanted[3]) {
  static const char* const kNames[3] = {"travel", "Bohemian scans", "normal scans"};
  int free_places = kMaxSelected;
  std::string words = std::to_string(kMaxSelected) + " places:";
  for (int c = 0; c < 3; c++) {
    int got = wanted[c] < free_places ? wanted[c] : free_places;
    words += std::string(c ? "," : "") + " " + (got == 0 ? "none" : std::to_string(got));
    if (got < wanted[c]) words += " of " + std::to_string(wanted[c]);
    words += std::string(" for ") + kNames[c];
    free_places -= got;
  }
  return words;
}

void ExplainSelection(ShowContext& ctx, const WormholeList& selected, const TravelTables& tables,
                      const LoggedTurn& turn, SelectionWhy& why) {
  if (!tables.run) return;
  WormholeList original;
  LoadWormholeFile(ctx, kOriginalListName, original);
  if (!original.present || original.holes.empty()) return;
  auto run = std::make_unique<RunState>();
  for (int k = 1; k <= kShips; k++) run->ships[k] = tables.run->ships[k];
  for (const WormholeEntry& w : original.holes)
    if (run->wormhole_count < kMaxWormholes) {
      run->wormholes[++run->wormhole_count] = w;
      run->wormholes[run->wormhole_count].wh_status = WH_NONE;
    }
  IndexWormholeEnds(run->wormholes, run->wormhole_count, run->wormhole_cells);
  auto wants = std::make_unique<WormholeWants>();
  FindWants(*run, *wants, true);

  why.known = true;
  why.predicted = !selected.present;
  bool logged = turn.selected && selected.present;
  why.from = logged ? kLogFileName : "the selection rules";
  int16_t status[kMaxWormholes + 1] = {};
  for (int j = 1; j <= run->wormhole_count; j++) status[j] = wants->status[j];
  if (logged) {
    for (int j = 1; j <= run->wormhole_count; j++) status[j] = WH_NONE;
    for (const LoggedTurn::Wanted& w : turn.wanted)
      if (w.wormhole >= 1 && w.wormhole <= run->wormhole_count) status[w.wormhole] = w.status;
  }
  auto reason = [&](int j) {
    WormholeReason r;
    r.original = static_cast<int16_t>(j);
    r.status = status[j];
    // The ships stand where /s found them as long as the rules still give
    // the state it logged.
    r.ships_known = wants->status[j] == status[j];
    if (r.ships_known)
      for (int16_t ship : wants->reached_by[j])
        if (ClassOfRequest(wants->request[ship]) == ClassOf(status[j])) r.ships.push_back(ship);
    return r;
  };
  for (int j = 1; j <= run->wormhole_count; j++) {
    WantedClass c = ClassOf(status[j]);
    if (c != CLASS_NONE) why.wanted[c]++;
  }

  // Each line of Wormhole.Txt is the written form of a chosen wormhole of
  // the full list; the first wanted one of that form not yet taken is it.
  std::vector<bool> taken(run->wormhole_count + 1, false);
  for (size_t i = 0; i < selected.holes.size(); i++) {
    std::string line = FormatWormholeLine(selected.holes[i]);
    int found = 0;
    for (int j = 1; j <= run->wormhole_count && found == 0; j++)
      if (!taken[j] && status[j] != WH_NONE && FormatWormholeLine(run->wormholes[j]) == line)
        found = j;
    if (found != 0) taken[found] = true;
    why.selected.push_back(found != 0 ? reason(found) : WormholeReason());
  }
  if (why.predicted)
    for (int j = 1; j <= run->wormhole_count; j++)
      if (status[j] != WH_NONE) why.selected.push_back(reason(j));
  int wanted_total = why.wanted[0] + why.wanted[1] + why.wanted[2];
  if (selected.present)
    for (int j = 1; j <= run->wormhole_count; j++)
      if (status[j] != WH_NONE && !taken[j]) why.left_out.push_back(reason(j));
  if (wanted_total > kMaxSelected)
    why.left_out_words = std::to_string(wanted_total) + " wanted for " + PlacesWords(why.wanted) +
                         (why.predicted ? "; /s will draw the rest at random"
                                        : "; within a class short of places, a random draw chose");
  else if (!why.left_out.empty() && selected.last_line_cut && !selected.cut_line_taken)
    why.left_out_words = "wanted, yet not in Wormhole.Txt: " + CutLineWords(selected);
  else if (!why.left_out.empty())
    why.left_out_words = "wanted, yet not in Wormhole.Txt: the list was written by another turn";
}
