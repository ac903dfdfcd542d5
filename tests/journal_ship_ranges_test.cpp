// The journal keeps of each changed ship record only its bytes from the
// first that changed to the last: taken from a run cut off at its first
// write of Ship.Hst, against the plain rule over the file before and after.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/commit.h"
#include "data/game_files.h"
#include "data/journal.h"
#include "data/layouts.h"
#include "data/needs.h"
#include "data/write_back.h"
#include "support/in_process_match.h"
#include "support/match_builder.h"
#include "support/phase_run.h"

namespace {

// Each record of after that differs from before, cut to its first and last
// changed byte, in record order.
std::vector<JournalRange> PlainRecordRanges(const Bytes& before, const Bytes& after) {
  std::vector<JournalRange> ranges;
  for (int k = 1; k <= kShips; k++) {
    size_t at = ShipRecordOffset(k), first = kShipRecordSize, last = 0;
    for (size_t n = 0; n < kShipRecordSize; n++)
      if (before[at + n] != after[at + n]) {
        if (first == kShipRecordSize) first = n;
        last = n;
      }
    if (first == kShipRecordSize) continue;
    JournalRange range;
    range.offset = static_cast<uint32_t>(at + first);
    range.bytes.assign(after.begin() + at + first, after.begin() + at + last + 1);
    range.old_bytes.assign(before.begin() + at + first, before.begin() + at + last + 1);
    ranges.push_back(range);
  }
  return ranges;
}

TEST(JournalShipRanges, EachChangedRecordFromItsFirstChangeToItsLast) {
  // Travel asked where no wormhole is: the code is refused, in the first
  // record, the last and two between; ship 7 asks for nothing and stays.
  MatchFiles m = NewMatch();
  m.wormhole_txt = std::vector<std::string>{WormholeLine(100, 100, 300, 300, 0, 0)};
  for (int k : {1, 4, 300, 500}) SetShip(m, k, {.owner = 1, .fc = "WRT", .x = 700, .y = 700});
  SetShip(m, 7, {.owner = 2, .fc = "abc", .x = 700, .y = 700});

  TempMatch clean(m);
  FileFaultPlan plan;
  plan.record = true;
  ASSERT_EQ(RunInProcess({"/b", clean.path}, plan).exit_code, 0);
  RemoveTestConsole();
  uint32_t first_write = OpNumber(plan.ops, FOP_WRITE, "Ship.Hst");
  ASSERT_NE(first_write, 0u);

  TempMatch cut(m);
  FileFaultPlan fail;
  fail.fail_at = first_write;
  EXPECT_NE(RunInProcess({"/b", cut.path}, fail).exit_code, 0);
  RemoveTestConsole();
  Journal journal;
  std::string why;
  ASSERT_TRUE(DecodeJournal(ReadBytes(cut.path + "Riftlane.Jnl"), journal, why)) << why;

  std::vector<JournalRange> want =
      PlainRecordRanges(m.ship_hst, ReadBytes(clean.path + "Ship.Hst"));
  ASSERT_EQ(want.size(), 4u);
  const FileStep* ships = nullptr;
  for (const FileStep& step : journal.files)
    if (step.file == GF_SHIPS) ships = &step;
  ASSERT_NE(ships, nullptr);
  ASSERT_EQ(ships->ranges.size(), want.size());
  for (size_t r = 0; r < want.size(); r++) {
    EXPECT_EQ(ships->ranges[r].offset, want[r].offset) << r;
    EXPECT_EQ(ships->ranges[r].bytes, want[r].bytes) << r;
    EXPECT_EQ(ships->ranges[r].old_bytes, want[r].old_bytes) << r;
  }
}

// Records changed by hand at their ends and between: the first byte, the
// last, both, one in the middle, two nine bytes apart, two on either side of
// an eighth byte, the first of the last three (behind the last whole eight)
// and a word's last byte; then either side of the end of the first run of
// records the file is read in, and every thirtieth record from 300 on, one
// span longer than a run of records. The run that stages them is cut off at
// its first write of Ship.Hst.
TEST(JournalShipRanges, ChangesAtARecordsEndsAndBetween) {
  std::vector<std::pair<int, std::vector<size_t>>> changes = {{2, {0}},
                                                              {3, {kShipRecordSize - 1}},
                                                              {5, {0, kShipRecordSize - 1}},
                                                              {6, {50}},
                                                              {8, {20, 29}},
                                                              {9, {3, 10}},
                                                              {11, {kShipRecordSize - 3}},
                                                              {12, {7, 8}},
                                                              {13, {15}},
                                                              {149, {kShipRecordSize - 1}},
                                                              {150, {0}}};
  for (int k = 300; k <= kShips; k += 30) changes.push_back({k, {60}});
  MatchFiles m = NewMatch();
  Bytes after = m.ship_hst;
  for (const auto& [k, bytes] : changes)
    for (size_t n : bytes) after[ShipRecordOffset(k) + n] ^= 0x5A;
  auto stage_and_commit = [&](InProcessMatch& t) {
    return StepExitCode(t.run, [&] {
      Needs(t.run, NEED_SHIPS);
      for (const auto& [k, bytes] : changes)
        for (size_t n : bytes) t.run.ships[k].record[n] ^= 0x5A;
      StageShipRecords(t.run);
      CommitRun(t.run);
    });
  };
  InProcessMatch clean;
  WriteMatch(clean.dir, m);
  clean.faults.record = true;
  ASSERT_EQ(stage_and_commit(clean), -1);
  ASSERT_EQ(ReadBytes(clean.Path("Ship.Hst")), after);
  uint32_t first_write = OpNumber(clean.faults.ops, FOP_WRITE, "Ship.Hst");
  ASSERT_NE(first_write, 0u);

  InProcessMatch cut;
  WriteMatch(cut.dir, m);
  cut.faults.fail_at = first_write;
  EXPECT_NE(stage_and_commit(cut), -1);
  Journal journal;
  std::string why;
  ASSERT_TRUE(DecodeJournal(ReadBytes(cut.Path("Riftlane.Jnl")), journal, why)) << why;
  const FileStep* ships = nullptr;
  for (const FileStep& step : journal.files)
    if (step.file == GF_SHIPS) ships = &step;
  ASSERT_NE(ships, nullptr);
  std::vector<JournalRange> want = PlainRecordRanges(m.ship_hst, after);
  ASSERT_EQ(want.size(), changes.size());
  ASSERT_EQ(ships->ranges.size(), want.size());
  for (size_t r = 0; r < want.size(); r++) {
    EXPECT_EQ(ships->ranges[r].offset, want[r].offset) << r;
    EXPECT_EQ(ships->ranges[r].bytes, want[r].bytes) << r;
    EXPECT_EQ(ships->ranges[r].old_bytes, want[r].old_bytes) << r;
  }
}

}  // namespace
