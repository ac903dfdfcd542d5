// Loading, creating and rewriting the status file. A status file that exists
// but will not open is never recreated empty: that would lose the states.
#include "data/status_file.h"

#include "data/host_files.h"
#include "data/little_endian.h"
#include "data/match_files.h"
#include "data/report.h"
#include "data/run_error.h"

static const char kStatusName[] = "Riftlane.Sta";

static void PackPairs(const RunState& run, uint8_t* buffer) {
  for (int k = 1; k <= kShips; k++) {
    uint8_t* pair = buffer + kStatusPairSize * (k - 1);
    PutI16(pair + kStatusOffTravelStatus, run.ships[k].travel_status);
    PutI16(pair + kStatusOffWormholeLink, run.ships[k].wormhole_link);
  }
}

void LoadStatusFile(RunState& run) {
  if (!run.ships_loaded) LoadShips(run);
  uint8_t pairs[kStatusFileSize];
  OpenResult opened;
  BinaryFile& file = run.status_file;
  if (OpenAt(run, file, kStatusName, 0, &opened)) {
    if (!BinRead(file, pairs, kStatusFileSize))
      RaiseFile(E_STATUS_READ, kStatusName, file.failure, kStatusFileSize);
    for (int k = 1; k <= kShips; k++) {
      const uint8_t* pair = pairs + kStatusPairSize * (k - 1);
      run.ships[k].travel_status = GetI16(pair + kStatusOffTravelStatus);
      run.ships[k].wormhole_link = GetI16(pair + kStatusOffWormholeLink);
    }
  } else if (opened == OPEN_FAILED) {
    RaiseFile(E_STATUS_OPEN, kStatusName, file.failure);
  } else {
    Report(run, "Status file not found. Creating it.");
    BeginGameWrites(run);
    if (!BinCreate(file, run.folder, kStatusName))
      RaiseFile(E_STATUS_CREATE, kStatusName, file.failure);
    run.created.status = true;
    PackPairs(run, pairs);
    if (!BinWrite(file, pairs, kStatusFileSize))
      RaiseFile(E_STATUS_WRITE, kStatusName, file.failure);
    run.created.status = false;  // whole now
  }
  run.status_open = true;
}

void WriteStatusFile(RunState& run) {
  BeginGameWrites(run);
  BinaryFile& file = run.status_file;
  if (!BinSeek(file, 0)) RaiseFile(E_STATUS_SEEK, kStatusName, file.failure);
  uint8_t pairs[kStatusFileSize];
  PackPairs(run, pairs);
  if (!BinWrite(file, pairs, kStatusFileSize)) RaiseFile(E_STATUS_WRITE, kStatusName, file.failure);
  run.status_open = false;
  if (!BinClose(file)) RaiseFile(E_STATUS_CLOSE, kStatusName, file.failure);
}

void DeleteStatusFile(RunState& run) {
  BeginGameWrites(run);
  if (run.status_open) {
    run.status_open = false;
    BinClose(run.status_file);
    FileErase(run.folder, kStatusName);
    return;
  }
  BinaryFile file;
  if (!OpenAt(run, file, kStatusName, 0)) return;
  BinClose(file);
  FileErase(run.folder, kStatusName);
}
