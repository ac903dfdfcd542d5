// Ship.Hst: loading the 500 records behind the header and writing them back
// with every byte that Riftlane does not change left as it was.
#include <gtest/gtest.h>

#include <cstring>

#include "data/changes.h"
#include "data/commit.h"
#include "data/crc32.h"
#include "data/journal.h"
#include "data/little_endian.h"
#include "data/needs.h"
#include "data/tables.h"
#include "data/write_back.h"
#include "support/in_process_match.h"

// Builds a match in memory, writes it to a folder, runs load and commit steps in process and
// compares Ship.Hst with an expected copy of its bytes. Needs fills the ship slots, setters change
// them, StageShipRecords and AddChange queue changes in the run, and CommitRun writes them out.
// StepExitCode gives -1 for a step that ran to its end, otherwise the code it stopped with.
// Expected offsets come from RecordAt, which counts ships from 1 behind a header of two bytes:
// record 1 starts at 2, record 500 at 53395 and ends before 53502.
static size_t RecordAt(int k) { return 2 + 107 * static_cast<size_t>(k - 1); }

TEST(ShipFile, LoadHoldsRecordsByteForByteAndClearsTravelState) {
  InProcessMatch t;
  MatchFiles m = NewMatch();
  SetShip(m, 1, {.owner = 4, .fc = "WRT", .x = 1200, .y = -300, .dx = 7, .dy = -8, .hull = 3});
  SetShip(m, 500, {.owner = 11, .fc = "abc", .x = -5, .y = 6, .hull = 9});
  WriteMatch(t.dir, m);
  // Set before the load, so that the zero checks below fail if the load leaves these two alone.
  // They lie beside the record bytes in the slot and do not come from the file.
  t.run.ships[17].travel_status = 66;
  t.run.ships[17].wormhole_link = -3;

  EXPECT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SHIPS); }), -1);
  ASSERT_TRUE(t.run.ships_loaded);
  for (int k = 1; k <= 500; k++) {
    // The whole record is compared, so bytes that no accessor below reads are covered too.
    ASSERT_EQ(std::memcmp(t.run.ships[k].record, &m.ship_hst[RecordAt(k)], 107), 0) << k;
    ASSERT_EQ(t.run.ships[k].travel_status, 0);
    ASSERT_EQ(t.run.ships[k].wormhole_link, 0);
  }
  EXPECT_EQ(ShipOwner(t.run.ships[1]), 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ShipFriendlyCode(t.run.ships[1])), 3), "WRT");
  EXPECT_EQ(ShipWaypointDx(t.run.ships[1]), 7);
  EXPECT_EQ(ShipWaypointDy(t.run.ships[1]), -8);
  EXPECT_EQ(ShipX(t.run.ships[1]), 1200);
  EXPECT_EQ(ShipY(t.run.ships[1]), -300);
  EXPECT_EQ(ShipHullType(t.run.ships[1]), 3);
  // The waypoint is stored relative to the ship: 1200 + 7 = 1207, and below -300 - 8 = -308.
  EXPECT_EQ(DestinationX(t.run.ships[1]), 1207);
  EXPECT_EQ(DestinationY(t.run.ships[1]), -308);
  EXPECT_EQ(ShipOwner(t.run.ships[500]), 11);
  // A negative value shows that the two bytes are read as a signed number: FB FF is -5, not 65531.
  EXPECT_EQ(ShipX(t.run.ships[500]), -5);
}

TEST(ShipFile, DestinationWrapsIn16Bits) {
  ShipSlot ship{};
  SetShipPosition(ship, 32767, -32768);
  SetShipWaypoint(ship, 1, -1);
  // 32767 + 1 wraps to -32768, and -32768 - 1 wraps to 32767. The sum must be cut to 16 bits and
  // not held at the limit.
  EXPECT_EQ(DestinationX(ship), -32768);
  EXPECT_EQ(DestinationY(ship), 32767);
}

// The header, every filler byte and a tail behind record 500 survive a
// load and write-back; only the fields that were changed differ.
TEST(ShipFile, WriteBackChangesOnlyTheChangedFields) {
  InProcessMatch t;
  MatchFiles m = NewMatch();
  // Two different header bytes, so that a header zeroed or swapped by the write-back shows.
  m.ship_hst[0] = 0xA5;
  m.ship_hst[1] = 0x5A;
  // The tail counts down from 255 to 0 and starts again at 255, ending at 212, so a shifted or
  // shortened tail does not match.
  for (int i = 0; i < 300; i++) m.ship_hst.push_back(static_cast<uint8_t>(255 - i % 256));
  WriteMatch(t.dir, m);
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SHIPS); }), -1);

  static const uint8_t kCode[3] = {'W', 'T', 'N'};
  // The first, a middle and the last record are changed, each in another field, so a wrong record
  // offset shows at either end of the table.
  SetShipFriendlyCode(t.run.ships[1], kCode);
  SetShipPosition(t.run.ships[250], 1234, -1234);
  SetShipWaypoint(t.run.ships[500], -7, 9);
  ASSERT_EQ(StepExitCode(t.run,
                         [&] {
                           // Staging turns the changed slots into queued changes, and the commit
                           // writes what is queued. The other way round, the setters' changes
                           // would not reach the file.
                           StageShipRecords(t.run);
                           CommitRun(t.run);
                         }),
            -1);
  // The commit uses up the queue, so nothing is left to be written a second time.
  EXPECT_TRUE(t.run.changes.empty());

  Bytes expected = m.ship_hst;
  // The expected bytes use plain offsets within the record, not the setters, so a setter with a
  // wrong offset cannot agree with itself: code at 4, waypoint at 9 and 11, position at 13 and 15.
  // For ship 250 the position starts at 26645 + 13 = 26658.
  std::memcpy(&expected[RecordAt(1) + 4], kCode, 3);
  PutLe16(expected, RecordAt(250) + 13, 1234);
  PutLe16(expected, RecordAt(250) + 15, -1234);
  PutLe16(expected, RecordAt(500) + 9, -7);
  PutLe16(expected, RecordAt(500) + 11, 9);
  Bytes written = ReadBytes(t.Path("Ship.Hst"));
  // Equal sizes must hold before the loop, which indexes both by the size of one. The loop stops
  // at the first byte that differs and names its offset.
  ASSERT_EQ(written.size(), expected.size());
  for (size_t i = 0; i < written.size(); i++) ASSERT_EQ(written[i], expected[i]) << "byte " << i;
}

// Changes of one range in one run: the last one is what the file gets, and
// a change of another range beside them stays.
TEST(ShipFile, ALaterChangeOfARangeWins) {
  InProcessMatch t;
  MatchFiles m = NewMatch();
  WriteMatch(t.dir, m);
  const uint32_t at = static_cast<uint32_t>(RecordAt(250));
  ASSERT_EQ(StepExitCode(t.run,
                         [&] {
                           AddChange(t.run, GF_SHIPS, kChangeWrite, at, {1, 2, 3, 4});
                           AddChange(t.run, GF_SHIPS, kChangeWrite, at + 10, {9, 9});
                           // Covers exactly the four bytes of the first change, with the change at
                           // + 10 made in between.
                           AddChange(t.run, GF_SHIPS, kChangeWrite, at, {5, 6, 7, 8});
                           CommitRun(t.run);
                         }),
            -1);
  Bytes expected = m.ship_hst;
  for (uint8_t k = 0; k < 4; k++) expected[at + k] = static_cast<uint8_t>(5 + k);
  // The change made between the two stays: replacing an earlier change of the same range must not
  // drop its neighbours.
  expected[at + 10] = expected[at + 11] = 9;
  EXPECT_EQ(ReadBytes(t.Path("Ship.Hst")), expected);
}

// The staged table and ranges of the same run lie in the order they were
// made: a range made before the table is under it, one made after over it;
// a range outside the records (the header) stays either way. The table is
// the records as the slots hold them.
TEST(ShipFile, TheStagedTableAndRangesLieInTheirOrder) {
  struct Case {
    const char* what;
    bool range_first;
  };
  // Both orders end in the same file but for two bytes of ship 40's friendly code, so those bytes
  // alone tell which change lay on top.
  for (const Case& c : {Case{"the range first", true}, Case{"the table first", false}}) {
    InProcessMatch t;
    MatchFiles m = NewMatch();
    WriteMatch(t.dir, m);
    const uint32_t at = static_cast<uint32_t>(RecordAt(40)) + kShipOffFriendlyCode;
    const uint8_t code[3] = {'T', 'B', 'L'};
    ASSERT_EQ(StepExitCode(t.run,
                           [&] {
                             Needs(t.run, NEED_SHIPS);
                             SetShipFriendlyCode(t.run.ships[40], code);
                             // Ship 41 has no range of its own, so its code must arrive from the
                             // table in both cases.
                             SetShipFriendlyCode(t.run.ships[41], code);
                             if (c.range_first)
                               AddChange(t.run, GF_SHIPS, kChangeWrite, at, {1, 2});
                             // Bytes 0 and 1 are the header, in front of the table's first byte at
                             // 2. Staging the table afterwards must not discard this change.
                             AddChange(t.run, GF_SHIPS, kChangeWrite, 0, {7, 7});
                             StageShipRecords(t.run);
                             if (!c.range_first)
                               AddChange(t.run, GF_SHIPS, kChangeWrite, at, {1, 2});
                             CommitRun(t.run);
                           }),
              -1)
        << c.what;
    Bytes expected = m.ship_hst;
    expected[0] = expected[1] = 7;
    std::memcpy(&expected[RecordAt(40) + kShipOffFriendlyCode], code, 3);
    std::memcpy(&expected[RecordAt(41) + kShipOffFriendlyCode], code, 3);
    // The range covers two of the three code bytes. Made after the table it gives 1, 2, 'L'; made
    // before, the table covers it and the code reads 'TBL'.
    if (!c.range_first) expected[at] = 1, expected[at + 1] = 2;
    EXPECT_EQ(ReadBytes(t.Path("Ship.Hst")), expected) << c.what;
  }
}

// Changes that overlap without matching: each laid over those made before
// it, whichever lies lower in the file.
TEST(ShipFile, OverlappingChangesLieAsMadeInTurn) {
  struct Change {
    uint32_t at;
    std::vector<uint8_t> bytes;
  };
  struct Case {
    const char* what;
    std::vector<Change> changes;
    std::vector<uint8_t> expected;  // from the record's byte 20
  };
  // Offsets are counted within the record. In the second case bytes 22 and 23 become 7, then 20 to
  // 22 become 5, which gives 5 5 5 7; laying the changes by offset would give 5 5 7 7 instead.
  const Case cases[] = {
      {"a later one higher", {{20, {1, 2, 3, 4}}, {22, {9, 9, 9, 9}}}, {1, 2, 9, 9, 9, 9}},
      {"a later one lower", {{22, {7, 7}}, {20, {5, 5, 5}}}, {5, 5, 5, 7}},
      {"one over two", {{20, {1}}, {23, {2}}, {20, {6, 6, 6, 6, 6}}}, {6, 6, 6, 6, 6}},
      {"two over one", {{20, {1, 1, 1, 1, 1, 1}}, {21, {2}}, {24, {3}}}, {1, 2, 1, 1, 3, 1}},
  };
  for (const Case& c : cases) {
    InProcessMatch t;
    MatchFiles m = NewMatch();
    WriteMatch(t.dir, m);
    const uint32_t record = static_cast<uint32_t>(RecordAt(250));
    ASSERT_EQ(StepExitCode(t.run,
                           [&] {
                             // All changes go into one run before a single commit, in the order of
                             // the list, because that order is what decides the overlaps.
                             for (const Change& change : c.changes)
                               AddChange(t.run, GF_SHIPS, kChangeWrite, record + change.at,
                                         change.bytes);
                             CommitRun(t.run);
                           }),
              -1)
        << c.what;
    Bytes expected = m.ship_hst;
    std::copy(c.expected.begin(), c.expected.end(), expected.begin() + record + 20);
    EXPECT_EQ(ReadBytes(t.Path("Ship.Hst")), expected) << c.what;
    // A commit that went through leaves no journal behind.
    EXPECT_FALSE(FileExists(t.Path("Riftlane.Jnl"))) << c.what;
  }
}

// The journal's sums of Ship.Hst are of the whole file, its header and any
// bytes behind the records included, before the step and as it leaves it:
// for the whole table as a phase stages it and for a range of its own. Read
// back from the journal a refused write of Ship.Hst leaves.
TEST(ShipFile, JournalSumsTheWholeFileBeforeAndAfter) {
  struct Case {
    const char* what;
    bool whole_table;
  };
  for (const Case& c : {Case{"the whole table", true}, Case{"a range", false}}) {
    MatchFiles m = NewMatch();
    m.ship_hst[0] = 0x11;
    m.ship_hst[1] = 0x22;
    for (int i = 0; i < 40; i++) m.ship_hst.push_back(static_cast<uint8_t>(i * 7 + 3));
    const uint8_t code[3] = {'Q', 'R', 'S'};
    // Both ways change the same three bytes of ship 333, so one set of expectations serves both
    // cases. The first needs the ships loaded, as it stages them from the slots.
    auto stage = [&](RunState& run) {
      if (c.whole_table) {
        SetShipFriendlyCode(run.ships[333], code);
        StageShipRecords(run);
      } else {
        AddChange(run, GF_SHIPS, kChangeWrite,
                  static_cast<uint32_t>(RecordAt(333)) + kShipOffFriendlyCode,
                  std::vector<uint8_t>(code, code + 3));
      }
    };
    // The number of the file operation to fail, counted from 1; 0 means that no write of Ship.Hst
    // was found.
    uint32_t write_at = 0;
    {
      // A first run in a folder of its own goes through and records its file operations, to find
      // which one writes Ship.Hst.
      InProcessMatch clean;
      WriteMatch(clean.dir, m);
      clean.faults.record = true;
      ASSERT_EQ(StepExitCode(clean.run,
                             [&] {
                               Needs(clean.run, NEED_SHIPS);
                               stage(clean.run);
                               CommitRun(clean.run);
                             }),
                -1)
          << c.what;
      for (size_t i = 0; i < clean.faults.ops.size() && write_at == 0; i++)
        if (clean.faults.ops[i].kind == FOP_WRITE && clean.faults.ops[i].name == "Ship.Hst")
          write_at = static_cast<uint32_t>(i + 1);
    }
    ASSERT_NE(write_at, 0u) << c.what;
    InProcessMatch t;
    WriteMatch(t.dir, m);
    // The second run does the same steps on the same files, so its operations come in the same
    // order and this number hits the same write. A step added to one run must be added to the
    // other.
    t.faults.fail_at = write_at;
    EXPECT_NE(StepExitCode(t.run,
                           [&] {
                             Needs(t.run, NEED_SHIPS);
                             stage(t.run);
                             CommitRun(t.run);
                           }),
              -1)
        << c.what;
    Journal journal;
    std::string why;
    ASSERT_TRUE(DecodeJournal(ReadBytes(t.Path("Riftlane.Jnl")), journal, why)) << why;
    ASSERT_EQ(journal.files.size(), 1u) << c.what;
    const FileStep& step = journal.files[0];
    // The sums after the step are computed here from the full expected file, tail included,
    // although the write was refused.
    Bytes after = m.ship_hst;
    std::memcpy(&after[RecordAt(333) + kShipOffFriendlyCode], code, 3);
    EXPECT_EQ(step.before.size, m.ship_hst.size()) << c.what;
    EXPECT_EQ(step.before.check, Crc32(m.ship_hst.data(), m.ship_hst.size())) << c.what;
    EXPECT_EQ(step.after.size, after.size()) << c.what;
    EXPECT_EQ(step.after.check, Crc32(after.data(), after.size())) << c.what;
    // Even with the whole table staged, the journal holds one range that starts at the changed
    // code and not at the first record.
    ASSERT_EQ(step.ranges.size(), 1u) << c.what;
    EXPECT_EQ(step.ranges[0].offset, RecordAt(333) + kShipOffFriendlyCode) << c.what;
  }
}

struct ShipSizeCase {
  size_t size;
  int code;  // -1: loads
};

// GoogleTest finds this function through the parameter's type; without it, failures would show the
// struct as raw bytes.
static void PrintTo(const ShipSizeCase& c, std::ostream* os) { *os << c.size << " bytes"; }

class ShipFileSize : public testing::TestWithParam<ShipSizeCase> {};

TEST_P(ShipFileSize, TooShortEndsWith11) {
  InProcessMatch t;
  MatchFiles m = NewMatch();
  // Cuts the file, or pads it with 0x33 when the size asked for is larger.
  m.ship_hst.resize(GetParam().size, 0x33);
  WriteMatch(t.dir, m);
  EXPECT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SHIPS); }), GetParam().code);
  // The flag must stay false after a short read, so that later steps do not take part of a table
  // for a loaded one.
  EXPECT_EQ(t.run.ships_loaded, GetParam().code == -1);
  if (GetParam().code == 11) {
    EXPECT_EQ(ScreenCount("Error reading file 'Ship.Hst'."), 1);
  }
}

// 2 is the header alone, 109 the header and one record, and 53501 one byte short of 2 + 500 * 107
// = 53502. Longer files load, since bytes behind the records are allowed.
INSTANTIATE_TEST_SUITE_P(Sizes, ShipFileSize,
                         testing::Values(ShipSizeCase{0, 11}, ShipSizeCase{2, 11},
                                         ShipSizeCase{109, 11}, ShipSizeCase{53501, 11},
                                         ShipSizeCase{53502, -1}, ShipSizeCase{53503, -1},
                                         ShipSizeCase{70000, -1}));

TEST(ShipFile, MissingFileEndsWith10) {
  InProcessMatch t;
  // No match was written, so the folder has no Ship.Hst to open.
  EXPECT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SHIPS); }), 10);
  EXPECT_FALSE(t.run.ships_loaded);
  EXPECT_EQ(ScreenCount("Error opening file 'Ship.Hst'."), 1);
}

// The records are read in runs of some kilobytes, not one by one. A failed
// read leaves the remaining reads undone: the calls on the file end with the
// failed one, but for the close that lets go of its handle.
TEST(ShipFile, ReadsStopAfterTheFirstFailure) {
  InProcessMatch t;
  WriteMatch(t.dir, NewMatch());
  t.faults.record = true;
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SHIPS); }), -1);
  int reads = 0;
  while (OpNumber(t.faults.ops, FOP_READ, "Ship.Hst", reads) != 0) reads++;
  // With at least three reads the middle one has a read before it and one after it: of 3, number 1
  // counted from 0.
  ASSERT_GE(reads, 3);
  // Fourteen reads of 4096 bytes are enough for 53502, as thirteen hold 53248; reading by record
  // would take 500.
  EXPECT_LE(reads, 14);
  uint32_t middle = OpNumber(t.faults.ops, FOP_READ, "Ship.Hst", reads / 2);

  RunState& next = t.NextRun();
  // The new run makes the same calls, counted from 1 again, so the number taken from the first run
  // names the same read.
  t.faults.fail_at = middle;
  t.faults.record = true;
  EXPECT_EQ(StepExitCode(next, [&] { Needs(next, NEED_SHIPS); }), 11);
  // The failed read is itself recorded, and no read follows it.
  EXPECT_NE(OpNumber(t.faults.ops, FOP_READ, "Ship.Hst", reads / 2), 0u);
  EXPECT_EQ(OpNumber(t.faults.ops, FOP_READ, "Ship.Hst", reads / 2 + 1), 0u);
  std::vector<std::string> after;
  // Operation numbers start at 1 and the list at 0, so index middle is the first operation after
  // the failed read.
  for (size_t i = middle; i < t.faults.ops.size(); i++)
    if (t.faults.ops[i].name == "Ship.Hst") after.push_back(FileOpKindName(t.faults.ops[i].kind));
  EXPECT_EQ(after, std::vector<std::string>{"close"});
}

TEST(ShipFile, FailedCloseAfterLoadEndsWith13) {
  InProcessMatch t;
  WriteMatch(t.dir, NewMatch());
  t.faults.record = true;
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SHIPS); }), -1);
  uint32_t close = OpNumber(t.faults.ops, FOP_CLOSE, "Ship.Hst");
  ASSERT_NE(close, 0u);
  RunState& next = t.NextRun();
  t.faults.fail_at = close;
  // All records were read by then, yet a close that fails still ends the step, and the ships do
  // not count as loaded.
  EXPECT_EQ(StepExitCode(next, [&] { Needs(next, NEED_SHIPS); }), 13);
  EXPECT_FALSE(next.ships_loaded);
}
