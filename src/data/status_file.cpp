// Loading, creating and rewriting the status file. A status file that exists
// but will not open is never recreated empty: that would lose the states.
#include "data/status_file.h"

#include "data/host_files.h"
#include "data/little_endian.h"
#include "data/match_files.h"
#include "data/report.h"
#include "data/run_error.h"

static void PackPairs(const RunState& run, uint8_t* buffer) {
  for (int k = 1; k <= kShips; k++)
    EncodeStatusPair(buffer + StatusPairOffset(k), run.ships[k].travel_status,
                     run.ships[k].wormhole_link);
}

void LoadStatusFile(RunState& run) {
  if (!run.ships_loaded) LoadShips(run);
  uint8_t pairs[kStatusFileSize];
  OpenResult opened;
  BinaryFile& file = run.status_file;
  if (OpenAt(run, file, kStatusFileName, 0, &opened)) {
    if (!BinRead(file, pairs, kStatusFileSize))
      RaiseFile(E_STATUS_READ, kStatusFileName, file.failure, kStatusFileSize);
    for (int k = 1; k <= kShips; k++)
      DecodeStatusPair(pairs + StatusPairOffset(k), run.ships[k].travel_status,
                       run.ships[k].wormhole_link);
  } else if (opened == OPEN_FAILED) {
    RaiseFile(E_STATUS_OPEN, kStatusFileName, file.failure);
  } else {
    Report(run, "Status file not found. Creating it.");
    BeginGameWrites(run);
    if (!BinCreate(file, run.folder, kStatusFileName))
      RaiseFile(E_STATUS_CREATE, kStatusFileName, file.failure);
    run.created.status = true;
    PackPairs(run, pairs);
    if (!BinWrite(file, pairs, kStatusFileSize))
      RaiseFile(E_STATUS_WRITE, kStatusFileName, file.failure);
    run.created.status = false;  // whole now
  }
  run.status_open = true;
}

void WriteStatusFile(RunState& run) {
  BeginGameWrites(run);
  BinaryFile& file = run.status_file;
  if (!BinSeek(file, 0)) RaiseFile(E_STATUS_SEEK, kStatusFileName, file.failure);
  uint8_t pairs[kStatusFileSize];
  PackPairs(run, pairs);
  if (!BinWrite(file, pairs, kStatusFileSize))
    RaiseFile(E_STATUS_WRITE, kStatusFileName, file.failure);
  run.status_open = false;
  if (!BinClose(file)) RaiseFile(E_STATUS_CLOSE, kStatusFileName, file.failure);
}

void DeleteStatusFile(RunState& run) {
  BeginGameWrites(run);
  // The status file open since loading, or else opened now to see that it
  // is there.
  BinaryFile probe;
  BinaryFile& file = run.status_open ? run.status_file : probe;
  if (!run.status_open && !OpenAt(run, probe, kStatusFileName, 0)) return;
  run.status_open = false;
  BinClose(file);
  FileErase(run.folder, kStatusFileName);
}
