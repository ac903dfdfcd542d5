// The parses of the files' bytes that the viewer calls are the ones the
// run's loads call: the same bytes give the same tables either way, and too
// few bytes a problem in words instead of a code.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "data/host_files.h"
#include "data/layouts.h"
#include "data/needs.h"
#include "data/status_file.h"
#include "data/tables.h"
#include "support/in_process_match.h"

namespace {

// A match whose every ship and planet differs from the next.
MatchFiles VariedMatch() {
  MatchFiles m = NewMatch();
  for (int k = 1; k <= kShips; k++) {
    ShipSpec ship;
    ship.owner = static_cast<int16_t>(k % 12);
    ship.x = static_cast<int16_t>(1000 + 3 * k);
    ship.y = static_cast<int16_t>(2000 - 7 * k);
    SetShip(m, k, ship);
  }
  for (int k = 1; k <= kPlanets; k++)
    SetPlanet(m, k, static_cast<int16_t>(5 * k), static_cast<int16_t>(-k),
              static_cast<int16_t>(k % 5));
  Bytes status(kStatusFileSize);
  for (size_t i = 0; i < status.size(); i++) status[i] = static_cast<uint8_t>(i * 37 % 251);
  m.status = status;
  return m;
}

}  // namespace

TEST(FileParses, TheSameBytesGiveTheTablesTheRunLoads) {
  InProcessMatch t;
  MatchFiles m = VariedMatch();
  WriteMatch(t.dir, m);
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SHIPS | NEED_BASES | NEED_STATUS); }), -1);
  EXPECT_FALSE(t.run.bases_by_owner.built);  // built by a phase that searches the bases
  IndexBasesOnce(t.run);

  auto parsed = std::make_unique<RunState>();
  std::string problem;
  ASSERT_TRUE(ParseShipFile(*parsed, m.ship_hst.data(), m.ship_hst.size(), problem)) << problem;
  ASSERT_TRUE(ParsePlanetFile(*parsed, m.xyplan.data(), m.xyplan.size(), problem)) << problem;
  ASSERT_TRUE(ParseBaseFile(*parsed, m.bdata.data(), m.bdata.size(), problem)) << problem;
  ASSERT_TRUE(ParseStatusFile(*parsed, m.status->data(), m.status->size(), problem)) << problem;
  EXPECT_TRUE(parsed->ships_loaded);
  EXPECT_TRUE(parsed->bases_loaded);
  for (int k = 1; k <= kShips; k++) {
    ASSERT_EQ(std::memcmp(parsed->ships[k].record, t.run.ships[k].record, kShipRecordSize), 0) << k;
    ASSERT_EQ(parsed->ships[k].travel_status, t.run.ships[k].travel_status) << k;
    ASSERT_EQ(parsed->ships[k].wormhole_link, t.run.ships[k].wormhole_link) << k;
  }
  for (int k = 1; k <= kPlanets; k++) {
    ASSERT_EQ(parsed->planets[k].x, t.run.planets[k].x) << k;
    ASSERT_EQ(parsed->planets[k].y, t.run.planets[k].y) << k;
    ASSERT_EQ(parsed->planets[k].base_owner, t.run.planets[k].base_owner) << k;
  }
  for (int owner = 1; owner <= kPlayers + 1; owner++)
    EXPECT_EQ(parsed->bases_by_owner.start[owner], t.run.bases_by_owner.start[owner]) << owner;
  for (int n = 0; n < t.run.bases_by_owner.start[kPlayers + 1]; n++)
    ASSERT_EQ(parsed->bases_by_owner.bases[n].planet, t.run.bases_by_owner.bases[n].planet) << n;
  // Some states are set at all: the bytes were read, not left as zeros.
  int with_state = 0;
  for (int k = 1; k <= kShips; k++) with_state += parsed->ships[k].travel_status != 0;
  EXPECT_GT(with_state, 100);
}

TEST(FileParses, TooFewBytesAreAProblemInWords) {
  struct Case {
    const char* file;
    bool (*parse)(RunState&, const uint8_t*, size_t, std::string&);
    size_t size;
    const char* problem;
  };
  const Case cases[] = {
      {"Ship.Hst", ParseShipFile, kShipFileSize - 1, "has 53501 bytes, 53502 needed"},
      {"XYPlan.Dat", ParsePlanetFile, 2999, "has 2999 bytes, 3000 needed"},
      {"BData.Hst", ParseBaseFile, 0, "has 0 bytes, 78002 needed"},
      {"Riftlane.Sta", ParseStatusFile, 1000, "has 1000 bytes, not 2000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto run = std::make_unique<RunState>();
    Bytes bytes(c.size + 1, 0x11);
    std::string problem;
    EXPECT_FALSE(c.parse(*run, bytes.data(), c.size, problem));
    EXPECT_EQ(problem, c.problem);
  }
}
