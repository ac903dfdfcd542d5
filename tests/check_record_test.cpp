// The check's record Riftlane.Chk: its bytes as riftlane(1) lays them out,
// and the facts of generated games' checks and drags coming back from them
// exactly, the distances bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/check_record.h"
#include "data/crc32.h"
#include "data/host_files.h"
#include "data/little_endian.h"
#include "data/map_cells.h"
#include "data/travel_codes.h"
#include "travel/geometry.h"
#include "travel/travel_rules.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Comparing bit patterns is stricter than comparing doubles: 0.0 and -0.0 are equal as numbers but
// differ here, so a distance that merely compares equal does not pass.
uint64_t Bits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// A generated game: wormholes, bases and ships on the map of 1000 to 3000,
// a few anywhere in 16 bits; many waypoints on or near a wormhole end, and
// now and then no wormhole at all (the searches then find nothing).
struct Game {
  std::unique_ptr<RunState> run = std::make_unique<RunState>();
  // Seeded with a fixed number, so a seed named in a failure gives the same game again when the
  // same build runs it.
  std::mt19937 random;

  explicit Game(unsigned seed) : random(seed) {}
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
  int16_t Coordinate() {
    // One coordinate in twenty comes from the whole 16-bit range, the others from 1000 to 3000,
    // where ends, bases and ships lie close enough for the searches to find something.
    return static_cast<int16_t>(Between(0, 19) == 0 ? Between(-32768, 32767) : Between(1000, 3000));
  }
  // The product runs from -120 to 120 and is 0 whenever either factor is, so small offsets and
  // exact hits come up more often than an even draw would give. The cast brings a sum outside 16
  // bits back into an int16_t.
  int16_t Near(int16_t c) { return static_cast<int16_t>(c + Between(-3, 3) * Between(0, 40)); }

  // The order matters: wormholes and bases are placed before they are indexed, and ships come last
  // because their waypoints aim at the wormholes. Slots are numbered from 1, as the loops show.
  void Make() {
    RunState& r = *run;
    r.wormhole_count = static_cast<int16_t>(Between(0, 7) == 0 ? 0 : Between(1, kMaxWormholes));
    for (int i = 1; i <= r.wormhole_count; i++)
      r.wormholes[i] =
          WormholeEntry{Coordinate(), Coordinate(), Coordinate(), Coordinate(), 0, 0.0, WH_NONE};
    // Has to follow the loop above, since the index is built from the coordinates and the count as
    // they stand at this call.
    IndexWormholeEnds(r.wormholes, r.wormhole_count, r.wormhole_cells);
    for (int k = 1; k <= kPlanets; k++) {
      r.planets[k].x = Coordinate();
      r.planets[k].y = Coordinate();
      r.planets[k].base_owner = static_cast<int16_t>(Between(0, 2) == 0 ? 0 : Between(1, 11));
    }
    IndexBases(r);
    // "abc" asks for no travel, so ships that draw it get no entry in RecordOf.
    static const char* const kCodes[] = {"WRT", "WTB", "WRS", "abc"};
    for (int i = 1; i <= kShips; i++) {
      ShipSlot& ship = r.ships[i];
      std::memset(ship.record, 0, sizeof ship.record);
      PutI16(ship.record + kShipOffOwner, static_cast<int16_t>(Between(1, 11)));
      SetShipFriendlyCode(ship, reinterpret_cast<const uint8_t*>(kCodes[Between(0, 3)]));
      int16_t x = Coordinate(), y = Coordinate();
      // The count is tested first because with no wormholes the draw from 1 to the count would
      // have an empty range. Otherwise three ships in four aim at an end, each axis drawn on its
      // own: x may lie exactly on the end while y is up to 120 away.
      if (r.wormhole_count > 0 && Between(0, 3) > 0) {
        const WormholeEntry& w = r.wormholes[Between(1, r.wormhole_count)];
        bool entry = Between(0, 1) == 0;
        x = Between(0, 1) ? (entry ? w.entry_x : w.exit_x) : Near(entry ? w.entry_x : w.exit_x);
        y = Between(0, 1) ? (entry ? w.entry_y : w.exit_y) : Near(entry ? w.entry_y : w.exit_y);
      }
      SetShipPosition(ship, Coordinate(), Coordinate());
      // The waypoint is handed over relative to the ship, so the position has to be set before it:
      // a ship at x 1200 bound for 1500 gets 300.
      SetShipWaypoint(ship, Sub16(x, ShipX(ship)), Sub16(y, ShipY(ship)));
    }
  }
};

// The record /b and then /a would write for the game: the check of every
// ship that asks for travel, and the drag of every granted drag once the
// host has moved the ship to its far end or near it.
CheckRecord RecordOf(Game& game) {
  // Works on the game's own state and changes it: a ship granted a drag is left with a new
  // position and a wormhole link. A game therefore gives its record once. The three sums are left
  // for the caller to fill in.
  RunState& run = *game.run;
  CheckRecord record;
  record.stage = kCheckStageDragged;
  CheckLookups lookups;
  FarEndBases bases;
  for (int i = 1; i <= kShips; i++) {
    ShipSlot& ship = run.ships[i];
    int16_t request = TravelRequestOf(ShipFriendlyCode(ship));
    if (request == TS_NONE) continue;
    TravelCheck check = CheckShipTravel(run, lookups, ship, request);
    // Taken before the ship is moved below, because the entry is made from the ship as well as
    // from the check and must show where the ship stood when it was checked.
    record.entries.push_back(CheckEntryOf(i, ship, check));
    if (check.outcome != TS_DRAG) continue;
    // DecideDrag is not given the check's result; what it learns of the granted travel comes
    // through the ship, so link and position are both set first. Near puts the ship up to 120 off
    // the far end on each axis, which lets some drags succeed and others not.
    ship.wormhole_link = check.nearest_end;
    SetShipPosition(ship, game.Near(check.far_x), game.Near(check.far_y));
    record.drags.push_back(DragEntryOf(i, ship, DecideDrag(run, bases, ship)));
  }
  return record;
}

// The record's bytes as the phases build them: /b entry by entry, sealed;
// /a from those bytes, adding its entries, sealed.
Bytes BuiltAsThePhasesDo(const CheckRecord& record) {
  Bytes checked = StartCheckRecord();
  for (const CheckEntry& e : record.entries) AddCheckEntry(checked, e);
  // Set before the seal, because the record's own sum covers these bytes too; a change after
  // sealing would make the decoding below fail.
  SetStatusChecked(checked, record.status_checked);
  EXPECT_TRUE(SealCheckRecord(checked, record.ships_checked));
  CheckRecord after_check;
  EXPECT_TRUE(DecodeCheckRecord(checked.data(), checked.size(), after_check));
  EXPECT_EQ(after_check.stage, kCheckStageChecked);
  EXPECT_EQ(after_check.entries.size(), record.entries.size());
  EXPECT_TRUE(after_check.drags.empty());
  Bytes dragged = DragRecordOf(checked);
  // One slot more than there are ships, since ships are numbered from 1 and index the array
  // directly.
  bool has_entry[kShips + 1] = {};
  MarkCheckedShips(dragged, has_entry);
  size_t marked = 0;
  for (const CheckEntry& e : record.entries) marked += has_entry[e.ship];
  EXPECT_EQ(marked, record.entries.size());
  // The loop above shows that every ship with an entry is marked; this count over the whole array
  // shows that no other slot is.
  EXPECT_EQ(std::count(has_entry, has_entry + kShips + 1, true),
            static_cast<long>(record.entries.size()));
  for (const DragEntry& d : record.drags) AddDragEntry(dragged, d);
  // A second seal is needed: the added drag entries change the bytes that the first sum was taken
  // over.
  EXPECT_TRUE(SealCheckRecord(dragged, record.ships_dragged));
  return dragged;
}

}  // namespace

// Takes 30 games through both ways of making the bytes, by phases and in one go, then decodes them
// and compares every fact. The counters collect how often the rarer kinds of fact occur, so the
// test cannot pass on games that hardly contain them.
TEST(CheckRecord, GeneratedGamesComeBackExactly) {
  int roots = 0, nothing_found = 0, refusals = 0, dragged = 0;
  for (unsigned seed = 1; seed <= 30; seed++) {
    Game game(seed);
    game.Make();
    CheckRecord record = RecordOf(game);
    record.ships_checked = seed;
    record.status_checked = ~seed;
    record.ships_dragged = seed * 7919u;
    Bytes bytes = BuiltAsThePhasesDo(record);
    EXPECT_EQ(bytes, EncodeCheckRecord(record));
    ASSERT_EQ(bytes.size(), kCheckHeaderSize + kCheckEntrySize * record.entries.size() +
                                kDragEntrySize * record.drags.size());
    CheckRecord back;
    ASSERT_TRUE(DecodeCheckRecord(bytes.data(), bytes.size(), back)) << seed;
    EXPECT_EQ(back.stage, record.stage);
    EXPECT_EQ(back.ships_checked, record.ships_checked);
    EXPECT_EQ(back.status_checked, record.status_checked);
    EXPECT_EQ(back.ships_dragged, record.ships_dragged);
    ASSERT_EQ(back.entries.size(), record.entries.size());
    for (size_t n = 0; n < record.entries.size(); n++) {
      const CheckEntry &e = record.entries[n], &b = back.entries[n];
      SCOPED_TRACE("seed " + std::to_string(seed) + ", ship " + std::to_string(e.ship));
      EXPECT_EQ(Bits(b.end_distance), Bits(e.end_distance));
      EXPECT_EQ(Bits(b.base_distance), Bits(e.base_distance));
      EXPECT_EQ(std::string(b.code, b.code + 3), std::string(e.code, e.code + 3));
      EXPECT_EQ(TravelRequestOf(b.code), TravelRequestOf(e.code));
      EXPECT_TRUE(b.ship == e.ship && b.x == e.x && b.y == e.y && b.waypoint_x == e.waypoint_x &&
                  b.waypoint_y == e.waypoint_y && b.rule == e.rule &&
                  b.nearest_end == e.nearest_end && b.far_x == e.far_x && b.far_y == e.far_y &&
                  b.base == e.base && b.outcome == e.outcome);
      // Counts distances with a fraction, such as the root of 5. The check entry keeps the square,
      // so these are the ones that would show a root not restored to the last bit.
      roots += e.end_distance != kSearchStart && e.end_distance != std::floor(e.end_distance);
      nothing_found += e.end_distance == kSearchStart || e.base_distance == kSearchStart;
      refusals += e.rule != RULE_BASE_IN_REACH;
    }
    ASSERT_EQ(back.drags.size(), record.drags.size());
    for (size_t n = 0; n < record.drags.size(); n++) {
      const DragEntry &d = record.drags[n], &b = back.drags[n];
      EXPECT_EQ(Bits(b.distance), Bits(d.distance));
      EXPECT_TRUE(b.ship == d.ship && b.rule == d.rule && b.base == d.base &&
                  b.outcome == d.outcome && b.x == d.x && b.y == d.y)
          << "seed " << seed << ", ship " << d.ship;
      dragged += d.outcome == TS_MOVED;
    }
    // Encoding the decoded record again also catches a difference in anything the comparisons
    // above do not name.
    EXPECT_EQ(EncodeCheckRecord(back), bytes);
  }
  // The games reach every kind of fact the layout keeps.
  EXPECT_GT(roots, 100);
  EXPECT_GT(nothing_found, 10);
  EXPECT_GT(refusals, 100);
  EXPECT_GT(dragged, 10);
}

// The bytes at the offsets riftlane(1) gives: a header, one check entry,
// one drag entry.
TEST(CheckRecord, LaidOutAsTheManualPageGivesIt) {
  // Nearly every field gets a value whose bytes differ from each other, so a wrong byte order or a
  // shifted field shows up. For example -130 is 0xFF7E in 16 bits and must appear as 7E FF.
  CheckRecord record;
  record.stage = kCheckStageDragged;
  record.ships_checked = 0x04030201u;
  record.status_checked = 0x08070605u;
  record.ships_dragged = 0x0C0B0A09u;
  CheckEntry e;
  e.ship = 0x0102;
  e.x = -2;
  e.y = 0x0304;
  e.waypoint_x = 0x0506;
  e.waypoint_y = 0x0708;
  std::memcpy(e.code, "WTB", 3);
  e.rule = 1;
  e.outcome = TS_NO_BASE;
  e.nearest_end = -130;
  // Kept as its square in three bytes, here 5, 0, 0. The drag's distance of 16.5 is kept as a full
  // eight-byte double instead; its square, 272.25, is no whole number.
  e.end_distance = std::sqrt(5.0);
  e.far_x = 0x0910;
  e.far_y = 0x1112;
  e.base = 0x0113;
  e.base_distance = 1000.0;
  DragEntry d;
  d.ship = 0x0102;
  d.rule = 1;
  d.distance = 16.5;
  d.base = 0x0114;
  d.outcome = TS_STUCK;
  d.x = 0x1516;
  d.y = 0x1718;
  record.entries = {e};
  record.drags = {d};
  Bytes bytes = EncodeCheckRecord(record);
  ASSERT_EQ(bytes.size(), 30u + 29u + 19u);
  // The sum sits at offset 26: 8 bytes of signature, 6 of stage and counts, 12 of the three sums.
  // It is copied into the expected bytes, so that comparison says nothing about its value; the
  // last check of the test does, summing the record with this field set to zero.
  uint32_t sum = GetU32(bytes.data() + 26);
  Bytes expected = {'R', 'L', 'C', 'H', 'E', 'C', 'K', '2', 2, 0, 1, 0, 1, 0,  // stage, counts
                    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,                     // the three sums
                    static_cast<uint8_t>(sum), static_cast<uint8_t>(sum >> 8),
                    static_cast<uint8_t>(sum >> 16), static_cast<uint8_t>(sum >> 24),
                    // the check's entry
                    0x02, 0x01, 0xFE, 0xFF, 0x04, 0x03, 0x06, 0x05, 0x08, 0x07, 'W', 'T', 'B', 1,
                    0xFE, 0x7E, 0xFF, 5, 0, 0, 0x10, 0x09, 0x12, 0x11, 0x13, 0x01, 0x40, 0x42,
                    0x0F,  // 1000000, the square of 1000
                    // the drag's entry: 16.5 is 0x4030800000000000
                    0x02, 0x01, 1, 0, 0, 0, 0, 0, 0x80, 0x30, 0x40, 0x14, 0x01, 0xFD, 0xFF, 0x16,
                    0x15, 0x18, 0x17};
  EXPECT_EQ(bytes, expected);
  Bytes zeroed = bytes;
  PutU32(zeroed.data() + 26, 0);
  EXPECT_EQ(sum, Crc32(zeroed.data(), zeroed.size()));
}

TEST(CheckRecord, EncodedAndDecodedItIsTheSame) {
  CheckRecord record;
  record.stage = kCheckStageDragged;
  record.ships_checked = 0x11223344u;
  record.status_checked = 0x55667788u;
  record.ships_dragged = 0x99AABBCCu;
  CheckEntry entry;
  entry.ship = 500;
  entry.x = -3;
  entry.waypoint_y = 2999;
  entry.code[0] = 'W';
  entry.code[1] = 'T';
  entry.code[2] = 'B';
  entry.rule = 2;
  entry.nearest_end = -17;
  entry.end_distance = std::sqrt(2.0);  // as computed: not rounded
  // Its square, 9000000, still fits the three bytes, which hold up to 16777215.
  entry.base_distance = 3000.0;         // the search's start: nothing found
  entry.outcome = TS_DRAG;
  record.entries = {entry};
  DragEntry drag;
  drag.ship = 500;
  drag.rule = 2;
  drag.distance = 14.75;
  drag.outcome = TS_MOVED;
  drag.x = 1234;
  record.drags = {drag};
  Bytes bytes = EncodeCheckRecord(record);
  EXPECT_EQ(bytes.size(), kCheckHeaderSize + kCheckEntrySize + kDragEntrySize);
  CheckRecord back;
  ASSERT_TRUE(DecodeCheckRecord(bytes.data(), bytes.size(), back));
  EXPECT_EQ(EncodeCheckRecord(back), bytes);
  EXPECT_EQ(back.entries[0].end_distance, std::sqrt(2.0));
  EXPECT_EQ(back.entries[0].base_distance, 3000.0);
  EXPECT_EQ(back.entries[0].nearest_end, -17);
  EXPECT_EQ(back.entries[0].outcome, TS_DRAG);
  EXPECT_EQ(back.drags[0].distance, 14.75);
  EXPECT_EQ(back.drags[0].outcome, TS_MOVED);
  EXPECT_EQ(back.ships_dragged, 0x99AABBCCu);
  // Not whole: any byte changed, cut short, a ship out of range.
  for (size_t at : {size_t{3}, size_t{kCheckOffShips}, size_t{kCheckOffDrags}, bytes.size() - 1}) {
    // A fresh copy each time, so exactly one flipped bit is the cause of each refusal.
    Bytes damaged = bytes;
    damaged[at] ^= 0x10;
    EXPECT_FALSE(DecodeCheckRecord(damaged.data(), damaged.size(), back)) << at;
  }
  EXPECT_FALSE(DecodeCheckRecord(bytes.data(), bytes.size() - 1, back));
  // The drag's entries belong to /a's record alone.
  record.stage = kCheckStageChecked;
  // The encoder writes the drag entries whatever the stage says; it is the decoder that refuses
  // the combination.
  Bytes checked_with_drags = EncodeCheckRecord(record);
  EXPECT_FALSE(DecodeCheckRecord(checked_with_drags.data(), checked_with_drags.size(), back));
  record.stage = kCheckStageDragged;
  for (int16_t* ship : {&record.entries[0].ship, &record.drags[0].ship}) {
    *ship = 501;
    // Encoded anew, so the sum fits the changed bytes and only the ship number, one past the last
    // valid 500, can be the reason for the refusal. Each number is put back before the next is
    // tried.
    Bytes out_of_range = EncodeCheckRecord(record);
    EXPECT_FALSE(DecodeCheckRecord(out_of_range.data(), out_of_range.size(), back));
    *ship = 500;
  }
}

// The seal and the decoding give the whole file's sum with the record's own,
// for either stage and any number of entries: the commit takes it for the
// file's state instead of summing the bytes again.
TEST(CheckRecord, SealAndDecodingGiveTheWholeFilesSum) {
  for (uint16_t stage : {kCheckStageChecked, kCheckStageDragged})
    for (int ships : {0, 1, 3, 500}) {
      CheckRecord record;
      record.stage = stage;
      record.status_checked = 0x0BADF00Du + ships;
      for (int k = 1; k <= ships; k++) {
        CheckEntry entry;
        entry.ship = static_cast<int16_t>(k);
        entry.x = static_cast<int16_t>(k * 7);
        // Thirds need not be roots of whole numbers, which does no harm here: the test compares
        // sums, not the distances that come back.
        entry.base_distance = k / 3.0;
        record.entries.push_back(entry);
      }
      Bytes bytes = EncodeCheckRecordToSeal(record);
      uint32_t sealed = 0;
      ASSERT_TRUE(SealCheckRecord(bytes, 0x12345678u, &sealed));
      // This sum runs over the finished bytes with the record's own sum in place, unlike the
      // stored one, which is taken with that field zero.
      EXPECT_EQ(sealed, Crc32(bytes.data(), bytes.size())) << stage << " " << ships;
      CheckRecord back;
      uint32_t decoded = 0;
      ASSERT_TRUE(DecodeCheckRecord(bytes.data(), bytes.size(), back, &decoded));
      EXPECT_EQ(decoded, sealed) << stage << " " << ships;
      // A record that is not whole gives no sum.
      bytes.back() ^= 1;
      // A marker to show that a failed decode leaves the caller's sum untouched. With no ships the
      // record is the 30-byte header alone, and the byte changed above belongs to the stored sum
      // itself.
      decoded = 7;
      EXPECT_FALSE(DecodeCheckRecord(bytes.data(), bytes.size(), back, &decoded));
      EXPECT_EQ(decoded, 7u);
    }
}

// A record of the check stage needs the status file present with the sum it noted; the ships' sum
// then tells whether the ships have changed since, as 7 against 1 does. A record of the drag stage
// is matched by the ships' sum after the drag and does so without a status file. The last case
// carries the check's own sums, 1 and 2, and still does not match a dragged record.
TEST(CheckRecord, MatchesTheTurnItWasWrittenIn) {
  CheckRecord checked;
  checked.ships_checked = 1;
  checked.status_checked = 2;
  CheckRecord dragged = checked;
  dragged.stage = kCheckStageDragged;
  dragged.ships_dragged = 3;
  struct Case {
    const char* name;
    // A reference, so both records have to outlive the table of cases.
    const CheckRecord& record;
    uint32_t ships;
    bool status_present;
    uint32_t status;
    CheckRecordMatch match;
  } cases[] = {
      {"after /b", checked, 1, true, 2, CHECK_AFTER_CHECK},
      {"after the movement", checked, 7, true, 2, CHECK_AFTER_MOVEMENT},
      {"another status file", checked, 1, true, 5, CHECK_NOT_THIS_TURN},
      {"no status file", checked, 1, false, 2, CHECK_NOT_THIS_TURN},
      {"after /a", dragged, 3, false, 0, CHECK_AFTER_DRAG},
      {"a later turn", dragged, 1, true, 2, CHECK_NOT_THIS_TURN},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchCheckRecord(c.record, c.ships, c.status_present, c.status), c.match) << c.name;
}
