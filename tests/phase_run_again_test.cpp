// What an operator does after a run: the same phase again, a phase over the
// files of an earlier turn, a run after a failed write-back, a run whose
// lock cannot be taken. Each turn sequence is run in process on its own
// copy of the match and compared with the sequence it must end as.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/check_record.h"
#include "data/commit.h"
#include "data/crc32.h"
#include "data/layouts.h"
#include "host_movement.h"
#include "support/fault_plan.h"
#include "support/in_process_match.h"
#include "support/match_builder.h"
#include "support/match_snapshot.h"
#include "support/test_console.h"
#include "support/walk_matches.h"

namespace {

// The base of race 3 lies near the exit of wormhole 1; race 2 has none.
// Ship 7 asks for the drag (WTB) and gets it, ship 8 asks for plain travel
// (WRT) and gets it, ship 9 asks for the drag and is refused; ship 20 asks
// nothing.
MatchFiles ThreeRequestsMatch() {
  MatchFiles m = NewMatch();
  m.wormhole_txt = std::vector<std::string>{WormholeLine(100, 100, 900, 900, 5, 3),
                                            WormholeLine(300, 300, 1500, 1500, 0, 1)};
  SetShip(m, 7, {3, "WTB", 100, 90, 0, 10, 1});
  SetShip(m, 8, {3, "WRT", 300, 290, 0, 10, 1});
  SetShip(m, 9, {2, "WTB", 110, 100, -10, 0, 1});
  SetShip(m, 20, {3, "abc", 2000, 2000, 0, 0, 1});
  SetPlanet(m, 12, 905, 900, 3);
  SetPlanet(m, 13, 1505, 1500, 3);
  return m;
}

// One step of a turn sequence on the match folder.
struct Step {
  std::string what;                                // for the report
  std::function<int(const std::string& dir)> act;  // the run's exit code, 0 for other steps
};

int RunOnce(const std::string& dir, const std::string& option, FileFaultPlan* plan = nullptr) {
  return (plan ? RunInProcess({option, dir}, *plan) : RunInProcess({option, dir})).exit_code;
}

Step Phase(const std::string& option) {
  return {option, [option](const std::string& dir) { return RunOnce(dir, option); }};
}
Step HostMoves() {
  return {"the host moves the ships",
          [](const std::string& dir) { return MoveShipsLikeHost(dir) ? 0 : -1; }};
}
Step ShipMoved(int k) {
  return {"ship " + std::to_string(k) + " moved", [k](const std::string& dir) {
            Bytes hst = ReadBytes(dir + "Ship.Hst");
            MatchFiles m;
            m.ship_hst = hst;
            ShipSpec ship = GetShip(hst, k);
            ship.x = static_cast<int16_t>(ship.x + 7);
            SetShip(m, k, ship);
            WriteBytes(dir + "Ship.Hst", m.ship_hst);
            return 0;
          }};
}
Step CheckRecordErased() {
  return {"Riftlane.Chk erased", [](const std::string& dir) {
            return std::remove((dir + "Riftlane.Chk").c_str()) == 0 ? 0 : -1;
          }};
}
// The same record in the layout of earlier versions (RLCHECK1: 64 bytes a
// ship, the drag in every entry), its own sum right: whole in that layout.
Bytes EarlierLayout(const CheckRecord& record) {
  Bytes b(32 + 64 * record.entries.size());
  std::memcpy(b.data(), "RLCHECK1", 8);
  PutU16(b.data() + 8, record.stage);
  PutU16(b.data() + 10, static_cast<uint16_t>(record.entries.size()));
  PutU32(b.data() + 12, record.ships_checked);
  PutU32(b.data() + 16, record.status_checked);
  PutU32(b.data() + 20, record.ships_dragged);
  auto put_double = [](uint8_t* at, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    PutU32(at, static_cast<uint32_t>(bits));
    PutU32(at + 4, static_cast<uint32_t>(bits >> 32));
  };
  for (size_t n = 0; n < record.entries.size(); n++) {
    const CheckEntry& e = record.entries[n];
    uint8_t* at = b.data() + 32 + 64 * n;
    int16_t words[] = {e.ship, e.x, e.y, e.waypoint_x, e.waypoint_y, TravelRequestOf(e.code)};
    for (int w = 0; w < 6; w++) PutI16(at + 2 * w, words[w]);
    std::memcpy(at + 12, e.code, 3);
    at[15] = e.rule;
    PutI16(at + 16, e.nearest_end);
    put_double(at + 18, e.end_distance);
    PutI16(at + 26, e.far_x);
    PutI16(at + 28, e.far_y);
    PutI16(at + 30, e.base);
    put_double(at + 32, e.base_distance);
    PutI16(at + 40, e.outcome);
  }
  PutU32(b.data() + 28, Crc32(b.data(), b.size()));
  return b;
}
Step CheckRecordOfEarlierLayout() {
  return {"Riftlane.Chk in the earlier layout", [](const std::string& dir) {
            Bytes bytes = ReadBytes(dir + "Riftlane.Chk");
            CheckRecord record;
            if (!DecodeCheckRecord(bytes.data(), bytes.size(), record)) return -1;
            WriteBytes(dir + "Riftlane.Chk", EarlierLayout(record));
            return 0;
          }};
}

// Runs the steps on a fresh copy of the match; every step must end with 0.
MatchSnapshot RunSequence(const MatchFiles& match, const std::vector<Step>& steps) {
  std::string dir = MakeTempDir();
  WriteMatch(dir, match);
  for (const Step& step : steps) EXPECT_EQ(step.act(dir), 0) << step.what;
  MatchSnapshot s = TakeMatchSnapshot(dir);
  RemoveTree(dir);
  return s;
}

// The 1-based number of the last operation of that kind on that file; 0 when none.
uint32_t LastOpNumber(const std::vector<FileOpRecord>& ops, FileOpKind kind,
                      const std::string& name) {
  uint32_t n = 0;
  for (size_t i = 0; i < ops.size(); i++)
    if (ops[i].kind == kind && ops[i].name == name) n = static_cast<uint32_t>(i + 1);
  return n;
}

std::string Describe(const std::vector<Step>& steps) {
  std::string text;
  for (const Step& step : steps) text += (text.empty() ? "" : ", ") + step.what;
  return "[" + text + "]";
}

}  // namespace

// Pairs of turn sequences that must leave the same files. A /b run again
// over its own output keeps every decision (the drag of WTB ships too); a
// status file left from an earlier check is read as ever once Ship.Hst has
// changed since, whatever the check's record Riftlane.Chk says.
TEST(PhaseRunAgain, SequencesThatEndAlike) {
  struct Case {
    std::vector<Step> sequence, same_as;
  } cases[] = {
      {{Phase("/b"), Phase("/b"), HostMoves(), Phase("/a")},
       {Phase("/b"), HostMoves(), Phase("/a")}},
      {{Phase("/b"), Phase("/b"), Phase("/b"), HostMoves(), Phase("/a")},
       {Phase("/b"), HostMoves(), Phase("/a")}},
      {{Phase("/b"), HostMoves(), Phase("/a"), Phase("/a")},
       {Phase("/b"), HostMoves(), Phase("/a")}},
      // Ship.Hst changed after the check: the status file is of an earlier turn.
      {{Phase("/b"), ShipMoved(20), Phase("/b")},
       {Phase("/b"), ShipMoved(20), CheckRecordErased(), Phase("/b")}},
      {{Phase("/b"), ShipMoved(7), Phase("/b")},
       {Phase("/b"), ShipMoved(7), CheckRecordErased(), Phase("/b")}},
      {{Phase("/b"), HostMoves(), Phase("/b")},
       {Phase("/b"), HostMoves(), CheckRecordErased(), Phase("/b")}},
      // A record of an earlier layout is not whole: the check decides without it.
      {{Phase("/b"), CheckRecordOfEarlierLayout(), Phase("/b")},
       {Phase("/b"), CheckRecordErased(), Phase("/b")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.sequence) + " as " + Describe(c.same_as));
    EXPECT_EQ(SnapshotDiff(RunSequence(ThreeRequestsMatch(), c.same_as),
                           RunSequence(ThreeRequestsMatch(), c.sequence)),
              "");
  }
}

// The fixture shows what the sequences above compare: a turn drags ship 7
// onto the base and lets ship 8 through; a second check that read its own
// output (WRT for the granted drag) would have let ship 7 through as plain
// travel instead, so the stale-file sequences end otherwise than the record.
TEST(PhaseRunAgain, TheFixtureDragsOneShipAndLetsOneThrough) {
  std::string dir = MakeTempDir();
  WriteMatch(dir, ThreeRequestsMatch());
  ASSERT_EQ(RunOnce(dir, "/b"), 0);
  Bytes status = ReadBytes(dir + "Riftlane.Sta");
  EXPECT_EQ(StatusPair(status, 7).first, 66);
  EXPECT_EQ(StatusPair(status, 8).first, 84);
  EXPECT_EQ(GetShip(ReadBytes(dir + "Ship.Hst"), 9).fc, "WTN");
  ASSERT_TRUE(MoveShipsLikeHost(dir));
  ASSERT_EQ(RunOnce(dir, "/a"), 0);
  Bytes hst = ReadBytes(dir + "Ship.Hst");
  EXPECT_EQ(GetShip(hst, 7).x, 905);
  EXPECT_EQ(GetShip(hst, 7).y, 900);
  EXPECT_EQ(GetShip(hst, 8).x, 1500);
  RemoveTree(dir);

  MatchSnapshot recorded =
      RunSequence(ThreeRequestsMatch(), {Phase("/b"), ShipMoved(20), Phase("/b")});
  MatchSnapshot twice = RunSequence(ThreeRequestsMatch(), {Phase("/b"), Phase("/b")});
  MatchSnapshot stale = RunSequence(ThreeRequestsMatch(),
                                    {Phase("/b"), ShipMoved(20), CheckRecordErased(), Phase("/b")});
  EXPECT_EQ(StatusPair(twice.files["Riftlane.Sta"], 7).first, 66);
  EXPECT_NE(StatusPair(stale.files["Riftlane.Sta"], 7).first, 66);
  EXPECT_EQ(StatusPair(recorded.files["Riftlane.Sta"], 7),
            StatusPair(stale.files["Riftlane.Sta"], 7));
}

// /b and /a in one call leave the record that /b and then /a leave: the
// drag's entries added to this run's own check. Only the sum of Ship.Hst
// after /b is not in it (the step seals the record's last stage alone).
TEST(PhaseRunAgain, CheckAndDragInOneCallLeaveTheRecordOfTwoCalls) {
  MatchSnapshot one = RunSequence(ThreeRequestsMatch(), {Phase("/ba")});
  MatchSnapshot two = RunSequence(ThreeRequestsMatch(), {Phase("/b"), Phase("/a")});
  CheckRecord in_one, in_two;
  const Bytes &a = one.files["Riftlane.Chk"], &b = two.files["Riftlane.Chk"];
  ASSERT_TRUE(DecodeCheckRecord(a.data(), a.size(), in_one));
  ASSERT_TRUE(DecodeCheckRecord(b.data(), b.size(), in_two));
  EXPECT_EQ(in_one.stage, kCheckStageDragged);
  EXPECT_EQ(in_one.ships_checked, 0u);
  in_one.ships_checked = in_two.ships_checked;
  EXPECT_EQ(EncodeCheckRecord(in_one), b);
  ASSERT_EQ(in_two.drags.size(), 1u);
  EXPECT_EQ(in_two.drags[0].ship, 7);
  EXPECT_EQ(in_two.entries.size(), 3u);
}

// The /a write-back failing on the ships (a full disk, a device error):
// the run ends with the file's code, and /a run again drags the ship and
// counts each report once, as one clean /a.
TEST(PhaseRunAgain, AFailedDragWriteBackIsCompletedByTheNextDrag) {
  struct Case {
    FileOpKind kind;
    const char* file;
    int code;
  } cases[] = {
      {FOP_WRITE, "Ship.Hst", 12},     {FOP_SYNC, "Ship.Hst", 12}, {FOP_CLOSE, "Ship.Hst", 13},
      {FOP_WRITE, "MessPnt.Ext", 32},  {FOP_SYNC, "Mess.Ext", 37}, {FOP_ERASE, "Riftlane.Jnl", 63},
      {FOP_WRITE, "Riftlane.Jnw", 62},
  };
  MatchSnapshot clean = RunSequence(AfterMovementMatch(), {Phase("/a")});
  ASSERT_EQ(GetShip(clean.files["Ship.Hst"], 7).x, 905);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(FileOpKindName(c.kind)) + " " + c.file);
    std::string dir = MakeTempDir();
    WriteMatch(dir, AfterMovementMatch());
    FileFaultPlan record;
    record.record = true;
    std::string probe = MakeTempDir();
    WriteMatch(probe, AfterMovementMatch());
    ASSERT_EQ(RunOnce(probe, "/a", &record), 0);
    RemoveTree(probe);
    FileFaultPlan plan;
    plan.fail_at = LastOpNumber(record.ops, c.kind, c.file);
    ASSERT_NE(plan.fail_at, 0u);
    EXPECT_EQ(RunOnce(dir, "/a", &plan), c.code);
    RunResult again = RunInProcess({"/a", dir});
    EXPECT_EQ(again.exit_code, 0);
    MatchSnapshot got = TakeMatchSnapshot(dir);
    EXPECT_EQ(SnapshotDiff(clean, got), "");
    EXPECT_EQ(GetShip(got.files["Ship.Hst"], 7).x, 905);
    EXPECT_EQ(Le16(got.files["MessPnt.Ext"], 0), Le16(clean.files["MessPnt.Ext"], 0));
    RemoveTree(dir);
  }
}

// A lock refused for another reason than another run (no lock daemon on a
// network file system) ends the run with 61 before anything is touched:
// not even the log is opened.
TEST(PhaseRunAgain, ARefusedLockEndsTheRunBeforeAnythingIsTouched) {
  for (const PhaseOnMatch& phase : kPhasesOnMatches) {
    SCOPED_TRACE(phase.option);
    std::string dir = MakeTempDir();
    WriteMatch(dir, phase.match());
    std::vector<std::string> before = DirEntries(dir);
    std::map<std::string, Bytes> files;
    for (const std::string& name : before) files[name] = ReadBytes(dir + name);
    FileFaultPlan plan;
    plan.record = true;
    plan.fail_at = 1;
    RunResult r = RunInProcess({phase.option, dir}, plan);
    EXPECT_EQ(r.exit_code, 61);
    ASSERT_FALSE(plan.ops.empty());
    EXPECT_EQ(plan.ops[0].kind, FOP_LOCK);
    for (const FileOpRecord& op : plan.ops) {
      bool writes = op.kind == FOP_OPEN || op.kind == FOP_CREATE || op.kind == FOP_WRITE ||
                    op.kind == FOP_ERASE || op.kind == FOP_RENAME;
      EXPECT_FALSE(writes) << FileOpKindName(op.kind) << " " << op.name;
    }
    bool shown = false;
    for (const std::string& line : r.screen)
      shown = shown || line == "Error locking the match directory.";
    EXPECT_TRUE(shown);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].rfind("riftlane: error 61: ", 0), 0u) << r.errors[0];
    EXPECT_EQ(DirEntries(dir), before);
    for (const auto& [name, bytes] : files) EXPECT_EQ(ReadBytes(dir + name), bytes) << name;
    RemoveTree(dir);
  }
}
