// The selection phase: which wormholes of the full list the ships' friendly
// codes ask for, and at most 99 of them written to Wormhole.Txt. The ship
// table here is a working copy with the turn files applied; it is given up
// at once so that it is never written back.
#include <memory>
#include <vector>

#include "data/needs.h"
#include "data/report.h"
#include "data/travel_codes.h"
#include "data/wormhole_files.h"
#include "travel/cell_search.h"
#include "travel/geometry.h"
#include "travel/phases.h"
#include "travel/random_draw.h"
#include "travel/waypoint_table.h"

constexpr int16_t kMaxSelected = 99;
constexpr double kScanReach = 200.0;
// The largest squared distance whose rounded distance is within the scan
// reach (sqrt(39800) + 0.5 < 200 < sqrt(39801) + 0.5); a wormhole farther
// from a ship than this is beyond every request's reach.
constexpr int32_t kScanReachSquare = 39800;

static int16_t RequestOf(const ShipSlot& ship) {
  const uint8_t* code = ShipFriendlyCode(ship);
  int16_t travel = TravelRequestOf(code);
  if (travel != TS_NONE) return travel;
  if (IsScanRequest(code)) return ShipHullType(ship) == kBohemianHull ? TS_BOHEMIAN_SCAN : TS_SCAN;
  return TS_NONE;
}

static void MarkWormhole(WormholeEntry& w, int16_t request, double d) {
  int16_t t = static_cast<int16_t>(static_cast<int32_t>(d + 0.5));
  if (request == TS_SCAN) {
    if (d > kScanReach) return;
    int16_t value = static_cast<int16_t>(t + 2);
    if (w.wh_status == WH_NONE || value < w.wh_status) w.wh_status = value;
  } else if (request == TS_BOHEMIAN_SCAN) {
    if (d > kScanReach) return;
    int16_t value = static_cast<int16_t>(-t - 2);
    if (w.wh_status >= 0 || value > w.wh_status) w.wh_status = value;
  } else if (d <= kAtWormholeEnd) {
    w.wh_status = WH_TRAVEL;
  }
}

// The wormholes within reach of a waypoint (the rest cannot be marked by any
// request) with their rounded distances, in wormhole order, found once for
// the ships that share the waypoint.
struct NearWormhole {
  int16_t number;
  double distance;
};
struct WaypointReach {
  uint32_t first = 0, count = 0;  // in the list of all waypoints' wormholes
};

// A wormhole within reach of the waypoint by the square of its nearer end's
// distance.
static void AddNear(std::vector<NearWormhole>& near, int16_t number, int32_t square) {
  near.push_back({number, RoundedDistanceOfSquare(square)});
}

static void FindReachInTable(const RunState& run, int16_t x, int16_t y,
                             std::vector<NearWormhole>& near) {
  for (int j = 1; j <= run.wormhole_count; j++) {
    const WormholeEntry& w = run.wormholes[j];
    int32_t near_entry = SquaredMapDistance(x, y, w.entry_x, w.entry_y);
    int32_t near_exit = SquaredMapDistance(x, y, w.exit_x, w.exit_y);
    if (near_entry > kScanReachSquare && near_exit > kScanReachSquare) continue;
    // The rounded distance grows with the square: the nearer end's is the smaller.
    AddNear(near, static_cast<int16_t>(j), near_entry < near_exit ? near_entry : near_exit);
  }
}

// Through the cells: every end within reach lies in the waypoint's cell or
// the eight around it (the reach is below the cell size). The ends found
// there, in wormhole order, both ends of a wormhole taken as one.
static bool FindReachInCells(const RunState& run, int16_t x, int16_t y,
                             std::vector<NearWormhole>& near) {
  const WormholeEndCells& cells = run.wormhole_cells;
  if (!cells.built || cells.count != run.wormhole_count) return false;
  struct Found {
    int16_t number;
    int32_t square;
  };
  Found found[2 * kMaxWormholes];
  int count = 0;
  bool inside =
      ForEachPointAround(cells.window, cells.start, cells.points, x, y, [&](const CellPoint& end) {
        int32_t square = SquaredMapDistance(x, y, end.x, end.y);
        if (square > kScanReachSquare) return;
        int16_t number = end.id > 0 ? end.id : -end.id;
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
    AddNear(near, found[k].number, square);
  }
  return true;
}

static WaypointReach FindReach(const RunState& run, int16_t x, int16_t y,
                               std::vector<NearWormhole>& near) {
  WaypointReach reach;
  reach.first = static_cast<uint32_t>(near.size());
  if (!FindReachInCells(run, x, y, near)) FindReachInTable(run, x, y, near);
  reach.count = static_cast<uint32_t>(near.size()) - reach.first;
  return reach;
}

static void ScanShips(RunState& run) {
  auto reaches = std::make_unique<WaypointTable<WaypointReach>>();
  std::vector<NearWormhole> near;
  for (int i = 1; i <= kShips; i++) {
    ShipSlot& ship = run.ships[i];
    ship.travel_status = RequestOf(ship);
    if (ship.travel_status == TS_NONE) continue;
    Report(run, Line({"Ship ", NumStr(static_cast<int16_t>(i)), " is set to status ",
                      NumStr(ship.travel_status), "."}));
    int16_t x = DestinationX(ship), y = DestinationY(ship);
    bool fresh;
    WaypointReach& reach = WaypointPlace(*reaches, x, y, fresh);
    if (fresh) reach = FindReach(run, x, y, near);
    for (uint32_t k = reach.first; k < reach.first + reach.count; k++)
      MarkWormhole(run.wormholes[near[k].number], ship.travel_status, near[k].distance);
  }
}

enum WormholeClass { CLASS_TRAVEL, CLASS_BOHEMIAN, CLASS_NORMAL };

static bool InClass(int16_t status, WormholeClass kind) {
  switch (kind) {
    case CLASS_TRAVEL: return status == WH_TRAVEL;
    case CLASS_BOHEMIAN: return status < WH_TRAVEL;
    case CLASS_NORMAL: return status > 1 && status != WH_SELECTED;
  }
  return false;
}

static void SelectClass(RunState& run, WormholeClass kind, int16_t class_count, int16_t& selected) {
  int16_t free_places = static_cast<int16_t>(kMaxSelected - selected);
  int count = run.wormhole_count;
  if (free_places >= class_count) {
    for (int i = 1; i <= count; i++)
      if (InClass(run.wormholes[i].wh_status, kind)) {
        run.wormholes[i].wh_status = WH_SELECTED;
        selected++;
      }
    return;
  }
  int16_t j = RandomDraw500(run);
  for (int r = 1; r <= count; r++) {
    WormholeEntry& w = run.wormholes[((r + j) % count) + 1];
    if (InClass(w.wh_status, kind) && selected < kMaxSelected) {
      w.wh_status = WH_SELECTED;
      selected++;
    }
  }
}

void SelectWormholes(RunState& run) {
  Needs(run, NEED_BASES | NEED_FULL_WORMHOLES | NEED_TURN_FILES);
  run.ships_loaded = false;  // a working copy: never written back
  ScanShips(run);

  int16_t travel = 0, bohemian = 0, normal = 0;
  for (int i = 1; i <= run.wormhole_count; i++) {
    int16_t status = run.wormholes[i].wh_status;
    if (status == WH_TRAVEL) travel++;
    else if (status < 0) bohemian++;
    else if (status > 0) normal++;
  }
  Report(run, "Number of WHs set for travel: " + NumStr(travel) + ".");
  Report(run, "Number of WHs set for Bohemian scan: " + NumStr(bohemian) + ".");
  Report(run, "Number of WHs set for normal scan: " + NumStr(normal) + ".");
  if (travel + bohemian + normal > kMaxSelected) Report(run, "Can't allow all scans.");
  if (travel + bohemian > kMaxSelected) Report(run, "Warning: Can't allow any normal scans!!!");
  if (travel > 50) Report(run, "Warning: More than half of the WHs busy with traveling!!!");

  for (int i = 1; i <= run.wormhole_count; i++)
    if (run.wormholes[i].wh_status != WH_NONE)
      Report(run, Line({"Wormhole ", NumStr(static_cast<int16_t>(i)), " is set to status ",
                        NumStr(run.wormholes[i].wh_status), "."}));

  int16_t selected = 0;
  SelectClass(run, CLASS_TRAVEL, travel, selected);
  SelectClass(run, CLASS_BOHEMIAN, bohemian, selected);
  SelectClass(run, CLASS_NORMAL, normal, selected);

  if (travel + bohemian + normal == 0) {
    Report(run, "No Wormholes needed. Setting one dummy wormhole.");
    run.wormholes[1] = WormholeEntry{2000, 2000, 2000, 2000, 9999, 0.0, WH_SELECTED};
  }
  WriteWormholeFile(run);
}
