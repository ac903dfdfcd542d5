// A run cut off, and then something else first: the host's movement, the
// next turn, a journal from another match, a damaged one, one that holds a
// change no phase makes. The next run completes no change over files that
// changed since: it ends with 60 before anything is changed, every file as
// it was and the journal with them, and names each file with its state.
// Files only a disk's sectors tore (some pieces as before, some as after)
// are completed.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/journal.h"
#include "data/little_endian.h"
#include "host_movement.h"
#include "support/in_process_match.h"
#include "support/match_builder.h"
#include "support/phase_run.h"
#include "support/walk_matches.h"

namespace {

// Every file of the folder but the log, byte for byte, the journal too.
std::map<std::string, Bytes> Files(const std::string& dir) {
  std::map<std::string, Bytes> files;
  for (const std::string& name : DirEntries(dir))
    if (name != "Riftlane.Log") files[name] = ReadBytes(dir + name);
  return files;
}

std::vector<FileOpRecord> OpsOf(const MatchFiles& m, const std::string& option) {
  TempMatch dir(m);
  FileFaultPlan plan;
  plan.record = true;
  EXPECT_EQ(RunInProcess({option, dir.path}, plan).exit_code, 0) << option;
  RemoveTestConsole();
  return plan.ops;
}

bool IsGameFileName(const std::string& name) {
  return name == "Ship.Hst" || name == "Riftlane.Sta" || name == "MessPnt.Ext" ||
         name == "Mess.Ext" || name == "Wormhole.Txt" || name == "Riftlane.Chk";
}

// Runs option on dir with the operation found in a clean run refused:
// the first write of a game file (the journal stays, nothing written), or
// the journal's erasure at the end (63: every change made).
enum CutAt { AT_FIRST_WRITE, AT_JOURNAL_ERASE };
int RunCutOff(const std::string& dir, const MatchFiles& m, const std::string& option, CutAt at) {
  std::vector<FileOpRecord> ops = OpsOf(m, option);
  uint32_t fail_at = 0;
  bool in_place = false;
  for (size_t i = 0; i < ops.size() && fail_at == 0; i++) {
    if (ops[i].kind == FOP_RENAME && ops[i].name == "Riftlane.Jnl") in_place = true;
    bool first_write =
        at == AT_FIRST_WRITE && in_place && ops[i].kind == FOP_WRITE && IsGameFileName(ops[i].name);
    bool erase =
        at == AT_JOURNAL_ERASE && ops[i].kind == FOP_ERASE && ops[i].name == "Riftlane.Jnl";
    if (first_write || erase) fail_at = static_cast<uint32_t>(i + 1);
  }
  EXPECT_NE(fail_at, 0u);
  FileFaultPlan plan;
  plan.fail_at = fail_at;
  int code = RunInProcess({option, dir}, plan).exit_code;
  RemoveTestConsole();
  return code;
}

// Moves ship k by 7 in x, as a host writing Ship.Hst would.
void MoveShip(const std::string& dir, int k) {
  Bytes hst = ReadBytes(dir + "Ship.Hst");
  size_t at = ShipRecordOffset(k) + kShipOffX;
  PutLe16(hst, at, static_cast<int16_t>(Le16(hst, at) + 7));
  WriteBytes(dir + "Ship.Hst", hst);
}

// A journal whose one file step has a shape no phase writes, over the files
// of the match as they are (its sums those of the files).
Bytes ForeignJournal(const std::string& dir, const std::string& shape) {
  Bytes ships = ReadBytes(dir + "Ship.Hst");
  FileStep step;
  step.file = GF_SHIPS;
  step.before = {true, static_cast<uint32_t>(ships.size()), Crc32(ships.data(), ships.size())};
  step.after = step.before;
  if (shape == "the ship file emptied") {
    step.kind = kChangeCreate;
    step.old_file = ships;
    step.after = {true, 0, 0};
  } else if (shape == "the ship file erased") {
    step.kind = kChangeErase;
    step.after = {};
  } else if (shape == "64 bytes at 0 of the ship file") {
    JournalRange range;
    range.bytes.assign(64, 0x41);
    range.old_bytes.assign(ships.begin(), ships.begin() + 64);
    step.ranges.push_back(range);
  } else {  // a list written 4 GiB into Wormhole.Txt
    step.file = GF_SELECTED_LIST;
    step.kind = kChangeCreate;
    step.before = {};
    JournalRange range;
    range.offset = 4294967294u;
    range.bytes = {'\r', '\n'};
    step.ranges.push_back(range);
    step.after = {true, 0, 0};
  }
  Journal journal;
  journal.phases = kPhaseCheck;
  journal.files.push_back(step);
  return EncodeJournal(journal);
}

struct Case {
  const char* name;
  std::function<void(const std::string& dir)> arrange;  // the cut-off run and what came after
  std::string option;                                   // the next run
  std::vector<std::string> told;                        // in its standard-error line
};

}  // namespace

TEST(CutOffThenChanged, TheNextRunEndsWith60AndChangesNothing) {
  const Case cases[] = {
      {"the host's movement after a cut /b",
       [](const std::string& dir) {
         WriteMatch(dir, BeforeMovementMatch());
         EXPECT_EQ(RunCutOff(dir, BeforeMovementMatch(), "/b", AT_FIRST_WRITE), 27);
         ASSERT_TRUE(MoveShipsLikeHost(dir));
       },
       "/a",
       {"Riftlane.Sta part written", "Ship.Hst changed since", "Riftlane.Chk as before"}},
      {"one ship moved after a /b that ended 63",
       [](const std::string& dir) {
         WriteMatch(dir, BeforeMovementMatch());
         EXPECT_EQ(RunCutOff(dir, BeforeMovementMatch(), "/b", AT_JOURNAL_ERASE), 63);
         MoveShip(dir, 7);
       },
       "/a",
       {"Riftlane.Sta as after", "Ship.Hst changed since"}},
      {"the next turn's files after a /a that ended 63",
       [](const std::string& dir) {
         WriteMatch(dir, AfterMovementMatch());
         EXPECT_EQ(RunCutOff(dir, AfterMovementMatch(), "/a", AT_JOURNAL_ERASE), 63);
         ASSERT_TRUE(MoveShipsLikeHost(dir));
         MoveShip(dir, 7);
         Bytes text = ReadBytes(dir + "Mess.Ext");
         text.push_back(26);  // the host's own message text
         WriteBytes(dir + "Mess.Ext", text);
       },
       "/s",
       {"Mess.Ext changed since", "Riftlane.Sta as after", "Ship.Hst changed since"}},
      {"a journal from another match",
       [](const std::string& dir) {
         TempMatch other(AfterMovementMatch());
         EXPECT_EQ(RunCutOff(other.path, AfterMovementMatch(), "/a", AT_FIRST_WRITE), 37);
         WriteMatch(dir, BeforeMovementMatch());
         WriteBytes(dir + "Riftlane.Jnl", ReadBytes(other.path + "Riftlane.Jnl"));
       },
       "/b",
       {"Ship.Hst changed since"}},
      {"a damaged journal",
       [](const std::string& dir) {
         WriteMatch(dir, BeforeMovementMatch());
         EXPECT_EQ(RunCutOff(dir, BeforeMovementMatch(), "/b", AT_FIRST_WRITE), 27);
         Bytes journal = ReadBytes(dir + "Riftlane.Jnl");
         journal[journal.size() / 2] ^= 0x04;
         WriteBytes(dir + "Riftlane.Jnl", journal);
       },
       "/b",
       {"not whole: body check does not match"}},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  for (const char* shape : {"the ship file emptied", "the ship file erased",
                            "64 bytes at 0 of the ship file", "a list written 4 GiB in"}) {
    all.push_back({shape,
                   [shape](const std::string& dir) {
                     WriteMatch(dir, BeforeMovementMatch());
                     WriteBytes(dir + "Riftlane.Jnl", ForeignJournal(dir, shape));
                   },
                   "/b",
                   {}});
  }
  for (const Case& c : all) {
    SCOPED_TRACE(c.name);
    TempMatch match;
    c.arrange(match.path);
    ASSERT_TRUE(FileExists(match.path + "Riftlane.Jnl"));
    std::map<std::string, Bytes> before = Files(match.path);
    RunResult run = RunInProcess({c.option, match.path});
    RemoveTestConsole();
    EXPECT_EQ(run.exit_code, 60);
    EXPECT_EQ(Files(match.path), before) << "a file changed";
    ASSERT_EQ(run.errors.size(), 1u);
    const std::string& line = run.errors[0];
    EXPECT_EQ(line.rfind("riftlane: error 60: Error completing the run that was cut off "
                         "('Riftlane.Jnl'). (" +
                             match.path + "Riftlane.Jnl: ",
                         0),
              0u)
        << line;
    for (const std::string& words : c.told) EXPECT_NE(line.find(words), std::string::npos) << line;
  }
}

// A disk that wrote back some sectors of a cut-off run's writes and not
// others leaves each 512-byte piece as before or as after: the next run of
// the phase completes the journal and the files end as after one clean run.
TEST(CutOffThenChanged, TornPiecesAreCompleted) {
  for (uint32_t pattern : {0x1u, 0xAAAAAAAAu, 0x7FFFFFFEu}) {
    SCOPED_TRACE(pattern);
    TempMatch clean(AfterMovementMatch());
    ASSERT_EQ(RunInProcess({"/a", clean.path}).exit_code, 0);
    TempMatch match(AfterMovementMatch());
    EXPECT_EQ(RunCutOff(match.path, AfterMovementMatch(), "/a", AT_FIRST_WRITE), 37);
    // The ship file as such a disk would leave it.
    Bytes before = ReadBytes(match.path + "Ship.Hst");
    Bytes after = ReadBytes(clean.path + "Ship.Hst");
    Bytes torn = before;
    for (size_t at = 0, piece = 0; at < torn.size(); at += 512, piece++)
      if ((pattern >> (piece % 32)) & 1u)
        for (size_t k = at; k < at + 512 && k < torn.size(); k++) torn[k] = after[k];
    WriteBytes(match.path + "Ship.Hst", torn);
    RunResult run = RunInProcess({"/a", match.path});
    RemoveTestConsole();
    EXPECT_EQ(run.exit_code, 0) << (run.errors.empty() ? "" : run.errors[0]);
    std::map<std::string, Bytes> want = Files(clean.path), got = Files(match.path);
    EXPECT_EQ(got, want);
    EXPECT_EQ(CountLine(run.screen,
                        "The last run on this match was cut off; its changes are now "
                        "complete."),
              1);
  }
}

// A journal of an earlier version that kept only a check's memo: erased
// without a word, and the check decides as it would without it.
TEST(CutOffThenChanged, AnEarlierVersionsMemoIsErasedWithoutAWord) {
  TempMatch clean(BeforeMovementMatch());
  ASSERT_EQ(RunInProcess({"/b", clean.path}).exit_code, 0);
  TempMatch match(BeforeMovementMatch());
  Bytes memo(kJournalHeaderSize + 10 + 1508, 0);
  std::copy(std::begin(kEarlierJournalMagic), std::end(kEarlierJournalMagic), memo.begin());
  PutU16(memo.data() + kJournalOffState, kEarlierJournalMemoOnly);
  PutU32(memo.data() + kJournalOffHeaderCheck, Crc32(memo.data(), kJournalOffHeaderCheck));
  WriteBytes(match.path + "Riftlane.Jnl", memo);
  RunResult run = RunInProcess({"/b", match.path});
  RemoveTestConsole();
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.errors.empty());
  EXPECT_EQ(CountLine(run.screen,
                      "The last run on this match was cut off; its changes are now complete."),
            0);
  EXPECT_EQ(Files(match.path), Files(clean.path));
}

// A run of no phase that found nothing to complete says so on standard
// error, and how to ask for a phase; one that completed a run does not.
TEST(CutOffThenChanged, ARunOfNoPhaseSaysWhenItDidNothing) {
  const std::string said =
      "riftlane: nothing done: no phase letter given (/s, /b or /a) and no cut-off run to "
      "complete";
  TempMatch match(BeforeMovementMatch());
  RunResult idle = RunInProcess({match.path});
  RemoveTestConsole();
  EXPECT_EQ(idle.exit_code, 0);
  EXPECT_EQ(idle.errors, std::vector<std::string>{said});
  RunResult deleting = RunInProcess({"/d", match.path});
  RemoveTestConsole();
  EXPECT_EQ(deleting.exit_code, 0);
  EXPECT_TRUE(deleting.errors.empty());
  EXPECT_EQ(RunCutOff(match.path, BeforeMovementMatch(), "/b", AT_FIRST_WRITE), 27);
  RunResult completing = RunInProcess({match.path});
  RemoveTestConsole();
  EXPECT_EQ(completing.exit_code, 0);
  EXPECT_TRUE(completing.errors.empty());
  EXPECT_FALSE(FileExists(match.path + "Riftlane.Jnl"));
}
