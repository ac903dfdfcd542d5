// Loading the ship table and the planets with their starbase owners.
#include "data/host_files.h"

#include <algorithm>
#include <cstring>

#include "data/commit.h"
#include "data/little_endian.h"
#include "data/match_files.h"
#include "data/report.h"
#include "data/run_error.h"

// The records of a file opened at its start, behind a header of header
// bytes that comes with the first run (no positioning call for it), count of
// size bytes each, read in runs of as many as fit in 16 KB, each record
// handed to take(k, bytes) for k = 1 to count until a read fails (the
// records it read whole still handed): a few reads for a file, not one for
// each record, without a buffer as large as the file.
//
// No look for an ending signal is made between the reads: between two of
// them nothing happens that anyone could see (no line, no change of a file),
// so a signal that arrived meanwhile takes effect as the loop ends, before a
// failed read is reported, with the same outcome as at the next read.
constexpr uint32_t kRecordRunBytes = 16000;

template <typename Take>
static bool ReadRecordRuns(RunState& run, BinaryFile& file, uint32_t header, int count,
                           uint32_t size, Take take) {
  uint8_t bytes[kRecordRunBytes];
  const int per_run = static_cast<int>((kRecordRunBytes - header) / size);
  uint32_t skip = header;  // of the run being read
  bool ok = true;
  run.record_reads = true;
  for (int k = 1; k <= count && ok; k += per_run, skip = 0) {
    int records = count - k + 1 < per_run ? count - k + 1 : per_run;
    uint64_t from = file.position;
    ok = BinRead(file, bytes, skip + static_cast<uint32_t>(records) * size);
    // A read cut short has still given the whole records before the cut.
    uint64_t got = file.position - from;
    int whole = ok ? records : got <= skip ? 0 : static_cast<int>((got - skip) / size);
    for (int r = 0; r < whole; r++) take(k + r, bytes + skip + static_cast<size_t>(r) * size);
  }
  run.record_reads = false;
  EndIfSignalled(run);
  return ok;
}

static void TakeShipRecord(RunState& run, int k, const uint8_t* record) {
  std::memcpy(run.ships[k].record, record, kShipRecordSize);
}

// No ship has a travel state or stands at a wormhole end until the status
// file says so.
static void EndShipTable(RunState& run) {
  for (int k = 1; k <= kShips; k++) run.ships[k].travel_status = TS_NONE;
  for (int k = 1; k <= kShips; k++) run.ships[k].wormhole_link = 0;
  run.ships_loaded = true;
}

static void TakePlanetRecord(RunState& run, int k, const uint8_t* record) {
  run.planets[k].x = GetI16(record + kPlanetOffX);
  run.planets[k].y = GetI16(record + kPlanetOffY);
  run.planets[k].base_owner = GetI16(record + kPlanetOffThird);  // replaced by the base file
}

static void TakeBaseRecord(RunState& run, int k, const uint8_t* record) {
  run.planets[k].base_owner = GetI16(record + kBaseOffOwner);
}

// Ship.Hst: 500 records of 107 bytes behind the 2-byte header, held byte for
// byte. Opened for writing too when a phase of the run changes it, so that a
// file that would refuse the change stops the run before anything is done;
// that handle is then held for the run's step (run_state.h HeldFile), and a
// later load of the run (after the selection's working copy) reads through
// it again.
void LoadShips(RunState& run) {
  BinaryFile read_only;
  bool changed = (PhaseBitsOf(run.params) & (kPhaseCheck | kPhaseDrag)) != 0;
  BinaryFile& file = changed ? run.ship_file.file : read_only;
  if (changed && file.handle >= 0) {
    BinSeek(file, 0);  // a failure fails the first read
  } else {
    OpenResult opened = changed ? BinOpenExisting(file, run.folder, kShipFileName)
                                : BinOpenReadOnly(file, run.folder, kShipFileName);
    if (opened != OPEN_OK) RaiseFile(E_SHIP_OPEN, kShipFileName, file.failure);
    if (changed && !BinSize(file, run.ship_file.size))
      RaiseFile(E_SHIP_READ, kShipFileName, file.failure);
  }
  bool ok = ReadRecordRuns(run, file, kShipFileHeader, kShips, kShipRecordSize,
                           [&](int k, const uint8_t* record) { TakeShipRecord(run, k, record); });
  if (!ok) RaiseFile(E_SHIP_READ, kShipFileName, file.failure, kShipFileSize);
  if (!changed && !BinClose(file)) RaiseFile(E_SHIP_CLOSE, kShipFileName, file.failure);
  EndShipTable(run);
}

static bool EnoughBytes(size_t size, uint32_t needed, std::string& problem) {
  if (size >= needed) return true;
  problem = "has " + std::to_string(size) + " bytes, " + std::to_string(needed) + " needed";
  return false;
}

bool ParseShipFile(RunState& run, const uint8_t* bytes, size_t size, std::string& problem) {
  if (!EnoughBytes(size, kShipFileSize, problem)) return false;
  for (int k = 1; k <= kShips; k++) TakeShipRecord(run, k, bytes + ShipRecordOffset(k));
  EndShipTable(run);
  return true;
}

// The owners are counted first, so each one's bases sit together; each
// base as one number, x (unsigned) above the planet number, so that the
// numbers sort in the index's order.
void IndexBases(RunState& run) {
  BaseIndex& index = run.bases_by_owner;
  int16_t count[kPlayers + 2] = {};
  for (int k = 1; k <= kPlanets; k++) {
    int16_t owner = run.planets[k].base_owner;
    if (owner >= 1 && owner <= kPlayers) count[owner]++;
  }
  index.start[1] = 0;
  for (int owner = 1; owner <= kPlayers; owner++)
    index.start[owner + 1] = static_cast<int16_t>(index.start[owner] + count[owner]);
  uint32_t order[kPlanets];
  int16_t next[kPlayers + 2];
  for (int owner = 1; owner <= kPlayers + 1; owner++) next[owner] = index.start[owner];
  for (int k = 1; k <= kPlanets; k++) {
    int16_t owner = run.planets[k].base_owner;
    if (owner < 1 || owner > kPlayers) continue;
    uint32_t x = static_cast<uint16_t>(run.planets[k].x);
    order[next[owner]++] = x << 16 | static_cast<uint32_t>(k);
  }
  for (int owner = 1; owner <= kPlayers; owner++)
    std::sort(order + index.start[owner], order + index.start[owner + 1]);
  for (int n = 0; n < index.start[kPlayers + 1]; n++) {
    int16_t k = static_cast<int16_t>(order[n] & 0xFFFFu);
    index.bases[n] = {run.planets[k].x, run.planets[k].y, k};
  }
  index.built = true;
}

void IndexBasesOnce(RunState& run) {
  if (!run.bases_by_owner.built) IndexBases(run);
}

// Planet positions from XYPlan.Dat and starbase owners from BData.Hst.
void LoadBases(RunState& run) {
  BinaryFile planets;
  if (BinOpenReadOnly(planets, run.folder, kPlanetFileName) != OPEN_OK)
    RaiseFile(E_PLANET_OPEN, kPlanetFileName, planets.failure);
  uint8_t positions[kPlanetFileSize];
  if (!BinRead(planets, positions, sizeof positions))
    RaiseFile(E_PLANET_READ, kPlanetFileName, planets.failure, kPlanetFileSize);
  for (int k = 1; k <= kPlanets; k++) TakePlanetRecord(run, k, positions + PlanetRecordOffset(k));
  if (!BinClose(planets)) RaiseFile(E_PLANET_CLOSE, kPlanetFileName, planets.failure);

  BinaryFile bases;
  if (BinOpenReadOnly(bases, run.folder, kBaseFileName) != OPEN_OK)
    RaiseFile(E_BASE_OPEN, kBaseFileName, bases.failure);
  bool ok = ReadRecordRuns(run, bases, kBaseFileHeader, kPlanets, kBaseRecordSize,
                           [&](int k, const uint8_t* record) { TakeBaseRecord(run, k, record); });
  if (!ok) RaiseFile(E_BASE_READ, kBaseFileName, bases.failure, kBaseFileSize);
  if (!BinClose(bases)) RaiseFile(E_BASE_CLOSE, kBaseFileName, bases.failure);
  // Indexed by the phases that search the bases (the selection searches none).
  run.bases_by_owner.built = false;
  run.bases_loaded = true;
}

bool ParsePlanetFile(RunState& run, const uint8_t* bytes, size_t size, std::string& problem) {
  if (!EnoughBytes(size, kPlanetFileSize, problem)) return false;
  for (int k = 1; k <= kPlanets; k++) TakePlanetRecord(run, k, bytes + PlanetRecordOffset(k));
  return true;
}

bool ParseBaseFile(RunState& run, const uint8_t* bytes, size_t size, std::string& problem) {
  if (!EnoughBytes(size, kBaseFileSize, problem)) return false;
  for (int k = 1; k <= kPlanets; k++) TakeBaseRecord(run, k, bytes + BaseRecordOffset(k));
  IndexBases(run);
  run.bases_loaded = true;
  return true;
}
