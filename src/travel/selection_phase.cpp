// The selection phase: which wormholes of the full list the ships' friendly
// codes ask for, and at most 99 of them written to Wormhole.Txt (the rules of
// selection_rules.h). The ship table here is a working copy with the turn
// files applied; it is given up at once so that it is never written back.
#include <memory>

#include "data/check_record_file.h"
#include "data/needs.h"
#include "data/report.h"
#include "data/report_lines.h"
#include "data/travel_codes.h"
#include "data/wormhole_files.h"
#include "travel/phases.h"
#include "travel/selection_rules.h"

static void ScanShips(RunState& run) {
  auto wants = std::make_unique<WormholeWants>();
  FindWants(run, *wants, false);
  for (int i = 1; i <= kShips; i++) {
    ShipSlot& ship = run.ships[i];
    ship.travel_status = wants->request[i];
    if (ship.travel_status != TS_NONE) ReportLine(run, RL_SHIP_REQUEST, {i, ship.travel_status});
  }
  for (int j = 1; j <= run.wormhole_count; j++) run.wormholes[j].wh_status = wants->status[j];
}

void SelectWormholes(RunState& run) {
  Needs(run, NEED_BASES | NEED_FULL_WORMHOLES | NEED_TURN_FILES);
  run.ships_loaded = false;  // a working copy: never written back
  ScanShips(run);

  WantedCounts counts = CountWanted(run);
  int16_t travel = counts.of[CLASS_TRAVEL], bohemian = counts.of[CLASS_BOHEMIAN];
  ReportLine(run, RL_TRAVEL_COUNT, {travel});
  ReportLine(run, RL_BOHEMIAN_COUNT, {bohemian});
  ReportLine(run, RL_NORMAL_COUNT, {counts.of[CLASS_NORMAL]});
  if (counts.Total() > kMaxSelected) WriteLog(run, "Can't allow all scans.");
  if (travel + bohemian > kMaxSelected) WriteLog(run, "Warning: Can't allow any normal scans!!!");
  if (travel > kBusyWithTravel)
    WriteLog(run, "Warning: More than half of the WHs busy with traveling!!!");

  for (int i = 1; i <= run.wormhole_count; i++)
    if (run.wormholes[i].wh_status != WH_NONE)
      ReportLine(run, RL_WORMHOLE_WANTED, {i, run.wormholes[i].wh_status});

  ChooseWormholes(run, counts);

  if (counts.Total() == 0) {
    WriteLog(run, "No Wormholes needed. Setting one dummy wormhole.");
    run.wormholes[1] = kDummyWormhole;
  }
  WriteWormholeFile(run);
  StageCheckRecordErase(run);  // last turn's record goes with the new list
}
