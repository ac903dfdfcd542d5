// Ship.Hst, XYPlan.Dat, BData.Hst and Riftlane.Sta are outside bytes of any
// size. Whatever they hold, loading them ends with the code of the first file
// that is missing or too short, or fills the tables byte for byte from the
// files; loading changes none of them, and a missing status file is created
// holding the 500 pairs of the freshly loaded ships.
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/run.h"
#include "data/needs.h"
#include "data/status_file.h"
#include "data/tables.h"
#include "fuzz_support.h"

using fuzz::Word;

struct FileShape {
  const char* name;
  size_t nominal;
};

static const FileShape kFiles[4] = {
    {"Ship.Hst", 2 + 500 * 107}, {"XYPlan.Dat", 3000}, {"BData.Hst", 2 + 500 * 156}, {"Riftlane.Sta", 2000}};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint8_t* fill = data + 4;
  size_t fill_size = size - 4;

  ResetRunState();
  fuzz::InstallQuietConsole();
  MatchDir = fuzz::ScratchDir();
  std::vector<uint8_t> bytes[4];
  bool there[4];
  for (int f = 0; f < 4; f++) {
    // Each file is missing, exact, short by 1 to 64 bytes or long by 0 to 63.
    int kind = data[f] % 4, amount = data[f] / 4;
    std::string path = MatchDir + kFiles[f].name;
    fuzz::RemoveFile(path);
    there[f] = kind != 0;
    if (!there[f]) continue;
    size_t n = kFiles[f].nominal;
    if (kind == 2) n -= 1 + static_cast<size_t>(amount);
    if (kind == 3) n += static_cast<size_t>(amount);
    bytes[f].resize(n);
    for (size_t i = 0; i < n; i++)
      bytes[f][i] = fill_size ? static_cast<uint8_t>(fill[(i + 977 * f) % fill_size] + i / fill_size) : 0;
    fuzz::PutFile(path, bytes[f]);
  }
  auto short_of = [&](int f) { return there[f] && bytes[f].size() < kFiles[f].nominal; };

  int ships = fuzz::ExitCodeOf(LoadShips);
  FUZZ_CHECK(ships == (!there[0] ? 10 : short_of(0) ? 11 : -1));
  FUZZ_CHECK(ships_loaded == (ships == -1));
  if (ships == -1) {
    for (int k = 1; k <= kShips; k++) {
      FUZZ_CHECK(std::memcmp(ShipTable[k].record, bytes[0].data() + 2 + 107 * (k - 1), 107) == 0);
      FUZZ_CHECK(ShipTable[k].travel_status == 0 && ShipTable[k].wormhole_link == 0);
    }
  }

  int bases = fuzz::ExitCodeOf(LoadBases);
  int want_bases = !there[1] ? 49 : short_of(1) ? 46 : !there[2] ? 54 : short_of(2) ? 51 : -1;
  FUZZ_CHECK(bases == want_bases);
  FUZZ_CHECK(bases_loaded == (bases == -1));
  if (bases == -1) {
    for (int k = 1; k <= kPlanets; k++) {
      FUZZ_CHECK(PlanetTable[k].x == static_cast<int16_t>(Word(bytes[1].data() + 6 * (k - 1))));
      FUZZ_CHECK(PlanetTable[k].y == static_cast<int16_t>(Word(bytes[1].data() + 6 * (k - 1) + 2)));
      FUZZ_CHECK(PlanetTable[k].base_owner ==
                 static_cast<int16_t>(Word(bytes[2].data() + 2 + 156 * (k - 1) + 2)));
    }
  }

  if (ships == -1) {
    int status = fuzz::ExitCodeOf(LoadStatusFile);
    FUZZ_CHECK(status == (short_of(3) ? 26 : -1));
    FUZZ_CHECK(status_open == (status == -1));
    if (status == -1 && there[3]) {
      for (int k = 1; k <= kShips; k++) {
        FUZZ_CHECK(ShipTable[k].travel_status == static_cast<int16_t>(Word(bytes[3].data() + 4 * (k - 1))));
        FUZZ_CHECK(ShipTable[k].wormhole_link == static_cast<int16_t>(Word(bytes[3].data() + 4 * (k - 1) + 2)));
      }
    }
    if (status == -1 && !there[3]) {
      ResetRunState();  // lets go of the new file, so that its bytes are all there
      FUZZ_CHECK(fuzz::GetFile(fuzz::ScratchDir() + "Riftlane.Sta") == std::vector<uint8_t>(2000, 0));
    }
  }
  ResetRunState();
  for (int f = 0; f < 4; f++)
    if (there[f]) FUZZ_CHECK(fuzz::GetFile(fuzz::ScratchDir() + kFiles[f].name) == bytes[f]);
  return 0;
}
