// Ship.Hst, XYPlan.Dat, BData.Hst and Riftlane.Sta are outside bytes of any
// size. Whatever they hold, loading them ends with the code of the first file
// that is missing or too short, or fills the tables byte for byte from the
// files; loading changes none of them, and a missing status file is created
// holding the pairs of the freshly loaded ships.
#include <cstring>
#include <string>
#include <vector>

#include "data/layouts.h"
#include "data/little_endian.h"
#include "data/needs.h"
#include "data/run_error.h"
#include "data/status_file.h"
#include "fuzz_support.h"

struct FileShape {
  const char* name;
  size_t nominal;
};

static const FileShape kFiles[4] = {{"Ship.Hst", kShipFileSize},
                                    {"XYPlan.Dat", kPlanetFileSize},
                                    {"BData.Hst", kBaseFileSize},
                                    {"Riftlane.Sta", kStatusFileSize}};

static const uint8_t* ShipRecord(const std::vector<uint8_t>& hst, int k) {
  return hst.data() + ShipRecordOffset(k);
}
static const uint8_t* PlanetRecord(const std::vector<uint8_t>& xy, int k) {
  return xy.data() + PlanetRecordOffset(k);
}
static const uint8_t* BaseRecord(const std::vector<uint8_t>& bdata, int k) {
  return bdata.data() + BaseRecordOffset(k);
}
static const uint8_t* StatusPair(const std::vector<uint8_t>& status, int k) {
  return status.data() + StatusPairOffset(k);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint8_t* fill = data + 4;
  size_t fill_size = size - 4;

  auto state = fuzz::FreshRun();
  RunState& run = *state;
  std::vector<uint8_t> bytes[4];
  bool there[4];
  for (int f = 0; f < 4; f++) {
    // Each file is missing, exact, short by 1 to 64 bytes or long by 0 to 63.
    int kind = data[f] % 4, amount = data[f] / 4;
    std::string path = fuzz::ScratchDir() + kFiles[f].name;
    fuzz::RemoveFile(path);
    there[f] = kind != 0;
    if (!there[f]) continue;
    size_t n = kFiles[f].nominal;
    if (kind == 2) n -= 1 + static_cast<size_t>(amount);
    if (kind == 3) n += static_cast<size_t>(amount);
    bytes[f].resize(n);
    for (size_t i = 0; i < n; i++)
      bytes[f][i] =
          fill_size ? static_cast<uint8_t>(fill[(i + 977 * f) % fill_size] + i / fill_size) : 0;
    fuzz::PutFile(path, bytes[f]);
  }
  auto short_of = [&](int f) { return there[f] && bytes[f].size() < kFiles[f].nominal; };

  int ships = fuzz::ExitCodeOf(run, [&] { LoadShips(run); });
  FUZZ_CHECK(ships == (!there[0] ? E_SHIP_OPEN : short_of(0) ? E_SHIP_READ : -1));
  FUZZ_CHECK(run.ships_loaded == (ships == -1));
  if (ships == -1) {
    for (int k = 1; k <= kShips; k++) {
      FUZZ_CHECK(std::memcmp(run.ships[k].record, ShipRecord(bytes[0], k), kShipRecordSize) == 0);
      FUZZ_CHECK(run.ships[k].travel_status == 0 && run.ships[k].wormhole_link == 0);
    }
  }

  // A run that ended stays ended: the next step gets a run of its own on
  // the same files, as the next program start would.
  if (ships != -1) state = fuzz::FreshRun();
  RunState& bases_run = *state;
  int bases = fuzz::ExitCodeOf(bases_run, [&] { LoadBases(bases_run); });
  int want_bases = !there[1]     ? E_PLANET_OPEN
                   : short_of(1) ? E_PLANET_READ
                   : !there[2]   ? E_BASE_OPEN
                   : short_of(2) ? E_BASE_READ
                                 : -1;
  FUZZ_CHECK(bases == want_bases);
  FUZZ_CHECK(bases_run.bases_loaded == (bases == -1));
  if (bases == -1) {
    for (int k = 1; k <= kPlanets; k++) {
      const PlanetEntry& planet = bases_run.planets[k];
      FUZZ_CHECK(planet.x == GetI16(PlanetRecord(bytes[1], k) + kPlanetOffX));
      FUZZ_CHECK(planet.y == GetI16(PlanetRecord(bytes[1], k) + kPlanetOffY));
      FUZZ_CHECK(planet.base_owner == GetI16(BaseRecord(bytes[2], k) + kBaseOffOwner));
    }
  }

  if (ships == -1) {
    state = fuzz::FreshRun();
    RunState& status_run = *state;
    int status = fuzz::ExitCodeOf(status_run, [&] { LoadStatusFile(status_run); });
    FUZZ_CHECK(status == (short_of(3) ? E_STATUS_READ : -1));
    FUZZ_CHECK(status_run.status_open == (status == -1));
    if (status == -1 && there[3]) {
      for (int k = 1; k <= kShips; k++) {
        FUZZ_CHECK(status_run.ships[k].travel_status ==
                   GetI16(StatusPair(bytes[3], k) + kStatusOffTravelStatus));
        FUZZ_CHECK(status_run.ships[k].wormhole_link ==
                   GetI16(StatusPair(bytes[3], k) + kStatusOffWormholeLink));
      }
    }
    if (status == -1 && !there[3]) {
      // A missing file is made with the run's other changes, from zeros.
      FUZZ_CHECK(!status_run.read.status_present);
      for (int k = 1; k <= kShips; k++)
        FUZZ_CHECK(status_run.ships[k].travel_status == 0 &&
                   status_run.ships[k].wormhole_link == 0);
    }
  }
  state.reset();
  for (int f = 0; f < 4; f++)
    if (there[f]) FUZZ_CHECK(fuzz::GetFile(fuzz::ScratchDir() + kFiles[f].name) == bytes[f]);
  return 0;
}
