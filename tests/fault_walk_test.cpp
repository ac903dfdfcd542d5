// The fault walk: each run is performed once to list its file operations,
// then once more for every operation N with operation N failing, on a fresh
// copy of the match. Every such run must end with the code of that operation
// on that file, show its message, and leave Ship.Hst, Riftlane.Sta and the
// counted part of the message files as a run that ends there leaves them:
// what was written before the failure stays written, nothing is written after.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/error_codes.h"
#include "app/run.h"
#include "platform/file_faults.h"
#include "platform/files.h"
#include "support/fault_table.h"
#include "support/match_builder.h"
#include "support/test_console.h"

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
  Bytes messpnt_counted;  // the count and the counted records
  Bytes mess_counted;     // the bytes up to the end of the last counted message
};

struct Outcome {
  int code = -1;
  std::vector<std::string> screen;
  std::vector<FileOpRecord> ops;
  Snapshot files;
};

Snapshot TakeSnapshot(const std::string& dir) {
  Snapshot s;
  s.ship_hst = ReadBytes(dir + "Ship.Hst");
  if (FileExists(dir + "Riftlane.Sta")) s.status = ReadBytes(dir + "Riftlane.Sta");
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

Outcome RunWalk(const Walk& walk, uint32_t fail_at, const std::vector<uint32_t>& fail_also = {}) {
  std::string dir = MakeTempDir();
  WriteMatch(dir, walk.match);
  std::vector<std::string> params = walk.options;
  params.push_back(dir);
  ResetFileFaults();
  FileFaults.record = true;
  FileFaults.fail_at = fail_at;
  FileFaults.fail_also = fail_also;
  RunResult r = RunInProcess(params);
  // The end of the program lets go of the files an aborted run left open.
  ResetRunState();
  Outcome out;
  out.code = r.exit_code;
  out.screen = r.screen;
  out.ops = FileFaults.ops;
  ResetFileFaults();
  out.files = TakeSnapshot(dir);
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
  return {walk.match.status.has_value(), walk.match.messpnt.has_value(),
          walk.match.mess.has_value()};
}

// The files after a run whose operation failed (0-based in the fault-free
// list) ended with code: operations before it took effect; when the run went
// on (code 0), so did every operation after it.
Snapshot ExpectedFiles(const std::vector<FileOpRecord>& ops, size_t failed, int code,
                       const Snapshot& start, const Snapshot& end) {
  auto effective = [&](size_t i) { return i < failed || (code == 0 && i != failed); };
  Snapshot s = start;
  // Ship records are written back one after the other from record 1.
  size_t written = 0;
  for (size_t i = 0; i < ops.size(); i++)
    if (effective(i) && ops[i].kind == FOP_WRITE && ops[i].name == "Ship.Hst") written++;
  if (written > 0)
    std::copy(end.ship_hst.begin() + 2, end.ship_hst.begin() + 2 + 107 * written,
              s.ship_hst.begin() + 2);

  long count_write = -1;  // the message count written at the close
  for (size_t i = 0; i < ops.size(); i++)
    if (ops[i].kind == FOP_WRITE && ops[i].name == "MessPnt.Ext") count_write = static_cast<long>(i);

  for (size_t i = 0; i < ops.size(); i++) {
    if (!effective(i)) continue;
    const FileOpRecord& op = ops[i];
    long prev = NeighbourOnFile(ops, i, -1);
    bool after_create = prev >= 0 && ops[prev].kind == FOP_CREATE;
    if (op.name == "Riftlane.Sta") {
      if (op.kind == FOP_CREATE) s.status = Bytes();
      if (op.kind == FOP_ERASE) s.status.reset();
      // Created from freshly loaded ships: 500 pairs of zeros; else the write-back's pairs.
      if (op.kind == FOP_WRITE) s.status = after_create ? Bytes(2000, 0) : end.status.value();
    }
    if (op.name == "MessPnt.Ext") {
      if (op.kind == FOP_CREATE) s.messpnt_counted = Bytes();
      if (op.kind == FOP_WRITE && after_create) s.messpnt_counted = Bytes{0, 0};
      if (op.kind == FOP_WRITE && static_cast<long>(i) == count_write) {
        s.messpnt_counted = end.messpnt_counted;
        s.mess_counted = end.mess_counted;
      }
    }
  }
  return s;
}

std::string CompareFiles(const Snapshot& want, const Snapshot& got) {
  std::string diff;
  if (want.ship_hst != got.ship_hst) {
    size_t k = 0;
    while (k < want.ship_hst.size() && k < got.ship_hst.size() && want.ship_hst[k] == got.ship_hst[k]) k++;
    diff += " Ship.Hst differs at byte " + std::to_string(k) + ";";
  }
  if (want.status != got.status)
    diff += " Riftlane.Sta " + std::string(got.status ? std::to_string(got.status->size()) + " bytes" : "absent") +
            ", wanted " + (want.status ? std::to_string(want.status->size()) + " bytes" : "absent") + ";";
  if (want.messpnt_counted != got.messpnt_counted) diff += " MessPnt.Ext counted part differs;";
  if (want.mess_counted != got.mess_counted) diff += " Mess.Ext counted part differs;";
  return diff;
}

std::string ExpectedMessage(int code, const std::string& file) {
  if (code == 56) return "Error reading file '" + file + "'.";
  if (code == 58) return "Error closing file '" + file + "'.";
  return ErrorMessage(static_cast<int16_t>(code));
}

// The screen line index of an error message after its empty line, from "from" on; -1 if absent.
long MessageLine(const std::vector<std::string>& screen, const std::string& message, long from = 1) {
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
  if (code == 0) return Aborted(out.screen) ? " the run was aborted;" : "";
  if (MessageLine(out.screen, ExpectedMessage(code, file)) < 0) return " message not shown;";
  if (!Aborted(out.screen)) return " no abort line;";
  return "";
}

// After a reported failure only Abort acts: it writes its lines to the log
// and closes files; no other operation of the run follows. A failed
// positioning is reported by the next read or write on its file.
std::string CheckNothingAfter(const Outcome& out, uint32_t n) {
  size_t from = n;
  if (n >= 1 && n <= out.ops.size() && out.ops[n - 1].kind == FOP_SEEK) {
    const std::string& file = out.ops[n - 1].name;
    while (from < out.ops.size() && !(out.ops[from].name == file && (out.ops[from].kind == FOP_READ ||
                                                                     out.ops[from].kind == FOP_WRITE)))
      from++;
    from++;
  }
  for (size_t i = from; i < out.ops.size(); i++) {
    const FileOpRecord& op = out.ops[i];
    bool closing = op.kind == FOP_CLOSE || op.kind == FOP_TEXT_CLOSE;
    bool log_line = op.kind == FOP_TEXT_WRITE_LINE && op.name == "Riftlane.Log";
    if (!closing && !log_line)
      return std::string(" ") + FileOpKindName(op.kind) + " " + op.name + " after the failure;";
  }
  return "";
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
    while (j + 1 < rows.size() && rows[j + 1].op == rows[i].op && rows[j + 1].file == rows[i].file &&
           rows[j + 1].expected == rows[i].expected && rows[j + 1].got == rows[i].got &&
           rows[j + 1].problem.empty() && rows[i].problem.empty())
      j++;
    std::string n = std::to_string(rows[i].n);
    if (j > i) n += "-" + std::to_string(rows[j].n);
    std::printf("%-11s %-16s %-13s %8d %4d%s%s\n", n.c_str(), rows[i].op.c_str(), rows[i].file.c_str(),
                rows[i].expected, rows[i].got, rows[i].problem.empty() ? "" : "  MISMATCH:",
                rows[i].problem.c_str());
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
    Outcome out = RunWalk(walk, static_cast<uint32_t>(i + 1));
    Row row{static_cast<uint32_t>(i + 1), FileOpKindName(op.kind), op.name, expected, out.code, ""};
    if (expected < 0) row.problem += " no row in the table;";
    if (out.code != expected) row.problem += " exit code;";
    if (expected >= 0) {
      row.problem += CheckScreen(out, expected, op.name);
      if (expected != 0) row.problem += CheckNothingAfter(out, row.n);
      row.problem += CompareFiles(ExpectedFiles(clean.ops, i, expected, start, clean.files), out.files);
    }
    if (!row.problem.empty()) mismatches++;
    rows.push_back(row);
  }
  PrintTable(walk.name, rows);
  EXPECT_EQ(mismatches, 0) << "see the MISMATCH rows of the table above";
}

// ---- The matches -------------------------------------------------------

MatchFiles SelectionMatch() {
  MatchFiles m = NewMatch();
  m.wormhole_ori = std::vector<std::string>{
      "; the full list",  WormholeLine(100, 100, 900, 900, 5, 3),
      WormholeLine(300, 300, 1500, 1500, 0, 1), WormholeLine(2000, 150, 100, 2000, 0, 0)};
  SetShip(m, 7, {3, "WRT", 100, 90, 0, 10, 1});
  SetShip(m, 8, {2, "abc", 300, 290, 0, 0, 1});  // its turn file asks for travel
  SetShip(m, 9, {5, "WRS", 2000, 180, 0, 0, 3});  // Bohemian scan
  SetShip(m, 10, {5, "xyz", 1490, 1500, 0, 0, 1});
  SetPlanet(m, 12, 905, 900, 3);
  m.turn_files[2] = BuildTurnFile({FcCommand(8, "WTB"), WaypointCommand(8, 0, 10), FcCommand(10, "WRT")});
  m.turn_files[5] = BuildTurnFile({FcCommand(10, "WRS")});
  m.log = std::string("an older run\r\n");
  return m;
}

MatchFiles BeforeMovementMatch() {
  MatchFiles m = NewMatch();
  m.wormhole_txt = std::vector<std::string>{WormholeLine(100, 100, 900, 900, 5, 3),
                                            WormholeLine(300, 300, 1500, 1500, 0, 1)};
  SetShip(m, 7, {3, "WTB", 100, 90, 0, 10, 1});    // granted: base 12 near the exit
  SetShip(m, 8, {2, "WRT", 300, 290, 0, 10, 1});   // no base of its owner
  SetShip(m, 9, {4, "WRT", 50, 50, 0, 0, 1});      // misses
  SetPlanet(m, 12, 905, 900, 3);
  m.log = std::string("an older run\r\n");
  return m;
}

MatchFiles AfterMovementMatch() {
  MatchFiles m = NewMatch();
  m.wormhole_txt = std::vector<std::string>{WormholeLine(100, 100, 900, 900, 5, 3),
                                            WormholeLine(300, 300, 1500, 1500, 0, 1)};
  SetShip(m, 7, {3, "WRT", 897, 902, 0, 0, 1});  // came out at the exit: dragged
  SetShip(m, 8, {3, "WRT", 400, 400, 0, 0, 1});  // not at the entry of wormhole 2: stuck
  SetShip(m, 9, {2, "WTN", 300, 300, 0, 0, 1});  // refused for want of a base
  SetPlanet(m, 12, 905, 900, 3);
  m.status = BuildStatus({{7, {66, 1}}, {8, {66, -2}}, {9, {-2, 0}}});
  std::vector<std::string> first = {"an earlier message", "", "for player one"};
  std::vector<std::string> second = {"another one", "for player four"};
  Bytes text = EncodeLines(first);
  Bytes more = EncodeLines(second);
  Bytes index(2 + 16, 0);
  PutLe16(index, 0, 2);
  PutLe16(index, 2, 1);
  PutLe16(index, 4, 1);  // position 1
  PutLe16(index, 8, static_cast<int16_t>(text.size()));
  PutLe16(index, 10, 4);
  PutLe16(index, 12, static_cast<int16_t>(1 + text.size()));
  PutLe16(index, 16, static_cast<int16_t>(more.size()));
  text.insert(text.end(), more.begin(), more.end());
  m.messpnt = index;
  m.mess = text;
  m.log = std::string("an older run\r\n");
  return m;
}

MatchFiles AllPhasesMatch() {
  MatchFiles m = NewMatch();
  m.wormhole_ori = std::vector<std::string>{WormholeLine(100, 100, 900, 900, 5, 3),
                                            WormholeLine(500, 500, 505, 500, 0, 0)};
  SetShip(m, 7, {3, "WTB", 100, 90, 0, 10, 1});  // granted, but no host moves it: stuck
  SetShip(m, 8, {2, "WRT", 100, 110, 0, -10, 1}); // no base of its owner
  SetShip(m, 9, {3, "WTB", 500, 490, 0, 10, 1});  // a short wormhole: dragged
  SetPlanet(m, 12, 905, 900, 3);
  SetPlanet(m, 13, 510, 500, 3);
  return m;  // no log, no status file, no message files
}

Walk SelectionWalk() { return {"/s", {"/s"}, SelectionMatch()}; }
Walk BeforeMovementWalk() { return {"/b", {"/b"}, BeforeMovementMatch()}; }
Walk AfterMovementWalk() { return {"/a", {"/a"}, AfterMovementMatch()}; }
Walk AllPhasesWalk() { return {"/sba", {"/sba"}, AllPhasesMatch()}; }
Walk DeleteLogWalk() { return {"/bd", {"/bd"}, BeforeMovementMatch()}; }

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

// The write-back's order: the message count, the status pairs, the ships,
// the log; the walk's expectations on the files follow from it.
TEST(FaultWalk, WriteBackOrder) {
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
  Outcome b = RunWalk(BeforeMovementWalk(), 0);
  long status_pairs = last(b.ops, FOP_WRITE, "Riftlane.Sta");
  long status_close = last(b.ops, FOP_CLOSE, "Riftlane.Sta");
  long ships_open = last(b.ops, FOP_OPEN, "Ship.Hst");
  long log_close = last(b.ops, FOP_TEXT_CLOSE, "Riftlane.Log");
  EXPECT_LT(first(b.ops, FOP_READ, "Ship.Hst"), first(b.ops, FOP_OPEN, "Riftlane.Sta"));
  EXPECT_LT(status_pairs, status_close);
  EXPECT_LT(status_close, ships_open);
  EXPECT_LT(ships_open, first(b.ops, FOP_WRITE, "Ship.Hst"));
  EXPECT_LT(last(b.ops, FOP_CLOSE, "Ship.Hst"), log_close);
  EXPECT_EQ(log_close, static_cast<long>(b.ops.size()) - 1);

  Outcome a = RunWalk(AfterMovementWalk(), 0);
  long count = last(a.ops, FOP_WRITE, "MessPnt.Ext");
  EXPECT_LT(last(a.ops, FOP_WRITE, "Mess.Ext"), count);
  EXPECT_LT(last(a.ops, FOP_ERASE, "Riftlane.Sta"), count);
  EXPECT_LT(count, last(a.ops, FOP_CLOSE, "MessPnt.Ext"));
  EXPECT_LT(last(a.ops, FOP_CLOSE, "MessPnt.Ext"), last(a.ops, FOP_CLOSE, "Mess.Ext"));
  EXPECT_LT(last(a.ops, FOP_CLOSE, "Mess.Ext"), first(a.ops, FOP_WRITE, "Ship.Hst"));
  EXPECT_EQ(last(a.ops, FOP_TEXT_CLOSE, "Riftlane.Log"), static_cast<long>(a.ops.size()) - 1);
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
      if (clean.ops[i].kind == FOP_OPEN && clean.ops[i].name == c.file) open = static_cast<uint32_t>(i + 1);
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

// A failure, and then a failing close inside Abort's close sequence: both
// messages are shown and the nested code ends the run, except while a
// failure of the log itself is reported.
TEST(FaultWalk, NestedCloseFailures) {
  struct Case {
    Walk (*walk)();
    FileOpKind kind;  // the first failure: the nth operation of this kind on this file
    const char* file;
    int nth;
    const char* close_file;  // then its close fails
  } cases[] = {
      {BeforeMovementWalk, FOP_WRITE, "Riftlane.Sta", 2, "Riftlane.Sta"},  // 27, then 28
      {BeforeMovementWalk, FOP_TEXT_WRITE_LINE, "Riftlane.Log", 7, "Riftlane.Sta"},  // 16 hides 28
      {BeforeMovementWalk, FOP_TEXT_WRITE_LINE, "Riftlane.Log", 7, "Riftlane.Log"},  // 16 hides 14
      {BeforeMovementWalk, FOP_OPEN, "Ship.Hst", 1, "Riftlane.Log"},            // 10, then 14
      {AfterMovementWalk, FOP_WRITE, "Mess.Ext", 3, "Mess.Ext"},                // 37, then 38
      {AfterMovementWalk, FOP_WRITE, "Mess.Ext", 3, "MessPnt.Ext"},             // 37, then 33
      {AfterMovementWalk, FOP_WRITE, "Mess.Ext", 3, "Riftlane.Log"},            // 37, then 14
      {AfterMovementWalk, FOP_READ, "MessPnt.Ext", 2, "Riftlane.Sta"},          // 31, then 28
      {AfterMovementWalk, FOP_SEEK, "MessPnt.Ext", 3, "Mess.Ext"},  // 32, then 38
      {AllPhasesWalk, FOP_WRITE, "Ship.Hst", 250, "Riftlane.Log"},              // 12, then 14
  };
  for (const Case& c : cases) {
    Walk walk = c.walk();
    Outcome clean = RunWalk(walk, 0);
    ASSERT_EQ(clean.code, 0);
    size_t first = 0;
    int seen = 0;
    for (size_t i = 0; i < clean.ops.size() && first == 0; i++)
      if (clean.ops[i].kind == c.kind && clean.ops[i].name == c.file && ++seen == c.nth) first = i + 1;
    ASSERT_NE(first, 0u) << walk.name << " " << c.file;
    int code = FaultCode(clean.ops, first - 1, StartFiles(walk));
    SCOPED_TRACE(walk.name + ": code " + std::to_string(code) + ", then closing " + c.close_file);
    ASSERT_GT(code, 0);

    Outcome single = RunWalk(walk, static_cast<uint32_t>(first));
    ASSERT_EQ(single.code, code);
    size_t close = 0;
    for (size_t i = first; i < single.ops.size() && close == 0; i++) {
      FileOpKind k = single.ops[i].kind;
      if ((k == FOP_CLOSE || k == FOP_TEXT_CLOSE) && single.ops[i].name == c.close_file) close = i + 1;
    }
    ASSERT_NE(close, 0u) << "the close sequence does not close " << c.close_file;

    Outcome twice = RunWalk(walk, static_cast<uint32_t>(first), {static_cast<uint32_t>(close)});
    int nested = NestedCloseCode(c.close_file);
    bool reported = NestedCloseReported(code);
    EXPECT_EQ(twice.code, reported ? nested : code);
    long outer_line = MessageLine(twice.screen, ExpectedMessage(code, c.file));
    EXPECT_GE(outer_line, 0);
    long nested_line = MessageLine(twice.screen, ErrorMessage(static_cast<int16_t>(nested)));
    if (reported) {
      EXPECT_GT(nested_line, outer_line);
    } else {
      EXPECT_LT(nested_line, 0);
    }
    // The file whose close failed is not closed again.
    int closes = 0;
    for (size_t i = first; i < twice.ops.size(); i++) {
      FileOpKind k = twice.ops[i].kind;
      if ((k == FOP_CLOSE || k == FOP_TEXT_CLOSE) && twice.ops[i].name == c.close_file) closes++;
    }
    EXPECT_EQ(closes, 1);
    // The files are as after the single failure: a close writes nothing.
    EXPECT_EQ(CompareFiles(single.files, twice.files), "");
  }
}
