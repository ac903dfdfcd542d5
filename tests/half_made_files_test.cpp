// Files a failure leaves half made: a Riftlane.Sta or MessPnt.Ext that the run
// created and could not fill, and a Wormhole.Txt that the selection began
// anew and did not finish, stay as the failure left them beside the run's
// journal, and the next run, whatever its phase, makes them whole before it
// reads them; so do files the failure merely touched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/in_process_match.h"
#include "support/match_builder.h"
#include "support/match_snapshot.h"
#include "support/phase_run.h"
#include "support/walk_matches.h"

namespace {

// /s: two wanted wormholes, so the list has two lines.
MatchFiles TwoLineSelectionMatch() {
  MatchFiles m = NewMatch();
  m.wormhole_ori = std::vector<std::string>{WormholeLine(300, 300, 700, 700, 1, 0),
                                            WormholeLine(1300, 300, 1700, 700, 2, 0)};
  SetShip(m, 1, {.owner = 1, .fc = "WRT", .x = 290, .y = 300, .dx = 10});
  SetShip(m, 2, {.owner = 1, .fc = "WRT", .x = 1290, .y = 300, .dx = 10});
  return m;
}

// /b: ships 4 and 300 ask to travel where no wormhole is, so both pairs
// change, one in each half of the status file.
MatchFiles CheckMatch() {
  MatchFiles m = NewMatch();
  m.wormhole_txt = std::vector<std::string>{WormholeLine(100, 100, 300, 300, 0, 0)};
  SetShip(m, 4, {.owner = 1, .fc = "WRT", .x = 700, .y = 700});
  SetShip(m, 300, {.owner = 1, .fc = "WRT", .x = 700, .y = 700});
  return m;
}

// The operations of a fault-free run of option on a copy of the match.
std::vector<FileOpRecord> OpsOf(const MatchFiles& m, const std::string& option) {
  TempMatch dir(m);
  FileFaultPlan plan;
  plan.record = true;
  int code = RunInProcess({option, dir.path}, plan).exit_code;
  RemoveTestConsole();
  EXPECT_EQ(code, 0) << option;
  return plan.ops;
}

struct FailedRun {
  int code;
  std::vector<FileOpRecord> ops;
};

// Runs option on dir with operation fail_at refused, short_bytes of it still
// passed on.
FailedRun RunFailing(const std::string& dir, const std::string& option, uint32_t fail_at,
                     uint32_t short_bytes) {
  FileFaultPlan plan;
  plan.record = true;
  plan.fail_at = fail_at;
  plan.short_write_bytes = short_bytes;
  FailedRun run{RunInProcess({option, dir}, plan).exit_code, {}};
  RemoveTestConsole();
  run.ops = plan.ops;
  return run;
}

int RunClean(const std::string& dir, const std::string& option) {
  int code = RunInProcess({option, dir}).exit_code;
  RemoveTestConsole();
  return code;
}

struct HalfMadeCase {
  const char* name;
  MatchFiles match;
  const char* option;
  const char* file;  // the file created and left unfinished
  FileOpKind kind;   // the operation that fails
  int index;         // which of its kind on that file (0-based)
  uint32_t short_bytes;
  int code;
  const char* next_option;  // the run after the fault
  int next_code;
};

TEST(HalfMadeFiles, StayWithTheJournalAndTheNextRunMakesThemWhole) {
  MatchFiles stale_list = TwoLineSelectionMatch();
  stale_list.wormhole_txt = std::vector<std::string>{WormholeLine(900, 900, 950, 950, 9, 0)};
  const HalfMadeCase cases[] = {
      {"new status file, its write refused", CheckMatch(), "/b", "Riftlane.Sta", FOP_WRITE, 0, 0,
       27, "/b", 0},
      {"new status file, the disk full after 1000 bytes", CheckMatch(), "/b", "Riftlane.Sta",
       FOP_WRITE, 0, 1000, 27, "/b", 0},
      {"new index, its count write refused", MovedShipMatch(), "/a", "MessPnt.Ext", FOP_WRITE, 0, 0,
       32, "/a", 0},
      {"new index, one byte of its count written", MovedShipMatch(), "/a", "MessPnt.Ext", FOP_WRITE,
       0, 1, 32, "/a", 0},
      // Half a list would be checked by /b as if whole; the /b after the
      // failure first writes the list whole from the journal.
      {"new list, its write refused", TwoLineSelectionMatch(), "/s", "Wormhole.Txt", FOP_WRITE, 0,
       0, 42, "/b", 0},
      {"new list, the disk full inside its second line", TwoLineSelectionMatch(), "/s",
       "Wormhole.Txt", FOP_WRITE, 0, 40, 42, "/b", 0},
      {"new list, the disk full inside its first line", TwoLineSelectionMatch(), "/s",
       "Wormhole.Txt", FOP_WRITE, 0, 10, 42, "/b", 0},
      // Its first close is that of its reading for the journal.
      {"last turn's list written anew, its close refused", stale_list, "/s", "Wormhole.Txt",
       FOP_CLOSE, 1, 0, 43, "/b", 0},
  };
  for (const HalfMadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t fail_at = OpNumber(OpsOf(c.match, c.option), c.kind, c.file, c.index);
    ASSERT_NE(fail_at, 0u);
    TempMatch clean(c.match);
    ASSERT_EQ(RunClean(clean.path, c.option), 0);
    ASSERT_EQ(RunClean(clean.path, c.next_option), c.next_code);
    TempMatch dir(c.match);
    FailedRun run = RunFailing(dir.path, c.option, fail_at, c.short_bytes);
    EXPECT_EQ(run.code, c.code);
    EXPECT_TRUE(FileExists(dir.path + c.file));
    EXPECT_TRUE(JournalHoldsChanges(JournalSummary(dir.path)));
    EXPECT_EQ(OpNumber(run.ops, FOP_ERASE, c.file), 0u) << "nothing is erased for it";
    EXPECT_EQ(RunClean(dir.path, c.next_option), c.next_code);
    EXPECT_EQ(SnapshotDiff(TakeMatchSnapshot(clean.path), TakeMatchSnapshot(dir.path)), "");
  }
  // The runs after the faults left whole files.
  TempMatch dir(CheckMatch());
  uint32_t fail_at = OpNumber(OpsOf(CheckMatch(), "/b"), FOP_WRITE, "Riftlane.Sta");
  ASSERT_NE(fail_at, 0u);
  EXPECT_EQ(RunFailing(dir.path, "/b", fail_at, 1000).code, 27);
  ASSERT_EQ(RunClean(dir.path, "/b"), 0);
  EXPECT_EQ(ReadBytes(dir.path + "Riftlane.Sta"), BuildStatus({{4, {-1, 0}}, {300, {-1, 0}}}));
}

// A status pair file whose first 1000 bytes (pairs 1 to 250) come from one
// table and the rest from another.
Bytes SplitStatus(const Bytes& first, const Bytes& rest) {
  Bytes b = rest;
  std::copy(first.begin(), first.begin() + 1000, b.begin());
  return b;
}

TEST(HalfMadeFiles, FilesTheFailureOnlyTouchedStayAsItLeftThem) {
  {
    SCOPED_TRACE("an existing status file, its rewrite cut off after 1000 bytes");
    MatchFiles m = CheckMatch();
    m.status = BuildStatus({{4, {5, 6}}, {300, {7, 8}}});
    uint32_t fail_at = OpNumber(OpsOf(m, "/b"), FOP_WRITE, "Riftlane.Sta");
    ASSERT_NE(fail_at, 0u);
    TempMatch dir(m);
    EXPECT_EQ(RunFailing(dir.path, "/b", fail_at, 1000).code, 27);
    Bytes left = ReadBytes(dir.path + "Riftlane.Sta");
    // A miss keeps the ship's link.
    Bytes rewritten = BuildStatus({{4, {-1, 6}}, {300, {-1, 8}}});
    EXPECT_EQ(left, SplitStatus(rewritten, m.status.value()));
    EXPECT_EQ(StatusPair(left, 4), (std::pair<int16_t, int16_t>{-1, 6}));
    EXPECT_EQ(StatusPair(left, 300), (std::pair<int16_t, int16_t>{7, 8}));
    EXPECT_EQ(RunClean(dir.path, "/b"), 0);
    EXPECT_EQ(ReadBytes(dir.path + "Riftlane.Sta"), rewritten);
  }
  for (bool index_existed : {true, false}) {
    SCOPED_TRACE(index_existed ? "an existing index, its last write refused"
                               : "an index this run created, its write refused");
    MatchFiles m = MovedShipMatch();
    if (index_existed) {
      Bytes old_text = EncodeLines({"earlier"});
      m.messpnt = Bytes{1, 0, 1, 0, 1, 0, 0, 0, static_cast<uint8_t>(old_text.size()), 0};
      m.mess = old_text;
    }
    std::vector<FileOpRecord> ops = OpsOf(m, "/a");
    int writes = 0;
    for (const FileOpRecord& op : ops) writes += op.kind == FOP_WRITE && op.name == "MessPnt.Ext";
    uint32_t fail_at = OpNumber(ops, FOP_WRITE, "MessPnt.Ext", writes - 1);
    ASSERT_NE(fail_at, 0u);
    TempMatch clean(m);
    ASSERT_EQ(RunClean(clean.path, "/a"), 0);
    TempMatch dir(m);
    EXPECT_EQ(RunFailing(dir.path, "/a", fail_at, 0).code, 32);
    // The text is written; the index is not whole yet.
    EXPECT_EQ(ReadBytes(dir.path + "Mess.Ext"), ReadBytes(clean.path + "Mess.Ext"));
    EXPECT_NE(ReadBytes(dir.path + "MessPnt.Ext"), ReadBytes(clean.path + "MessPnt.Ext"));
    // The next /a completes it and ends: the record is counted once.
    EXPECT_EQ(RunClean(dir.path, "/a"), 0);
    EXPECT_EQ(SnapshotDiff(TakeMatchSnapshot(clean.path), TakeMatchSnapshot(dir.path)), "");
    EXPECT_EQ(Le16(ReadBytes(dir.path + "MessPnt.Ext"), 0), index_existed ? 2 : 1);
  }
}

}  // namespace
