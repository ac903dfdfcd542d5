// Files a failure leaves half made: a Riftlane.Sta or MessPnt.Ext that the run
// created and could not fill, and a Wormhole.Txt that the selection began
// anew and did not finish, are erased before the error report, so that the next
// run is not stopped by them; files the failure merely touched stay as it
// left them. Either way the run's journal stays, and the next run makes the
// changes whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/in_process_match.h"
#include "support/match_builder.h"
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

TEST(HalfMadeFiles, AreErasedBeforeTheReportAndTheNextRunIsNotStoppedByThem) {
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
      {"last turn's list written anew, its close refused", stale_list, "/s", "Wormhole.Txt",
       FOP_CLOSE, 0, 0, 43, "/b", 0},
  };
  for (const HalfMadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t fail_at = OpNumber(OpsOf(c.match, c.option), c.kind, c.file, c.index);
    ASSERT_NE(fail_at, 0u);
    TempMatch dir(c.match);
    FailedRun run = RunFailing(dir.path, c.option, fail_at, c.short_bytes);
    EXPECT_EQ(run.code, c.code);
    EXPECT_FALSE(FileExists(dir.path + c.file));
    // Erased by this run, after the failure.
    EXPECT_GT(OpNumber(run.ops, FOP_ERASE, c.file), fail_at);
    EXPECT_EQ(RunClean(dir.path, c.next_option), c.next_code);
    EXPECT_TRUE(FileExists(dir.path + c.file)) << "made whole by the next run";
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
  const Bytes message = EncodeLines(MovedMessage(3, "017"));
  for (bool index_existed : {true, false}) {
    SCOPED_TRACE(index_existed ? "an existing index, its closing count refused"
                               : "an index this run created, its closing count refused");
    MatchFiles m = MovedShipMatch();
    Bytes old_index = {0, 0}, old_text;
    if (index_existed) {
      old_text = EncodeLines({"earlier"});
      old_index = {1, 0, 1, 0, 1, 0, 0, 0, static_cast<uint8_t>(old_text.size()), 0};
      m.messpnt = old_index;
      m.mess = old_text;
    }
    std::vector<FileOpRecord> ops = OpsOf(m, "/a");
    int writes = 0;
    for (const FileOpRecord& op : ops) writes += op.kind == FOP_WRITE && op.name == "MessPnt.Ext";
    uint32_t fail_at = OpNumber(ops, FOP_WRITE, "MessPnt.Ext", writes - 1);
    ASSERT_NE(fail_at, 0u);
    TempMatch dir(m);
    EXPECT_EQ(RunFailing(dir.path, "/a", fail_at, 0).code, 32);
    // The new record follows the old ones; the count is still the old one.
    Bytes expected_index = old_index;
    size_t at = old_index.size();
    expected_index.resize(at + 8, 0);
    PutLe16(expected_index, at, 3);
    PutLe16(expected_index, at + 2, static_cast<int16_t>(old_text.size() + 1));  // high word 0
    PutLe16(expected_index, at + 6, static_cast<int16_t>(message.size()));
    // A new index is half made without its count: erased.
    if (index_existed) EXPECT_EQ(ReadBytes(dir.path + "MessPnt.Ext"), expected_index);
    else EXPECT_FALSE(FileExists(dir.path + "MessPnt.Ext"));
    Bytes expected_text = old_text;
    expected_text.insert(expected_text.end(), message.begin(), message.end());
    EXPECT_EQ(ReadBytes(dir.path + "Mess.Ext"), expected_text);
    // The next run counts the record, once.
    EXPECT_EQ(RunClean(dir.path, "/a"), 0);
    PutLe16(expected_index, 0, static_cast<int16_t>(Le16(old_index, 0) + 1));
    EXPECT_EQ(ReadBytes(dir.path + "MessPnt.Ext"), expected_index);
    EXPECT_EQ(ReadBytes(dir.path + "Mess.Ext"), expected_text);
  }
}

}  // namespace
