// Shutdown: the files loaded for update closed, then the run's changes made
// through the journal (the messages, the status pairs, the ships, in that
// order, each as the phases staged them), then the log closed; and what a
// failure leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "data/commit.h"
#include "data/needs.h"
#include "data/status_file.h"
#include "data/tables.h"
#include "data/write_back.h"
#include "messages/message_files.h"
#include "support/in_process_match.h"

static std::map<std::string, Bytes> Snapshot(const std::string& dir) {
  std::map<std::string, Bytes> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    files[entry.path().filename().string()] = ReadBytes(entry.path().string());
  return files;
}

// Shutdown after every kind was loaded: its operations, file by file, and the
// code each of them gives when it fails.
class ShutdownOrder : public testing::Test {
 protected:
  InProcessMatch t;
  MatchFiles m = NewMatch();
  RunState* run = &t.run;  // the run of the current attempt
  void SetUp() override { WriteMatch(t.dir, m); }
  static void LoadAll(RunState& r) {
    OpenLog(r);
    Needs(r, NEED_SHIPS);
    OpenMessageFiles(r);
    Needs(r, NEED_STATUS);
  }
  // A pair and a ship record changed, as a phase stages them.
  static void ChangeAndStage(RunState& r) {
    r.ships[3].travel_status = 84;
    SetShipPosition(r.ships[3], 12, 34);
    StageStatusPairs(r);
    StageShipRecords(r);
  }
  int Run() {
    RunState& r = *run;
    return StepExitCode(r, [&] {
      LoadAll(r);
      ChangeAndStage(r);
      Shutdown(r);
    });
  }
  // The same folder as before the first attempt, a fresh run state and plan.
  void Restart() {
    RemoveTree(t.dir);
    std::filesystem::create_directory(t.dir);
    WriteMatch(t.dir, m);
    run = &t.NextRun();
    InstallTestConsole();
  }
};

TEST_F(ShutdownOrder, MakesTheChangesThroughTheJournalThenClosesTheLog) {
  ASSERT_EQ(StepExitCode(t.run,
                         [&] {
                           LoadAll(t.run);
                           ChangeAndStage(t.run);
                         }),
            -1);
  t.faults.record = true;
  ASSERT_EQ(StepExitCode(t.run, [&] { Shutdown(t.run); }), -1);
  const std::vector<FileOpRecord>& ops = t.faults.ops;
  // The game files are read for the journal, which is put in place before
  // any of them is changed; then they are changed in their order.
  size_t in_place = ops.size();
  for (size_t i = 0; i < ops.size() && in_place == ops.size(); i++)
    if (ops[i].kind == FOP_RENAME && ops[i].name == "Riftlane.Jnl") in_place = i;
  ASSERT_LT(in_place, ops.size());
  std::vector<std::string> changed;
  for (size_t i = 0; i < ops.size(); i++) {
    const FileOpRecord& op = ops[i];
    bool changes = op.kind == FOP_CREATE || op.kind == FOP_WRITE || op.kind == FOP_ERASE;
    if (!changes || op.name.rfind("Riftlane.J", 0) == 0) continue;
    EXPECT_GT(i, in_place) << op.name;
    if (changed.empty() || changed.back() != op.name) changed.push_back(op.name);
  }
  // The match has no message or status files: the changes create them.
  EXPECT_EQ(changed,
            (std::vector<std::string>{"Mess.Ext", "MessPnt.Ext", "Riftlane.Sta", "Ship.Hst"}));
  EXPECT_EQ(t.faults.ops.back().kind, FOP_CLOSE);
  EXPECT_FALSE(t.run.messages_open || t.run.status_open || t.run.log_open);
  EXPECT_FALSE(FileExists(t.Path("Riftlane.Jnl")));
  // The log was only closed.
  for (const FileOpRecord& op : t.faults.ops) {
    if (op.name == "Riftlane.Log") {
      EXPECT_EQ(op.kind, FOP_CLOSE);
    }
  }
}

TEST_F(ShutdownOrder, EachFailedStepGivesItsCode) {
  t.faults.record = true;
  ASSERT_EQ(Run(), -1);
  std::vector<FileOpRecord> ops = t.faults.ops;
  struct Case {
    FileOpKind kind;
    const char* name;
    int index;  // from the end: 0 the last operation of that kind on that file
    int code;
  } cases[] = {
      {FOP_CREATE, "Riftlane.Jnw", 0, 62},
      {FOP_SYNC, "Riftlane.Jnw", 0, 62},
      {FOP_RENAME, "Riftlane.Jnl", 0, 62},
      {FOP_SYNC_FOLDER, "Riftlane.Jnl", 1, 62},
      {FOP_WRITE, "MessPnt.Ext", 0, 32},
      {FOP_SYNC, "MessPnt.Ext", 0, 32},
      {FOP_CLOSE, "MessPnt.Ext", 0, 33},
      {FOP_CLOSE, "Mess.Ext", 0, 38},
      // The status file is written whole from 0, where its open leaves the
      // handle: no positioning call.
      {FOP_WRITE, "Riftlane.Sta", 0, 27},
      {FOP_SYNC, "Riftlane.Sta", 0, 27},
      {FOP_CLOSE, "Riftlane.Sta", 0, 28},
      // Read again for the journal, then written.
      {FOP_READ, "Ship.Hst", 0, 11},
      {FOP_CLOSE, "Ship.Hst", 1, 13},
      {FOP_OPEN, "Ship.Hst", 0, 10},
      {FOP_SEEK, "Ship.Hst", 0, 12},
      {FOP_WRITE, "Ship.Hst", 0, 12},
      {FOP_SYNC, "Ship.Hst", 0, 12},
      {FOP_CLOSE, "Ship.Hst", 0, 13},
      {FOP_ERASE, "Riftlane.Jnl", 0, 63},
      {FOP_SYNC_FOLDER, "Riftlane.Jnl", 0, 63},
      {FOP_CLOSE, "Riftlane.Log", 0, 14},
  };
  for (const Case& c : cases) {
    uint32_t op = 0;
    int seen = 0;
    for (size_t i = ops.size(); i-- > 0 && op == 0;)
      if (ops[i].kind == c.kind && ops[i].name == c.name && seen++ == c.index)
        op = static_cast<uint32_t>(i + 1);
    ASSERT_NE(op, 0u) << c.name;
    Restart();
    t.faults.fail_at = op;
    EXPECT_EQ(Run(), c.code) << FileOpKindName(c.kind) << " " << c.name;
  }
}

// A ship write that the disk cut short leaves the records it passed on and
// the journal; the next run's completion writes every record.
TEST_F(ShutdownOrder, AShipWriteCutShortIsCompletedByTheNextRun) {
  t.faults.record = true;
  auto move_all = [this] {
    RunState& r = *run;
    return StepExitCode(r, [&] {
      Needs(r, NEED_SHIPS);
      for (int k = 1; k <= kShips; k++) SetShipPosition(r.ships[k], 777, 888);
      StageShipRecords(r);
      Shutdown(r);
    });
  };
  ASSERT_EQ(move_all(), -1);
  uint32_t op = OpNumber(t.faults.ops, FOP_WRITE, "Ship.Hst");
  ASSERT_NE(op, 0u);
  Restart();
  t.faults.fail_at = op;
  t.faults.short_write_bytes = 99 * kShipRecordSize;
  EXPECT_EQ(move_all(), 12);
  Bytes hst = ReadBytes(t.Path("Ship.Hst"));
  EXPECT_EQ(GetShip(hst, 99).x, 777);
  EXPECT_EQ(GetShip(hst, 100).x, 0);
  EXPECT_EQ(GetShip(hst, 500).x, 0);
  ASSERT_TRUE(FileExists(t.Path("Riftlane.Jnl")));

  RunState& next = t.NextRun();
  t.faults = FileFaultPlan();
  EXPECT_EQ(StepExitCode(next, [&] { CompleteCutOffRun(next); }), -1);
  hst = ReadBytes(t.Path("Ship.Hst"));
  for (int k : {1, 99, 100, 500}) EXPECT_EQ(GetShip(hst, k).x, 777) << k;
  EXPECT_FALSE(FileExists(t.Path("Riftlane.Jnl")));
}

TEST(WriteBack, RunWithNoPhaseOnlyClosesTheLog) {
  InProcessMatch t;
  MatchFiles m = NewMatch();
  m.wormhole_ori = std::vector<std::string>{WormholeLine(1, 2, 3, 4)};
  m.status = BuildStatus({{1, {84, 1}}});
  m.turn_files[1] = BuildTurnFile({FcCommand(1, "abc")});
  WriteMatch(t.dir, m);
  std::map<std::string, Bytes> before = Snapshot(t.dir);
  t.faults.record = true;
  RunResult r = t.RunInProcess({t.dir});
  EXPECT_EQ(r.exit_code, 0);
  std::map<std::string, Bytes> after = Snapshot(t.dir);
  ASSERT_EQ(after.count("Riftlane.Log"), 1u);
  after.erase("Riftlane.Log");
  EXPECT_EQ(after, before);
  // Past the lock, every call is one of the log's, but the folder's listing
  // and the look for a journal left by a run that was cut off.
  ASSERT_FALSE(t.faults.ops.empty());
  EXPECT_EQ(t.faults.ops.front().kind, FOP_LOCK);
  for (size_t i = 1; i < t.faults.ops.size(); i++) {
    if (t.faults.ops[i].name == kFolderOpName) {
      EXPECT_EQ(t.faults.ops[i].kind, FOP_LIST);
      continue;
    }
    if (t.faults.ops[i].name == "Riftlane.Jnl") {
      EXPECT_EQ(t.faults.ops[i].kind, FOP_OPEN);
      continue;
    }
    EXPECT_EQ(t.faults.ops[i].name, "Riftlane.Log");
  }
  EXPECT_EQ(t.faults.ops.back().kind, FOP_CLOSE);
}

// The selection works on a copy with the turn files applied and gives it up:
// Ship.Hst stays as it was, byte for byte.
TEST(WriteBack, ShipsUnchangedAfterSelection) {
  InProcessMatch t;
  MatchFiles m = NewMatch();
  m.wormhole_ori = std::vector<std::string>{WormholeLine(100, 100, 900, 900, 5, 3)};
  SetShip(m, 7, {.owner = 3, .fc = "abc", .x = 100, .y = 90});
  m.turn_files[3] = BuildTurnFile({FcCommand(7, "WRT"), WaypointCommand(7, 0, 10)});
  WriteMatch(t.dir, m);
  RunResult r = t.RunInProcess({"/s", t.dir});
  ASSERT_EQ(r.exit_code, 0);
  // The turn file's command reached the selection: the wormhole was selected.
  EXPECT_EQ(ReadLines(t.Path("Wormhole.Txt")),
            std::vector<std::string>{WormholeLine(100, 100, 900, 900, 5, 3)});
  EXPECT_EQ(ReadBytes(t.Path("Ship.Hst")), m.ship_hst);
  EXPECT_FALSE(FileExists(t.Path("Riftlane.Sta")));
}

// After a before-movement run the status file holds exactly the pairs the
// phase left in memory, and Ship.Hst the new friendly codes and nothing else.
class BeforeMovementWriteBack : public testing::Test {
 protected:
  InProcessMatch t;
  MatchFiles m = NewMatch();
  void SetUp() override {
    m.wormhole_txt = std::vector<std::string>{WormholeLine(100, 100, 900, 900),
                                              WormholeLine(1500, 1500, 300, 1700)};
    // to wormhole 1, base at its exit
    SetShip(m, 7, {.owner = 3, .fc = "WRT", .x = 100, .y = 90, .dy = 10});
    // to the exit of 2, no base of 4
    SetShip(m, 8, {.owner = 4, .fc = "WTB", .x = 300, .y = 1690, .dy = 10});
    // nowhere near a wormhole
    SetShip(m, 9, {.owner = 3, .fc = "WRT", .x = 500, .y = 500, .dy = 10});
    // at the entry of 2, no base near 300/1700
    SetShip(m, 10, {.owner = 3, .fc = "WTB", .x = 1500, .y = 1500});
    SetPlanet(m, 12, 905, 900, 3);
    WriteMatch(t.dir, m);
  }
};

TEST_F(BeforeMovementWriteBack, StatusPairsAndFriendlyCodes) {
  ASSERT_EQ(RunRiftlane(t.run, {"/b", t.dir}), 0);
  Bytes status = ReadBytes(t.Path("Riftlane.Sta"));
  ASSERT_EQ(status.size(), 2000u);
  for (int k = 1; k <= kShips; k++) {
    ASSERT_EQ(StatusPair(status, k),
              std::make_pair(t.run.ships[k].travel_status, t.run.ships[k].wormhole_link))
        << k;
  }
  EXPECT_EQ(StatusPair(status, 7), (std::pair<int16_t, int16_t>{84, 1}));
  EXPECT_EQ(StatusPair(status, 8), (std::pair<int16_t, int16_t>{-2, 0}));
  EXPECT_EQ(StatusPair(status, 9), (std::pair<int16_t, int16_t>{-1, 0}));
  EXPECT_EQ(StatusPair(status, 10), (std::pair<int16_t, int16_t>{-2, 0}));
  Bytes expected = m.ship_hst;
  const std::pair<int, const char*> codes[] = {{7, "WRT"}, {8, "WTN"}, {9, "WTN"}, {10, "WTN"}};
  for (auto [k, fc] : codes)
    for (int i = 0; i < 3; i++) expected[2 + 107 * (k - 1) + 4 + i] = static_cast<uint8_t>(fc[i]);
  EXPECT_EQ(ReadBytes(t.Path("Ship.Hst")), expected);
}

// Riftlane.Sta is written before Ship.Hst: when the ships, held open from
// their load, cannot be written or forced to the disk at the end, the new
// pairs are already in the status file.
TEST_F(BeforeMovementWriteBack, StatusWrittenBeforeShipsFail) {
  t.faults.record = true;
  RunResult clean = t.RunInProcess({"/b", t.dir});
  ASSERT_EQ(clean.exit_code, 0);
  std::vector<FileOpRecord> ops = t.faults.ops;
  Bytes pairs = ReadBytes(t.Path("Riftlane.Sta"));
  ASSERT_EQ(StatusPair(pairs, 7).first, 84);
  const Bytes ships = ReadBytes(t.Path("Ship.Hst"));
  ASSERT_NE(ships, m.ship_hst);
  uint32_t status_sync = OpNumber(ops, FOP_SYNC, "Riftlane.Sta");
  uint32_t first_write = OpNumber(ops, FOP_WRITE, "Ship.Hst");
  uint32_t ship_sync = OpNumber(ops, FOP_SYNC, "Ship.Hst");
  ASSERT_GT(first_write, status_sync);
  ASSERT_GT(ship_sync, first_write);
  // A failed write leaves the ships as they were; a failed sync, as written.
  const struct {
    uint32_t op;
    int code;
    const Bytes& ships;
  } faults[] = {{first_write, 12, m.ship_hst}, {ship_sync, 12, ships}};
  for (const auto& [op, code, ship_bytes] : faults) {
    RemoveTree(t.dir);
    std::filesystem::create_directory(t.dir);
    WriteMatch(t.dir, m);
    t.faults = FileFaultPlan();
    t.faults.fail_at = op;
    RunResult r = t.RunInProcess({"/b", t.dir});
    EXPECT_EQ(r.exit_code, code);
    EXPECT_EQ(ReadBytes(t.Path("Riftlane.Sta")), pairs) << op;
    EXPECT_EQ(ReadBytes(t.Path("Ship.Hst")), ship_bytes) << op;
  }
}

// A Ship.Hst that is gone by the end of the run: code 10 before anything
// is changed (the files are all read for the journal first).
TEST(WriteBack, ShipsThatCannotBeOpenedAtTheEndGive10) {
  InProcessMatch t;
  WriteMatch(t.dir, NewMatch());
  ASSERT_EQ(StepExitCode(t.run,
                         [&] {
                           OpenLog(t.run);
                           Needs(t.run, NEED_SHIPS | NEED_STATUS);
                         }),
            -1);
  t.run.ships[500].travel_status = 66;
  t.run.ships[500].wormhole_link = -2;
  SetShipPosition(t.run.ships[500], 5, 5);
  StageStatusPairs(t.run);
  StageShipRecords(t.run);
  std::filesystem::remove(t.Path("Ship.Hst"));
  std::filesystem::create_directory(t.Path("Ship.Hst"));
  EXPECT_EQ(StepExitCode(t.run, [&] { Shutdown(t.run); }), 10);
  EXPECT_EQ(ScreenCount("Error opening file 'Ship.Hst'."), 1);
  EXPECT_FALSE(FileExists(t.Path("Riftlane.Sta")));
  EXPECT_FALSE(FileExists(t.Path("Riftlane.Jnl")));
  EXPECT_FALSE(t.run.status_open);
  EXPECT_FALSE(t.run.log_open);  // Abort closed it
}
