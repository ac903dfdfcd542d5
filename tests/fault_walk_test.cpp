// The fault walk: each run is performed once to list the calls it makes to
// the system through the file table (the taking of its lock among them),
// then once more for every call N with call N failing, on a fresh copy of
// the match. Every such run must end with the code of that call on that
// file and show its message. A run that fails before its journal is
// on the disk leaves the game files as they were; one that fails later
// leaves its journal, and the same phase run again ends the turn as one
// clean run would, whatever the failure was. A failure before any byte of a
// game file was written takes the journal back: the run changed nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/run.h"
#include "data/check_record.h"
#include "data/commit.h"
#include "data/layouts.h"
#include "data/run_error.h"
#include "platform/files.h"
#include "support/error_texts.h"
#include "support/fault_plan.h"
#include "support/fault_table.h"
#include "support/in_process_match.h"
#include "support/match_builder.h"
#include "support/match_snapshot.h"
#include "support/test_console.h"
#include "support/walk_matches.h"

namespace {

struct Walk {
  std::string name;
  std::vector<std::string> options;  // the match directory is appended
  MatchFiles match;
};

// What a run leaves in the files the walk watches.
struct Snapshot {
  Bytes ship_hst;
  std::optional<Bytes> status;
  std::optional<Bytes> messpnt;  // the whole index
  Bytes messpnt_counted;         // the count and the counted records
  Bytes mess_counted;            // the bytes up to the end of the last counted message
  std::optional<Bytes> wormhole_txt;
  std::string journal;         // what it holds for the next run (JournalSummary)
  bool journal_aside = false;  // a new journal not yet in place (Riftlane.Jnw)
};

struct Outcome {
  int code = -1;
  std::vector<std::string> screen;
  std::vector<std::string> errors;  // standard error
  std::vector<FileOpRecord> ops;
  Snapshot files;
  // The same phase run again without a fault, when asked for.
  int rerun_code = -1;
  std::vector<std::string> rerun_screen;
  Snapshot rerun_files;
};

Snapshot TakeSnapshot(const std::string& dir) {
  Snapshot s;
  s.ship_hst = ReadBytes(dir + "Ship.Hst");
  if (FileExists(dir + "Riftlane.Sta")) s.status = ReadBytes(dir + "Riftlane.Sta");
  if (FileExists(dir + "MessPnt.Ext")) s.messpnt = ReadBytes(dir + "MessPnt.Ext");
  if (FileExists(dir + "Wormhole.Txt")) s.wormhole_txt = ReadBytes(dir + "Wormhole.Txt");
  s.journal = JournalSummary(dir);
  s.journal_aside = FileExists(dir + "Riftlane.Jnw");
  Bytes index = ReadBytes(dir + "MessPnt.Ext");
  Bytes text = ReadBytes(dir + "Mess.Ext");
  if (FileExists(dir + "MessPnt.Ext") && index.size() < 2) s.messpnt_counted = index;
  if (index.size() >= 2) {
    uint32_t count = static_cast<uint16_t>(Le16(index, 0));
    size_t end = 2 + 8 * static_cast<size_t>(count);
    s.messpnt_counted.assign(index.begin(), index.begin() + std::min(end, index.size()));
    if (count > 0 && end <= index.size()) {
      size_t at = end - 8;
      uint32_t position = static_cast<uint32_t>(index[at + 2]) | (index[at + 3] << 8) |
                          (index[at + 4] << 16) | (static_cast<uint32_t>(index[at + 5]) << 24);
      uint16_t length = static_cast<uint16_t>(Le16(index, at + 6));
      size_t text_end = std::min<size_t>(position - 1 + length, text.size());
      s.mess_counted.assign(text.begin(), text.begin() + text_end);
    }
  }
  return s;
}

Outcome RunWalk(const Walk& walk, uint32_t fail_at, const std::vector<uint32_t>& fail_also = {},
                uint32_t short_write_bytes = 0, bool rerun = false) {
  std::string dir = MakeTempDir();
  WriteMatch(dir, walk.match);
  std::vector<std::string> params = walk.options;
  params.push_back(dir);
  FileFaultPlan plan;
  plan.record = true;
  plan.fail_at = fail_at;
  plan.fail_also = fail_also;
  plan.short_write_bytes = short_write_bytes;
  // The run's state goes away with the run, letting go of what an aborted
  // run left open, as the end of the program does.
  RunResult r = RunInProcess(params, plan);
  Outcome out;
  out.code = r.exit_code;
  out.screen = r.screen;
  out.errors = r.errors;
  out.ops = plan.ops;
  out.files = TakeSnapshot(dir);
  if (rerun) {
    RunResult again = RunInProcess(params);
    out.rerun_code = again.exit_code;
    out.rerun_screen = again.screen;
    out.rerun_files = TakeSnapshot(dir);
  }
  RemoveTree(dir);
  return out;
}

Snapshot StartSnapshot(const Walk& walk) {
  std::string dir = MakeTempDir();
  WriteMatch(dir, walk.match);
  Snapshot s = TakeSnapshot(dir);
  RemoveTree(dir);
  return s;
}

FilesAtStart StartFiles(const Walk& walk) {
  FilesAtStart start;
  start.status = walk.match.status.has_value();
  start.messpnt = walk.match.messpnt.has_value();
  start.mess = walk.match.mess.has_value();
  start.wormhole_txt = walk.match.wormhole_txt.has_value();
  start.check_record = walk.match.check_record.has_value();
  for (const auto& [player, bytes] : walk.match.turn_files) start.turn_files.push_back(player);
  return start;
}

// The files after a run whose operation failed (0-based in the fault-free
// list) ended with code: as after the clean run when the run went on (code
// 0), as at the start when it failed before its journal was on the disk;
// nothing is expected of a run that failed while making its changes (its
// journal is there, and the next run completes them).
std::optional<Snapshot> ExpectedFiles(const std::vector<FileOpRecord>& ops, size_t failed, int code,
                                      const Snapshot& start, const Snapshot& end) {
  if (code == 0) {
    Snapshot s = end;
    // The removal of spent states is not tested: they stay.
    if (ops[failed].kind == FOP_ERASE && ops[failed].name == "Riftlane.Sta")
      s.status = start.status;
    return s;
  }
  JournalSpan journal = JournalSpanOf(ops);
  long at = static_cast<long>(failed);
  if (journal.done < 0 || at <= journal.done || FailsBeforeAnyChange(ops, at)) return start;
  if (at > journal.ended) return end;  // the changes are made and the journal ended
  return std::nullopt;
}

// Whether the same phase is run again after a failure: not when the run had
// made its changes and ended its journal (what failed then was the ending,
// and a turn's phases run once).
bool RerunAfter(const std::vector<FileOpRecord>& ops, size_t failed, int code) {
  JournalSpan journal = JournalSpanOf(ops);
  return code != 0 && (journal.ended < 0 || static_cast<long>(failed) <= journal.ended);
}

// No file the run created and did not finish is left behind without the
// journal that completes it: a status file is whole, an index holds the
// records its count word counts, and a wormhole list is the old one or the
// new one written out whole; and no journal is left aside.
std::string CheckNoHalfMadeFiles(const Snapshot& got, const Snapshot& start, const Snapshot& end) {
  std::string problem;
  if (got.journal_aside) problem += " a journal left aside;";
  if (JournalHoldsChanges(got.journal)) return problem;
  if (got.status && got.status->size() != kStatusFileSize)
    problem += " Riftlane.Sta of " + std::to_string(got.status->size()) + " bytes left;";
  if (got.messpnt) {
    size_t need = got.messpnt->size() < 2
                      ? 2
                      : 2 + 8 * static_cast<size_t>(static_cast<uint16_t>(Le16(*got.messpnt, 0)));
    if (got.messpnt->size() < need)
      problem += " MessPnt.Ext of " + std::to_string(got.messpnt->size()) + " bytes left, " +
                 std::to_string(need) + " counted;";
  }
  if (got.wormhole_txt && got.wormhole_txt != start.wormhole_txt &&
      got.wormhole_txt != end.wormhole_txt)
    problem += " a half written Wormhole.Txt left;";
  return problem;
}

std::string CompareFiles(const Snapshot& want, const Snapshot& got) {
  std::string diff;
  if (want.ship_hst != got.ship_hst) {
    size_t k = 0;
    while (k < want.ship_hst.size() && k < got.ship_hst.size() &&
           want.ship_hst[k] == got.ship_hst[k])
      k++;
    diff += " Ship.Hst differs at byte " + std::to_string(k) + ";";
  }
  if (want.status != got.status)
    diff += " Riftlane.Sta " +
            std::string(got.status ? std::to_string(got.status->size()) + " bytes" : "absent") +
            ", wanted " +
            (want.status ? std::to_string(want.status->size()) + " bytes" : "absent") + ";";
  if (want.messpnt_counted != got.messpnt_counted) diff += " MessPnt.Ext counted part differs;";
  if (want.wormhole_txt != got.wormhole_txt)
    diff += std::string(" Wormhole.Txt ") + (got.wormhole_txt ? "present" : "absent") +
            ", wanted " +
            (want.wormhole_txt ? (want.wormhole_txt == got.wormhole_txt ? "" : "other bytes")
                               : "absent") +
            ";";
  if (want.mess_counted != got.mess_counted) diff += " Mess.Ext counted part differs;";
  if (want.journal != got.journal)
    diff += " Riftlane.Jnl " + got.journal + ", wanted " + want.journal + ";";
  return diff;
}

std::string ExpectedMessage(int code, const std::string& file) { return ErrorText(code, file); }

// The line on standard error that names the code.
bool ErrorLineFor(const std::vector<std::string>& errors, int code) {
  std::string prefix = "riftlane: error " + std::to_string(code) + ": ";
  for (const std::string& line : errors)
    if (line.compare(0, prefix.size(), prefix) == 0) return true;
  return false;
}

// The screen line index of an error message after its empty line, from "from" on; -1 if absent.
long MessageLine(const std::vector<std::string>& screen, const std::string& message,
                 long from = 1) {
  for (long i = from < 1 ? 1 : from; i < static_cast<long>(screen.size()); i++)
    if (screen[i] == message && screen[i - 1].empty()) return i;
  return -1;
}

bool Aborted(const std::vector<std::string>& screen) {
  for (const std::string& line : screen)
    if (line == "*** Program aborted! ***") return true;
  return false;
}

std::string CheckScreen(const Outcome& out, int code, const std::string& file) {
  if (code == 0) {
    if (Aborted(out.screen)) return " the run was aborted;";
    return out.errors.empty() ? "" : " a line on standard error;";
  }
  if (MessageLine(out.screen, ExpectedMessage(code, file)) < 0) return " message not shown;";
  if (!Aborted(out.screen)) return " no abort line;";
  if (out.errors.size() != 1 || !ErrorLineFor(out.errors, code))
    return " no error line on standard error;";
  return "";
}

// After a reported failure only the journal that changed nothing is erased
// (and its folder forced), and Abort writes its lines to the log and closes
// files; no other call of the run follows, but the look whether a file that
// failed to open is there. A failed positioning is reported by the next
// read or write on its file.
std::string CheckNothingAfter(const Outcome& out, uint32_t n,
                              const std::vector<std::string>& half_made) {
  size_t from = n;
  if (n >= 1 && n <= out.ops.size() && out.ops[n - 1].kind == FOP_SEEK) {
    const std::string& file = out.ops[n - 1].name;
    while (from < out.ops.size() &&
           !(out.ops[from].name == file &&
             (out.ops[from].kind == FOP_READ || out.ops[from].kind == FOP_WRITE)))
      from++;
    from++;
  }
  for (size_t i = from; i < out.ops.size(); i++) {
    const FileOpRecord& op = out.ops[i];
    bool closing = op.kind == FOP_CLOSE;
    bool log_line = op.kind == FOP_WRITE && op.name == "Riftlane.Log";
    bool telling_missing = i == n && n >= 1 && op.kind == FOP_EXISTS &&
                           out.ops[n - 1].kind == FOP_OPEN && op.name == out.ops[n - 1].name;
    bool erasing_half_made =
        (op.kind == FOP_ERASE || op.kind == FOP_SYNC_FOLDER) &&
        std::find(half_made.begin(), half_made.end(), op.name) != half_made.end();
    if (!closing && !log_line && !telling_missing && !erasing_half_made)
      return std::string(" ") + FileOpKindName(op.kind) + " " + op.name + " after the failure;";
  }
  return "";
}

// The same phase run again after a failure ends as the clean run did; it
// tells of the run it completed exactly when that run had left a journal
// with changes still to make.
std::string CheckRerun(const Outcome& out, bool journal_left, const Snapshot& clean) {
  std::string problem;
  if (out.rerun_code != 0) problem += " the next run ended with " + std::to_string(out.rerun_code);
  bool told = std::find(out.rerun_screen.begin(), out.rerun_screen.end(), kCompletedRunLine) !=
              out.rerun_screen.end();
  if (told != journal_left)
    problem += journal_left ? " the next run did not complete the journal;"
                            : " the next run completed a journal of a failed run;";
  std::string diff = CompareFiles(clean, out.rerun_files);
  if (!diff.empty()) problem += " after the next run:" + diff;
  return problem;
}

struct Row {
  uint32_t n;
  std::string op, file;
  int expected, got;
  std::string problem;
};

// One line per run of equal rows.
void PrintTable(const std::string& walk, const std::vector<Row>& rows) {
  std::printf("Fault walk %s: %zu operations\n", walk.c_str(), rows.size());
  std::printf("%-11s %-16s %-13s %8s %4s\n", "N", "operation", "file", "expected", "got");
  for (size_t i = 0; i < rows.size();) {
    size_t j = i;
    while (j + 1 < rows.size() && rows[j + 1].op == rows[i].op &&
           rows[j + 1].file == rows[i].file && rows[j + 1].expected == rows[i].expected &&
           rows[j + 1].got == rows[i].got && rows[j + 1].problem.empty() && rows[i].problem.empty())
      j++;
    std::string n = std::to_string(rows[i].n);
    if (j > i) n += "-" + std::to_string(rows[j].n);
    std::printf("%-11s %-16s %-13s %8d %4d%s%s\n", n.c_str(), rows[i].op.c_str(),
                rows[i].file.c_str(), rows[i].expected, rows[i].got,
                rows[i].problem.empty() ? "" : "  MISMATCH:", rows[i].problem.c_str());
    i = j + 1;
  }
}

void WalkEveryOperation(const Walk& walk) {
  Outcome clean = RunWalk(walk, 0);
  ASSERT_EQ(clean.code, 0) << walk.name << " does not run cleanly";
  ASSERT_FALSE(clean.ops.empty());
  Snapshot start = StartSnapshot(walk);
  FilesAtStart at_start = StartFiles(walk);
  std::vector<Row> rows;
  int mismatches = 0;
  for (size_t i = 0; i < clean.ops.size(); i++) {
    const FileOpRecord& op = clean.ops[i];
    int expected = FaultCode(clean.ops, i, at_start);
    // A failed run is followed by the same phase again; a run that went on
    // ended the phase.
    bool rerun = RerunAfter(clean.ops, i, expected);
    Outcome out = RunWalk(walk, static_cast<uint32_t>(i + 1), {}, 0, rerun);
    Row row{static_cast<uint32_t>(i + 1), FileOpKindName(op.kind), op.name, expected, out.code, ""};
    if (expected < 0) row.problem += " no row in the table;";
    if (out.code != expected) row.problem += " exit code;";
    if (expected >= 0) {
      row.problem += CheckScreen(out, expected, op.name);
      if (expected != 0) row.problem += CheckNothingAfter(out, row.n, HalfMadeBy(clean.ops, i));
      std::optional<Snapshot> want = ExpectedFiles(clean.ops, i, expected, start, clean.files);
      if (want) row.problem += CompareFiles(*want, out.files);
      if (!want && out.files.journal == "absent")
        row.problem += " no journal left for the next run;";
      row.problem += CheckNoHalfMadeFiles(out.files, start, clean.files);
      if (rerun)
        row.problem += CheckRerun(out, JournalHoldsChanges(out.files.journal), clean.files);
    }
    if (!row.problem.empty()) mismatches++;
    rows.push_back(row);
  }
  PrintTable(walk.name, rows);
  EXPECT_EQ(mismatches, 0) << "see the MISMATCH rows of the table above";
}

Walk SelectionWalk() { return {"/s", {"/s"}, SelectionMatch()}; }
Walk BeforeMovementWalk() { return {"/b", {"/b"}, BeforeMovementMatch()}; }
Walk AfterMovementWalk() { return {"/a", {"/a"}, AfterMovementMatch()}; }
Walk AllPhasesWalk() { return {"/sba", {"/sba"}, AllPhasesMatch()}; }
Walk DeleteLogWalk() { return {"/bd", {"/bd"}, BeforeMovementMatch()}; }
// The next turn's /s over the check's record of the last turn, which it erases.
Walk SelectionOverARecordWalk() {
  MatchFiles m = SelectionMatch();
  CheckRecord record;
  record.entries.resize(1);
  record.entries[0].ship = 7;
  m.check_record = EncodeCheckRecord(record);
  return {"/s over a record", {"/s"}, m};
}

}  // namespace

// The fixtures do what the walk relies on: each run changes the watched files.
TEST(FaultWalk, TheMatchesExerciseEveryFile) {
  Outcome b = RunWalk(BeforeMovementWalk(), 0);
  ASSERT_EQ(b.code, 0);
  ASSERT_TRUE(b.files.status.has_value());
  EXPECT_EQ(StatusPair(*b.files.status, 7), (std::pair<int16_t, int16_t>(66, 1)));
  EXPECT_EQ(GetShip(b.files.ship_hst, 8).fc, "WTN");
  Outcome a = RunWalk(AfterMovementWalk(), 0);
  ASSERT_EQ(a.code, 0);
  EXPECT_FALSE(a.files.status.has_value());
  EXPECT_EQ(GetShip(a.files.ship_hst, 7).x, 905);
  EXPECT_EQ(Le16(a.files.messpnt_counted, 0), 4);  // races 2 and 3 added
  Outcome all = RunWalk(AllPhasesWalk(), 0);
  ASSERT_EQ(all.code, 0);
  EXPECT_EQ(GetShip(all.files.ship_hst, 9).x, 510);
  EXPECT_EQ(Le16(all.files.messpnt_counted, 0), 2);
  Outcome s = RunWalk(SelectionWalk(), 0);
  ASSERT_EQ(s.code, 0);
  int opened = 0;
  for (const FileOpRecord& op : s.ops)
    if (op.kind == FOP_READ && IsTurnFileName(op.name)) opened++;
  EXPECT_EQ(opened, 2);
}

// The order of a run's changes, which the walk's expectations follow from:
// everything is read first (but the bytes between ranges written as one
// span); the journal reaches the disk before the first change; each changed
// file is on the disk before it is closed, the folder after the entries
// changed; the journal is ended after every change; the log is closed last.
// Ships come last among the game files.
TEST(FaultWalk, ChangeOrder) {
  auto last = [](const std::vector<FileOpRecord>& ops, FileOpKind kind, const std::string& file) {
    long at = -1;
    for (size_t i = 0; i < ops.size(); i++)
      if (ops[i].kind == kind && ops[i].name == file) at = static_cast<long>(i);
    return at;
  };
  auto first = [](const std::vector<FileOpRecord>& ops, FileOpKind kind, const std::string& file) {
    for (size_t i = 0; i < ops.size(); i++)
      if (ops[i].kind == kind && ops[i].name == file) return static_cast<long>(i);
    return -1L;
  };
  struct Case {
    Walk (*walk)();
    std::vector<std::string> changed;  // in the order they are changed
  } cases[] = {
      {SelectionWalk, {"Wormhole.Txt"}},
      {BeforeMovementWalk, {"Riftlane.Sta", "Ship.Hst"}},
      {AfterMovementWalk, {"Mess.Ext", "MessPnt.Ext", "Riftlane.Sta", "Ship.Hst"}},
  };
  for (const Case& c : cases) {
    Walk walk = c.walk();
    SCOPED_TRACE(walk.name);
    Outcome out = RunWalk(walk, 0);
    ASSERT_EQ(out.code, 0);
    const std::vector<FileOpRecord>& ops = out.ops;
    JournalSpan journal = JournalSpanOf(ops);
    ASSERT_GE(journal.create, 0);
    EXPECT_LT(journal.create, first(ops, FOP_SYNC, "Riftlane.Jnw"));
    EXPECT_LT(first(ops, FOP_SYNC, "Riftlane.Jnw"), journal.renamed);
    EXPECT_LT(journal.renamed, journal.done);
    long before = journal.done;
    for (const std::string& file : c.changed) {
      SCOPED_TRACE(file);
      long change = std::max(first(ops, FOP_CREATE, file), first(ops, FOP_WRITE, file));
      if (file == "Riftlane.Sta" && walk.name == "/a") change = first(ops, FOP_ERASE, file);
      // After the journal a file is read only where its ranges are written
      // as one span: the read is followed by the write.
      for (long i = journal.create; i < static_cast<long>(ops.size()); i++) {
        if (ops[i].kind != FOP_READ || ops[i].name != file) continue;
        long next = NeighbourOnFile(ops, static_cast<size_t>(i), 1);
        ASSERT_GE(next, 0);
        EXPECT_EQ(ops[next].kind, FOP_SEEK);
        long after = NeighbourOnFile(ops, static_cast<size_t>(next), 1);
        ASSERT_GE(after, 0);
        EXPECT_EQ(ops[after].kind, FOP_WRITE);
      }
      EXPECT_LT(before, change);
      if (file != "Riftlane.Sta" || walk.name != "/a") {
        long synced = last(ops, FOP_SYNC, file);
        EXPECT_LT(last(ops, FOP_WRITE, file), synced);
        EXPECT_LT(synced, last(ops, FOP_CLOSE, file));
        before = last(ops, FOP_CLOSE, file);
      } else {
        before = change;
      }
    }
    long folder = -1;
    for (size_t i = journal.done + 1; i < ops.size(); i++)
      if (ops[i].kind == FOP_SYNC_FOLDER && ops[i].name != "Riftlane.Jnl")
        folder = static_cast<long>(i);
    EXPECT_GT(folder, before);  // each of the runs creates or erases a file
    EXPECT_LT(folder, journal.ended);
    EXPECT_EQ(last(ops, FOP_CLOSE, "Riftlane.Log"), static_cast<long>(ops.size()) - 1);
  }
}

// A refused open of a status or message file that is not there is a missing
// file: it is created and the run goes on. Only a file that exists and will
// not open ends the run (29, 34, 39), so that it is never emptied.
TEST(FaultWalk, RefusedOpenOfAMissingFileCreatesIt) {
  struct Case {
    Walk (*walk)();
    const char* file;
    int code;
  } cases[] = {
      {BeforeMovementWalk, "Riftlane.Sta", 0}, {AllPhasesWalk, "MessPnt.Ext", 0},
      {AllPhasesWalk, "Mess.Ext", 0},          {AfterMovementWalk, "Riftlane.Sta", 29},
      {AfterMovementWalk, "MessPnt.Ext", 34},  {AfterMovementWalk, "Mess.Ext", 39},
  };
  for (const Case& c : cases) {
    Walk walk = c.walk();
    SCOPED_TRACE(walk.name + " " + c.file);
    Outcome clean = RunWalk(walk, 0);
    uint32_t open = 0;
    for (size_t i = 0; i < clean.ops.size() && open == 0; i++)
      if (clean.ops[i].kind == FOP_OPEN && clean.ops[i].name == c.file)
        open = static_cast<uint32_t>(i + 1);
    ASSERT_NE(open, 0u);
    Outcome refused = RunWalk(walk, open);
    EXPECT_EQ(refused.code, c.code);
    bool created = false;
    for (size_t i = open; i < refused.ops.size(); i++)
      created = created || (refused.ops[i].kind == FOP_CREATE && refused.ops[i].name == c.file);
    EXPECT_EQ(created, c.code == 0);
    if (c.code == 0) {
      EXPECT_EQ(CompareFiles(clean.files, refused.files), "");
    }
  }
}

TEST(FaultWalk, Selection) { WalkEveryOperation(SelectionWalk()); }
TEST(FaultWalk, BeforeMovement) { WalkEveryOperation(BeforeMovementWalk()); }
TEST(FaultWalk, AfterMovement) { WalkEveryOperation(AfterMovementWalk()); }
TEST(FaultWalk, AllPhases) { WalkEveryOperation(AllPhasesWalk()); }
TEST(FaultWalk, BeforeMovementWithOldLogErased) { WalkEveryOperation(DeleteLogWalk()); }
TEST(FaultWalk, SelectionOverLastTurnsRecord) { WalkEveryOperation(SelectionOverARecordWalk()); }

// A failure, and then a failing close inside Abort's close sequence: both
// messages are shown and the nested code ends the run, except while a
// failure of the log itself is reported.
TEST(FaultWalk, NestedCloseFailures) {
  struct Case {
    Walk (*walk)();
    // The first failure: the nth (1-based) operation of this kind on this
    // file at or after the first operation on after_file (nullptr: from the start).
    FileOpKind kind;
    const char* file;
    int nth;
    const char* after_file;
    const char* close_file;  // then its close in the close sequence fails
    int code;                // of the first failure
    int exit_code;
    bool nested_shown;
  } cases[] = {
      // A change that fails leaves only the log to close.
      {BeforeMovementWalk, FOP_WRITE, "Riftlane.Sta", 1, nullptr, "Riftlane.Log", 27, 14, true},
      {AfterMovementWalk, FOP_WRITE, "Mess.Ext", 1, nullptr, "Riftlane.Log", 37, 14, true},
      {AllPhasesWalk, FOP_WRITE, "Ship.Hst", 1, nullptr, "Riftlane.Log", 12, 14, true},
      // The log fails while the status file is open: its failed close is not reported.
      {AfterMovementWalk, FOP_WRITE, "Riftlane.Log", 2, "Riftlane.Sta", "Riftlane.Sta", 16, 16,
       false},
      {AfterMovementWalk, FOP_WRITE, "Riftlane.Log", 2, "Riftlane.Sta", "Riftlane.Log", 16, 16,
       false},
      {BeforeMovementWalk, FOP_OPEN, "Ship.Hst", 1, nullptr, "Riftlane.Log", 10, 14, true},
      {AfterMovementWalk, FOP_READ, "MessPnt.Ext", 1, nullptr, "Riftlane.Sta", 31, 28, true},
  };
  for (const Case& c : cases) {
    Walk walk = c.walk();
    SCOPED_TRACE(walk.name + ": code " + std::to_string(c.code) + ", then closing " + c.close_file);
    Outcome clean = RunWalk(walk, 0);
    ASSERT_EQ(clean.code, 0);
    size_t from = 0;
    if (c.after_file != nullptr)
      while (from < clean.ops.size() && clean.ops[from].name != c.after_file) from++;
    size_t first = 0;
    int seen = 0;
    for (size_t i = from; i < clean.ops.size() && first == 0; i++)
      if (clean.ops[i].kind == c.kind && clean.ops[i].name == c.file && ++seen == c.nth)
        first = i + 1;
    ASSERT_NE(first, 0u) << walk.name << " " << c.file;

    Outcome single = RunWalk(walk, static_cast<uint32_t>(first));
    ASSERT_EQ(single.code, c.code);
    size_t close = 0;
    for (size_t i = first; i < single.ops.size() && close == 0; i++) {
      FileOpKind k = single.ops[i].kind;
      if (k == FOP_CLOSE && single.ops[i].name == c.close_file) close = i + 1;
    }
    ASSERT_NE(close, 0u) << "the close sequence does not close " << c.close_file;

    Outcome twice = RunWalk(walk, static_cast<uint32_t>(first), {static_cast<uint32_t>(close)});
    EXPECT_EQ(twice.code, c.exit_code);
    long outer_line = MessageLine(twice.screen, ExpectedMessage(c.code, c.file));
    EXPECT_GE(outer_line, 0);
    long nested_line =
        c.exit_code == c.code ? -1 : MessageLine(twice.screen, ErrorText(c.exit_code));
    if (c.nested_shown) {
      EXPECT_GT(nested_line, outer_line);
      // The error line names the first failure, then the one that took over.
      ASSERT_EQ(twice.errors.size(), 1u);
      EXPECT_TRUE(ErrorLineFor(twice.errors, c.code)) << twice.errors[0];
      EXPECT_NE(twice.errors[0].find("; then error " + std::to_string(c.exit_code) + ": " +
                                     ErrorText(c.exit_code)),
                std::string::npos)
          << twice.errors[0];
    }
    // No message of a failed close, whatever its code, while the log's own failure is reported.
    if (!c.nested_shown) {
      for (const char* message :
           {"Error closing file 'Riftlane.Sta'.", "Error closing file 'Riftlane.Log'."})
        EXPECT_LT(MessageLine(twice.screen, message), 0) << message;
    }
    // The file whose close failed is not closed again.
    int closes = 0;
    for (size_t i = first; i < twice.ops.size(); i++) {
      FileOpKind k = twice.ops[i].kind;
      if (k == FOP_CLOSE && twice.ops[i].name == c.close_file) closes++;
    }
    EXPECT_EQ(closes, 1);
    // The files are as after the single failure: a close writes nothing.
    EXPECT_EQ(CompareFiles(single.files, twice.files), "");
  }
}

// A disk that fills part-way through the write that would make a created
// file whole: the file stays half made beside the journal, and the next run,
// finding the journal, makes it whole. One that fills while the journal is
// written aside changed nothing: the journal aside goes.
TEST(FaultWalk, AShortWriteIsMadeWholeByTheNextRun) {
  constexpr uint32_t kPassed = 700;  // bytes a refused write still passes on
  struct Case {
    Walk (*walk)();
    FileOpKind kind;  // the first operation of this kind on file after its creation fails
    const char* file;
    int code;
    bool journal_left;
  } cases[] = {
      {BeforeMovementWalk, FOP_WRITE, "Riftlane.Sta", 27, true},
      {AllPhasesWalk, FOP_WRITE, "MessPnt.Ext", 32, true},
      {SelectionWalk, FOP_WRITE, "Wormhole.Txt", 42, true},
      {SelectionWalk, FOP_CLOSE, "Wormhole.Txt", 43, true},
      {BeforeMovementWalk, FOP_WRITE, "Riftlane.Chk", 64, true},
      {BeforeMovementWalk, FOP_WRITE, "Riftlane.Jnw", 62, false},
  };
  for (const Case& c : cases) {
    Walk walk = c.walk();
    SCOPED_TRACE(walk.name + " " + FileOpKindName(c.kind) + " " + c.file);
    Outcome clean = RunWalk(walk, 0);
    ASSERT_EQ(clean.code, 0);
    uint32_t created = 0;
    uint32_t failing = 0;
    for (size_t i = 0; i < clean.ops.size() && failing == 0; i++) {
      if (clean.ops[i].name != c.file) continue;
      if (clean.ops[i].kind == FOP_CREATE) created = static_cast<uint32_t>(i + 1);
      if (created != 0 && clean.ops[i].kind == c.kind) failing = static_cast<uint32_t>(i + 1);
    }
    ASSERT_NE(failing, 0u);
    Outcome out = RunWalk(walk, failing, {}, kPassed, true);
    EXPECT_EQ(out.code, c.code);
    EXPECT_EQ(JournalHoldsChanges(out.files.journal), c.journal_left) << out.files.journal;
    EXPECT_EQ(CheckNoHalfMadeFiles(out.files, StartSnapshot(walk), clean.files), "");
    if (!c.journal_left) {
      EXPECT_EQ(CompareFiles(StartSnapshot(walk), out.files), "");
    }
    EXPECT_EQ(out.rerun_code, 0);
    EXPECT_EQ(CompareFiles(clean.files, out.rerun_files), "");
  }
}
