// The selection's rules: which wormholes of the full list the ships'
// friendly codes ask for, and which of them get one of the 99 places.
#include <memory>
#include <vector>

#include "data/travel_codes.h"
#include "travel/cell_search.h"
#include "travel/geometry.h"
#include "travel/random_draw.h"
#include "travel/selection_rules.h"
#include "travel/waypoint_table.h"

// The largest squared distance whose rounded distance (the distance plus a
// half) is within the scan reach: sqrt(s) + 0.5 <= reach, i.e.
// 4 s <= (2 reach - 1)^2. A wormhole farther from a ship than this is beyond
// every request's reach.
constexpr int32_t kScanReachSquare = static_cast<int32_t>((kScanReach - 0.5) * (kScanReach - 0.5));
constexpr int32_t kTwiceReachLessOne = static_cast<int32_t>(2 * kScanReach) - 1;
static_assert(4 * kScanReachSquare <= kTwiceReachLessOne * kTwiceReachLessOne &&
                  4 * (kScanReachSquare + 1) > kTwiceReachLessOne * kTwiceReachLessOne,
              "kScanReachSquare is the last square within the scan reach");

int16_t SelectionRequestOf(const ShipSlot& ship) {
  const uint8_t* code = ShipFriendlyCode(ship);
  int16_t travel = TravelRequestOf(code);
  if (travel != TS_NONE) return travel;
  if (IsScanRequest(code)) return ShipHullType(ship) == kBohemianHull ? TS_BOHEMIAN_SCAN : TS_SCAN;
  return TS_NONE;
}

int16_t WantedStatus(int16_t status, int16_t request, double d) {
  int16_t t = static_cast<int16_t>(static_cast<int32_t>(d + 0.5));
  if (request == TS_SCAN) {
    if (d > kScanReach) return status;
    int16_t value = static_cast<int16_t>(t + 2);
    if (status == WH_NONE || value < status) return value;
  } else if (request == TS_BOHEMIAN_SCAN) {
    if (d > kScanReach) return status;
    int16_t value = static_cast<int16_t>(-t - 2);
    if (status >= 0 || value > status) return value;
  } else if (d <= kAtWormholeEnd) {
    return WH_TRAVEL;
  }
  return status;
}

// The wormholes a request at a waypoint can mark, in wormhole order, found
// once for the ships that share the waypoint: for a scan those within reach
// with their rounded distances, for travel those with an end at the
// waypoint itself (at distance 0).
struct NearWormhole {
  int16_t number;
  double distance;
};
struct NearList {
  uint32_t first = 0;  // in the list of all waypoints' wormholes
  uint16_t count = 0;
  bool searched = false;
};
struct WaypointReach {
  NearList at_end, in_reach;
};

// Every rounded distance but 0 is at least 1.5 (the root of a square of 1
// and more, plus a half): a travel request marks only the ends at distance 0.
static_assert(1.0 + 0.5 > kAtWormholeEnd && 0.0 <= kAtWormholeEnd,
              "an end within kAtWormholeEnd of a waypoint lies at the waypoint");

// The wormholes with an end within reach_square (a squared distance) of
// the waypoint, in wormhole order, each at the rounded distance of its
// nearer end (the rounded distance grows with the square).
static void FindNearInTable(const RunState& run, int16_t x, int16_t y, int32_t reach_square,
                            std::vector<NearWormhole>& near) {
  for (int j = 1; j <= run.wormhole_count; j++) {
    const WormholeEntry& w = run.wormholes[j];
    int32_t near_entry = SquaredMapDistance(x, y, w.entry_x, w.entry_y);
    int32_t near_exit = SquaredMapDistance(x, y, w.exit_x, w.exit_y);
    int32_t nearer = near_entry < near_exit ? near_entry : near_exit;
    if (nearer <= reach_square)
      near.push_back({static_cast<int16_t>(j), RoundedDistanceOfSquare(nearer)});
  }
}

// The same through the cells: every end within reach lies in the waypoint's
// cell or the eight around it (the reach is below the cell size), an end at
// the waypoint itself in its own cell. The ends
// found there are put in wormhole order, both ends of a wormhole taken as
// one. False when the cells cannot serve the place.
static_assert(kScanReach <= kCellSize, "a scan reaches no farther than the next cell");
static bool FindNearInCells(const RunState& run, int16_t x, int16_t y, int32_t reach_square,
                            std::vector<NearWormhole>& near) {
  const WormholeEndCells& cells = run.wormhole_cells;
  if (!cells.built || cells.count != run.wormhole_count) return false;
  struct Found {
    int16_t number;
    int32_t square;
  };
  Found found[2 * kMaxWormholes];
  int count = 0;
  int rings = reach_square == 0 ? 0 : 1;
  bool inside = ForEachPointAround(
      cells.window, cells.start, cells.points, x, y, rings, [&](const CellPoint& end) {
        int32_t square = SquaredWindowDistance(x, y, end);
        if (square > reach_square) return;
        int16_t number = end.id > 0 ? end.id : static_cast<int16_t>(-end.id);
        int k = count++;
        for (; k > 0 && found[k - 1].number > number; k--) found[k] = found[k - 1];
        found[k] = {number, square};
      });
  if (!inside) return false;
  for (int k = 0; k < count; k++) {
    int32_t square = found[k].square;
    if (k + 1 < count && found[k + 1].number == found[k].number) {
      if (found[k + 1].square < square) square = found[k + 1].square;
      k++;
    }
    near.push_back({found[k].number, RoundedDistanceOfSquare(square)});
  }
  return true;
}

// The list of the waypoint that the request looks at, searched at its first
// use: for a scan the wormholes within reach, for travel those with an end
// at the waypoint itself.
static const NearList& ListFor(const RunState& run, int16_t request, int16_t x, int16_t y,
                               WaypointReach& reach, std::vector<NearWormhole>& near) {
  bool scan = request == TS_SCAN || request == TS_BOHEMIAN_SCAN;
  NearList& list = scan ? reach.in_reach : reach.at_end;
  if (list.searched) return list;
  list.searched = true;
  list.first = static_cast<uint32_t>(near.size());
  int32_t reach_square = scan ? kScanReachSquare : 0;
  if (!FindNearInCells(run, x, y, reach_square, near))
    FindNearInTable(run, x, y, reach_square, near);
  list.count = static_cast<uint16_t>(near.size() - list.first);  // at most kMaxWormholes
  return list;
}

void FindWants(const RunState& run, WormholeWants& wants, bool list_ships) {
  for (int j = 1; j <= run.wormhole_count; j++) {
    wants.status[j] = run.wormholes[j].wh_status;
    wants.decided_by[j] = 0;
    wants.reached_by[j].clear();
  }
  // The table names each waypoint's place in reaches (from 1), so that what
  // is cleared at the start stays small.
  auto places = std::make_unique<WaypointTable<uint16_t>>();
  std::vector<WaypointReach> reaches;
  reaches.reserve(kShips);
  std::vector<NearWormhole> near;
  // Room for a few wormholes at every waypoint at once: growing by copies
  // would touch twice the memory.
  near.reserve(4096);
  for (int i = 1; i <= kShips; i++) {
    const ShipSlot& ship = run.ships[i];
    int16_t request = SelectionRequestOf(ship);
    wants.request[i] = request;
    if (request == TS_NONE) continue;
    int16_t x = DestinationX(ship), y = DestinationY(ship);
    bool fresh;
    uint16_t& place = WaypointPlace(*places, x, y, fresh);
    if (fresh) {
      reaches.emplace_back();
      place = static_cast<uint16_t>(reaches.size());
    }
    WaypointReach& reach = reaches[place - 1u];
    const NearList& list = ListFor(run, request, x, y, reach, near);
    for (uint32_t k = list.first; k < list.first + list.count; k++) {
      int16_t j = near[k].number;
      int16_t status = WantedStatus(wants.status[j], request, near[k].distance);
      if (status != wants.status[j]) wants.decided_by[j] = static_cast<int16_t>(i);
      if (list_ships && WantedStatus(WH_NONE, request, near[k].distance) != WH_NONE)
        wants.reached_by[j].push_back(static_cast<int16_t>(i));
      wants.status[j] = status;
    }
  }
}

WantedClass ClassOf(int16_t status) {
  if (status == WH_TRAVEL) return CLASS_TRAVEL;
  if (status < WH_TRAVEL) return CLASS_BOHEMIAN;
  if (status > 1 && status != WH_SELECTED) return CLASS_NORMAL;
  return CLASS_NONE;
}

WantedCounts CountWanted(const RunState& run) {
  WantedCounts counts;
  for (int i = 1; i <= run.wormhole_count; i++) {
    int16_t status = run.wormholes[i].wh_status;
    if (status == WH_TRAVEL) counts.of[CLASS_TRAVEL]++;
    else if (status < 0) counts.of[CLASS_BOHEMIAN]++;
    else if (status > 0) counts.of[CLASS_NORMAL]++;
  }
  return counts;
}

static void SelectClass(RunState& run, WantedClass kind, int16_t class_count,
                        WormholeChoice& choice) {
  int16_t& selected = choice.selected;
  ClassChoice& made = choice.of[kind];
  made.free_places = static_cast<int16_t>(kMaxSelected - selected);
  int count = run.wormhole_count;
  if (made.free_places >= class_count) {
    for (int i = 1; i <= count; i++)
      if (ClassOf(run.wormholes[i].wh_status) == kind) {
        run.wormholes[i].wh_status = WH_SELECTED;
        selected++;
      }
    return;
  }
  int16_t j = RandomDraw500(run);
  made.drawn = true;
  made.draw = j;
  for (int r = 1; r <= count; r++) {
    WormholeEntry& w = run.wormholes[((r + j) % count) + 1];
    if (ClassOf(w.wh_status) == kind && selected < kMaxSelected) {
      w.wh_status = WH_SELECTED;
      selected++;
    }
  }
}

WormholeChoice ChooseWormholes(RunState& run, const WantedCounts& counts) {
  WormholeChoice choice;
  for (int kind = CLASS_TRAVEL; kind < kWantedClasses; kind++)
    SelectClass(run, static_cast<WantedClass>(kind), counts.of[kind], choice);
  return choice;
}
