// Loading the status file, and what the run will change in it. A status
// file that exists but will not open is never recreated empty: that would
// lose the states.
#include "data/status_file.h"

#include "data/changes.h"
#include "data/check_record.h"
#include "data/host_files.h"
#include "data/little_endian.h"
#include "data/match_files.h"
#include "data/report.h"
#include "data/run_error.h"

void PackStatusPairs(const RunState& run, uint8_t* pairs) {
  for (int k = 1; k <= kShips; k++)
    EncodeStatusPair(pairs + StatusPairOffset(k), run.ships[k].travel_status,
                     run.ships[k].wormhole_link);
}

bool ParseStatusFile(RunState& run, const uint8_t* bytes, size_t size, std::string& problem) {
  if (size < kStatusFileSize) {
    problem = "has " + std::to_string(size) + " bytes, not " + std::to_string(kStatusFileSize);
    return false;
  }
  for (int k = 1; k <= kShips; k++)
    DecodeStatusPair(bytes + StatusPairOffset(k), run.ships[k].travel_status,
                     run.ships[k].wormhole_link);
  return true;
}

void LoadStatusFile(RunState& run) {
  if (!run.ships_loaded) LoadShips(run);
  uint8_t pairs[kStatusFileSize];
  OpenResult opened;
  BinaryFile& file = run.status_file.file;
  FilesRead& read = run.read;
  if (OpenAt(run, file, kStatusFileName, 0, &opened)) {
    std::string problem;
    uint32_t& size = run.status_file.size;
    if (!BinSize(file, size)) RaiseFile(E_STATUS_READ, kStatusFileName, file.failure);
    if (!BinRead(file, pairs, kStatusFileSize))
      RaiseFile(E_STATUS_READ, kStatusFileName, file.failure, kStatusFileSize);
    ParseStatusFile(run, pairs, kStatusFileSize, problem);
    read.status_present = true;
    read.status_check = StatusPairsCheck(pairs);
    read.status_file_read = size == kStatusFileSize;
    if (read.status_file_read) read.status_file.assign(pairs, pairs + kStatusFileSize);
  } else if (opened == OPEN_FAILED) {
    RaiseFile(E_STATUS_OPEN, kStatusFileName, file.failure);
  } else {
    // Made at the end of the run with the pairs the phases leave.
    WriteLog(run, "Status file not found. Creating it.");
    read.status_present = false;
    read.status_file_read = true;
    read.status_file.clear();
  }
  run.status_open = true;
}

void CloseStatusFile(RunState& run) { run.status_open = false; }

void DeleteStatusFile(RunState& run) {
  // The states are spent: the file goes with the run's other changes, which
  // close it first (a file open cannot be erased everywhere).
  run.status_open = false;
  AddChange(run, GF_STATUS, kChangeErase);
}

uint32_t StageStatusPairs(RunState& run) {
  std::vector<uint8_t> pairs(kStatusFileSize);
  PackStatusPairs(run, pairs.data());
  uint32_t check = StatusPairsCheck(pairs.data());
  AddChange(run, GF_STATUS, kChangeWrite, 0, std::move(pairs));
  return check;
}
