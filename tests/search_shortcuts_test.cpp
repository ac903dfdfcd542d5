// The searches that take a shortcut, against the plain rule on generated
// games: the nearest wormhole end and the wormholes within a request's reach
// through the map cells, an owner's nearest base through the owner's list of
// bases, and the check's and the drag's lookups kept for the ships of a run.
// Each plain rule here looks at every wormhole or planet, in table order.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "data/host_files.h"
#include "data/map_cells.h"
#include "travel/geometry.h"
#include "travel/selection_rules.h"
#include "travel/travel_rules.h"

namespace {

// A generated game: most coordinates on the map of 1000 to 3000, a few
// anywhere in 16 bits (so that some tables and places lie outside the cells'
// window); ships crowd around the wormhole ends, often exactly on one.
struct Game {
  std::unique_ptr<RunState> run = std::make_unique<RunState>();
  std::mt19937 random;

  explicit Game(unsigned seed) : random(seed) {}
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
  int16_t Coordinate(bool wide) {
    return static_cast<int16_t>(wide && Between(0, 19) == 0 ? Between(-32768, 32767)
                                                            : Between(1000, 3000));
  }
  int16_t Near(int16_t c) {
    int r = Between(0, 3);
    return static_cast<int16_t>(r == 0 ? c : r == 1 ? c + Between(-2, 2) : c + Between(-250, 250));
  }

  void Make(bool wide) {
    RunState& r = *run;
    r.wormhole_count = static_cast<int16_t>(Between(0, kMaxWormholes));
    for (int i = 1; i <= r.wormhole_count; i++) {
      WormholeEntry& w = r.wormholes[i];
      w = WormholeEntry{
          Coordinate(wide), Coordinate(wide), Coordinate(wide), Coordinate(wide), 0, 0.0, WH_NONE};
      if (Between(0, 9) == 0) w.exit_x = w.entry_x, w.exit_y = w.entry_y;
    }
    IndexWormholeEnds(r.wormholes, r.wormhole_count, r.wormhole_cells);
    for (int k = 1; k <= kPlanets; k++) {
      r.planets[k].x = Coordinate(wide);
      r.planets[k].y = Coordinate(wide);
      r.planets[k].base_owner = static_cast<int16_t>(Between(0, 3) == 0 ? 0 : Between(0, 12));
    }
    IndexBases(r);
    static const char* const kCodes[] = {"WRT", "WTB", "WRS", "abc", "WTN"};
    for (int i = 1; i <= kShips; i++) {
      ShipSlot& ship = r.ships[i];
      std::memset(ship.record, 0, sizeof ship.record);
      PutI16(ship.record + kShipOffOwner, static_cast<int16_t>(Between(0, 12)));
      PutI16(ship.record + kShipOffHullType, static_cast<int16_t>(Between(1, 4)));
      SetShipFriendlyCode(ship, reinterpret_cast<const uint8_t*>(kCodes[Between(0, 4)]));
      int16_t x = Coordinate(wide), y = Coordinate(wide);
      if (r.wormhole_count > 0 && Between(0, 2) > 0) {
        const WormholeEntry& w = r.wormholes[Between(1, r.wormhole_count)];
        x = Near(Between(0, 1) ? w.entry_x : w.exit_x);
        y = Near(Between(0, 1) ? w.entry_y : w.exit_y);
      }
      SetShipPosition(ship, Near(x), Near(y));
      SetShipWaypoint(ship, Sub16(x, ShipX(ship)), Sub16(y, ShipY(ship)));
      ship.travel_status = TS_NONE;
      ship.wormhole_link = 0;
    }
  }
};

void PlainNearestEnd(const RunState& run, int16_t x, int16_t y, int16_t& end, double& distance) {
  double best = kSearchStart;
  end = 0;
  for (int16_t i = 1; i <= run.wormhole_count; i++) {
    const WormholeEntry& w = run.wormholes[i];
    double d = MapDistance(x, y, w.entry_x, w.entry_y);
    if (d < best) best = d, end = i;
    d = MapDistance(x, y, w.exit_x, w.exit_y);
    if (d < best) best = d, end = static_cast<int16_t>(-i);
  }
  distance = best;
}

void PlainNearestBase(const RunState& run, int16_t x, int16_t y, int16_t owner, int16_t& planet,
                      double& distance) {
  double best = kSearchStart;
  planet = 0;
  for (int16_t i = 1; i <= kPlanets; i++) {
    const PlanetEntry& p = run.planets[i];
    if (owner != 0 && p.base_owner != owner) continue;
    double d = MapDistance(x, y, p.x, p.y);
    if (d < best) best = d, planet = i;
  }
  distance = best;
}

// Every ship's request applied to every wormhole at the rounded distance of
// its nearer end.
void PlainWants(const RunState& run, WormholeWants& wants) {
  for (int j = 1; j <= run.wormhole_count; j++) wants.status[j] = run.wormholes[j].wh_status;
  for (int i = 1; i <= kShips; i++) {
    const ShipSlot& ship = run.ships[i];
    int16_t request = SelectionRequestOf(ship);
    wants.request[i] = request;
    if (request == TS_NONE) continue;
    int16_t x = DestinationX(ship), y = DestinationY(ship);
    for (int j = 1; j <= run.wormhole_count; j++) {
      const WormholeEntry& w = run.wormholes[j];
      double d = std::min(RoundedDistance(x, y, w.entry_x, w.entry_y),
                          RoundedDistance(x, y, w.exit_x, w.exit_y));
      int16_t status = WantedStatus(wants.status[j], request, d);
      if (status != wants.status[j]) wants.decided_by[j] = static_cast<int16_t>(i);
      wants.status[j] = status;
    }
  }
}

constexpr int kGames = 40;

TEST(SearchShortcuts, NearestEndThroughTheCells) {
  for (int g = 0; g < kGames; g++) {
    Game game(100 + g);
    game.Make(g % 4 == 3);
    const RunState& run = *game.run;
    for (int i = 1; i <= kShips; i++) {
      int16_t x = DestinationX(run.ships[i]), y = DestinationY(run.ships[i]);
      int16_t end = 0, plain_end = 0;
      double distance = 0, plain_distance = 0;
      NearestWormholeEnd(run, x, y, end, distance);
      PlainNearestEnd(run, x, y, plain_end, plain_distance);
      ASSERT_EQ(end, plain_end) << "game " << g << " at " << x << "," << y;
      ASSERT_DOUBLE_EQ(distance, plain_distance) << "game " << g << " at " << x << "," << y;
    }
  }
}

TEST(SearchShortcuts, NearestBaseThroughTheOwnersList) {
  for (int g = 0; g < kGames; g++) {
    Game game(200 + g);
    game.Make(g % 4 == 3);
    const RunState& run = *game.run;
    for (int i = 1; i <= kShips; i++) {
      int16_t x = DestinationX(run.ships[i]), y = DestinationY(run.ships[i]);
      int16_t owner = ShipOwner(run.ships[i]);
      int16_t planet = 0, plain_planet = 0;
      double distance = 0, plain_distance = 0;
      NearestBase(run, x, y, owner, planet, distance);
      PlainNearestBase(run, x, y, owner, plain_planet, plain_distance);
      ASSERT_EQ(planet, plain_planet) << "game " << g << " owner " << owner;
      ASSERT_DOUBLE_EQ(distance, plain_distance) << "game " << g << " owner " << owner;
    }
  }
}

// The owner's bases are searched in the order of x and passed over where
// the distance along x alone is too far; the places here lie where that
// distance turns: at a base's x and 1, 999 to 1001, 1999 to 2001 and 32768
// away from it on either side, and at the 16-bit ends. Some games crowd
// their bases onto a few columns of x, so that many lie as near.
TEST(SearchShortcuts, NearestBaseWhereTheDistanceAlongXTurns) {
  const int kShifts[] = {0, 1, 999, 1000, 1001, 1999, 2000, 2001, 32768};
  for (int g = 0; g < kGames; g++) {
    Game game(400 + g);
    game.Make(g % 2 == 1);
    RunState& run = *game.run;
    if (g % 4 == 2) {
      for (int k = 1; k <= kPlanets; k++)
        run.planets[k].x = static_cast<int16_t>(1000 + 500 * game.Between(0, 4));
      IndexBases(run);
    }
    for (int n = 0; n < 60; n++) {
      const PlanetEntry& near = run.planets[game.Between(1, kPlanets)];
      int16_t owner = static_cast<int16_t>(game.Between(1, kPlayers));
      for (int shift : kShifts) {
        for (int side : {1, -1}) {
          int16_t x = static_cast<int16_t>(near.x + side * shift);
          int16_t y = static_cast<int16_t>(near.y + game.Between(-3, 3));
          int16_t planet = 0, plain_planet = 0;
          double distance = 0, plain_distance = 0;
          NearestBase(run, x, y, owner, planet, distance);
          PlainNearestBase(run, x, y, owner, plain_planet, plain_distance);
          ASSERT_EQ(planet, plain_planet) << "game " << g << " owner " << owner << " at " << x;
          ASSERT_DOUBLE_EQ(distance, plain_distance) << "game " << g << " at " << x << "," << y;
        }
      }
    }
    for (int16_t x : {int16_t{-32768}, int16_t{32767}, int16_t{0}})
      for (int16_t owner = 1; owner <= kPlayers; owner++) {
        int16_t planet = 0, plain_planet = 0;
        double distance = 0, plain_distance = 0;
        NearestBase(run, x, x, owner, planet, distance);
        PlainNearestBase(run, x, x, owner, plain_planet, plain_distance);
        ASSERT_EQ(planet, plain_planet) << "game " << g << " owner " << owner << " at " << x;
        ASSERT_DOUBLE_EQ(distance, plain_distance) << "game " << g << " at " << x;
      }
  }
}

TEST(SearchShortcuts, WantsThroughTheCells) {
  for (int g = 0; g < kGames; g++) {
    Game game(300 + g);
    game.Make(g % 4 == 3);
    auto wants = std::make_unique<WormholeWants>();
    auto plain = std::make_unique<WormholeWants>();
    FindWants(*game.run, *wants, false);
    PlainWants(*game.run, *plain);
    for (int i = 1; i <= kShips; i++) ASSERT_EQ(wants->request[i], plain->request[i]) << g;
    for (int j = 1; j <= game.run->wormhole_count; j++) {
      ASSERT_EQ(wants->status[j], plain->status[j]) << "game " << g << " wormhole " << j;
      ASSERT_EQ(wants->decided_by[j], plain->decided_by[j]) << "game " << g << " wormhole " << j;
    }
  }
}

// What the check and the drag keep for the ships of a run decides as a
// search for each ship alone does.
TEST(SearchShortcuts, LookupsKeptForTheRun) {
  for (int g = 0; g < kGames; g++) {
    Game game(400 + g);
    game.Make(g % 4 == 3);
    RunState& run = *game.run;
    auto kept = std::make_unique<CheckLookups>();
    auto kept_bases = std::make_unique<FarEndBases>();
    for (int i = 1; i <= kShips; i++) {
      const ShipSlot& ship = run.ships[i];
      int16_t request = TravelRequestOf(ShipFriendlyCode(ship));
      if (request == TS_NONE) continue;
      auto alone = std::make_unique<CheckLookups>();
      TravelCheck a = CheckShipTravel(run, *kept, ship, request);
      TravelCheck b = CheckShipTravel(run, *alone, ship, request);
      ASSERT_EQ(a.rule, b.rule) << "game " << g << " ship " << i;
      ASSERT_EQ(a.nearest_end, b.nearest_end) << "game " << g << " ship " << i;
      ASSERT_DOUBLE_EQ(a.end_distance, b.end_distance) << "game " << g << " ship " << i;
      ASSERT_EQ(a.base, b.base) << "game " << g << " ship " << i;
      ASSERT_DOUBLE_EQ(a.base_distance, b.base_distance) << "game " << g << " ship " << i;
      if (a.rule != RULE_BASE_IN_REACH) continue;
      // Granted: the drag from where the host may put the ship.
      ShipSlot moved = ship;
      moved.wormhole_link = a.nearest_end;
      SetShipPosition(moved, game.Near(a.far_x), game.Near(a.far_y));
      auto alone_bases = std::make_unique<FarEndBases>();
      DragDecision da = DecideDrag(run, *kept_bases, moved);
      DragDecision db = DecideDrag(run, *alone_bases, moved);
      ASSERT_EQ(da.rule, db.rule) << "game " << g << " ship " << i;
      ASSERT_EQ(da.base, db.base) << "game " << g << " ship " << i;
    }
  }
}

}  // namespace
