// The selection phase: which wormholes of the full list the ships' friendly
// codes ask for, and at most 99 of them written to Wormhole.Txt. The ship
// table here is a working copy with the turn files applied; it is given up
// at once so that it is never written back.
#include "app/write_log.h"
#include "data/needs.h"
#include "data/tables.h"
#include "data/wormhole_files.h"
#include "travel/friendly_code.h"
#include "travel/geometry.h"
#include "travel/phases.h"
#include "travel/random_draw.h"

constexpr int16_t kMaxSelected = 99;
constexpr double kTravelReach = 1.2559306559996912;
constexpr double kScanReach = 200.0;

static int16_t RequestOf(const ShipSlot& ship) {
  const uint8_t* code = ShipFriendlyCode(ship);
  if (FcMatches(code, "WRT") || FcMatches(code, "WTB")) return code[2];
  if (FcMatches(code, "WRS")) return ShipHullType(ship) == 3 ? TS_BOHEMIAN_SCAN : TS_SCAN;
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
  } else if (d <= kTravelReach) {
    w.wh_status = WH_TRAVEL;
  }
}

static void ScanShips() {
  for (int i = 1; i <= kShips; i++) {
    ShipSlot& ship = ShipTable[i];
    ship.travel_status = RequestOf(ship);
    if (ship.travel_status == TS_NONE) continue;
    WriteLog("Ship " + NumStr(static_cast<int16_t>(i), 0) + " is set to status " +
             NumStr(ship.travel_status, 0) + ".");
    int16_t x = DestinationX(ship), y = DestinationY(ship);
    for (int j = 1; j <= wormhole_count; j++) {
      WormholeEntry& w = WormholeTable[j];
      double to_entry = RoundedDistance(x, y, w.entry_x, w.entry_y);
      double to_exit = RoundedDistance(x, y, w.exit_x, w.exit_y);
      MarkWormhole(w, ship.travel_status, to_entry < to_exit ? to_entry : to_exit);
    }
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

static void SelectClass(WormholeClass kind, int16_t class_count, int16_t& selected) {
  int16_t free_places = static_cast<int16_t>(kMaxSelected - selected);
  if (free_places >= class_count) {
    for (int i = 1; i <= wormhole_count; i++)
      if (InClass(WormholeTable[i].wh_status, kind)) {
        WormholeTable[i].wh_status = WH_SELECTED;
        selected++;
      }
    return;
  }
  int16_t j = RandomDraw500();
  for (int r = 1; r <= wormhole_count; r++) {
    WormholeEntry& w = WormholeTable[((r + j) % wormhole_count) + 1];
    if (InClass(w.wh_status, kind) && selected < kMaxSelected) {
      w.wh_status = WH_SELECTED;
      selected++;
    }
  }
}

void SelectWormholes() {
  Needs("bolt");
  ships_loaded = false;
  ScanShips();

  int16_t travel = 0, bohemian = 0, normal = 0;
  for (int i = 1; i <= wormhole_count; i++) {
    int16_t status = WormholeTable[i].wh_status;
    if (status == WH_TRAVEL) travel++;
    else if (status < 0) bohemian++;
    else if (status > 0) normal++;
  }
  WriteLog("Number of WHs set for travel: " + NumStr(travel, 0) + ".");
  WriteLog("Number of WHs set for Bohemian scan: " + NumStr(bohemian, 0) + ".");
  WriteLog("Number of WHs set for normal scan: " + NumStr(normal, 0) + ".");
  if (travel + bohemian + normal > kMaxSelected) WriteLog("Can't allow all scans.");
  if (travel + bohemian > kMaxSelected) WriteLog("Warning: Can't allow any normal scans!!!");
  if (travel > 50) WriteLog("Warning: More than half of the WHs busy with traveling!!!");

  for (int i = 1; i <= wormhole_count; i++)
    if (WormholeTable[i].wh_status != WH_NONE)
      WriteLog("Wormhole " + NumStr(static_cast<int16_t>(i), 0) + " is set to status " +
               NumStr(WormholeTable[i].wh_status, 0) + ".");

  int16_t selected = 0;
  SelectClass(CLASS_TRAVEL, travel, selected);
  SelectClass(CLASS_BOHEMIAN, bohemian, selected);
  SelectClass(CLASS_NORMAL, normal, selected);

  if (travel + bohemian + normal == 0) {
    WriteLog("No Wormholes needed. Setting one dummy wormhole.");
    WormholeTable[1] = WormholeEntry{2000, 2000, 2000, 2000, 9999, 0.0, WH_SELECTED};
  }
  WriteWormholeFile();
}
