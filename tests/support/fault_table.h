// The code a run must end with when one call of the file table fails, by
// kind of call and file, and the files a failure leaves to be erased (a
// journal that changed nothing). Most rows depend on the kind and the file
// only; a few depend on where the call stands in the run (the positioning
// inside OpenAt or for a read the buffer serves, the status file's removal,
// the look for an old log, the check's record read by a phase or for the
// journal), which the neighbouring calls tell.
#pragma once

#include <string>
#include <vector>

#include "support/fault_plan.h"

// The files that are created when missing: whether each is there before the run.
struct FilesAtStart {
  bool status = false;
  bool messpnt = false;
  bool mess = false;
  bool wormhole_txt = false;
  bool check_record = false;
  std::vector<int> turn_files;  // the players whose turn file is there
};

struct FaultCodeRow {
  const char* file;  // nullptr: any turn file
  FileOpKind kind;
  int code;
};

// Rows that do not depend on the place of the operation in the run.
inline const std::vector<FaultCodeRow>& FaultCodeTable() {
  static const std::vector<FaultCodeRow> rows = {
      {kFolderOpName, FOP_LOCK, 61},  // a lock that fails ends the run before it touches anything
      // The folder is listed when the log is opened: no name resolves, and
      // the log cannot be made.
      {kFolderOpName, FOP_LIST, 15},
      // /d looks for an old log, none is no error; a log that will not
      // append is created.
      {"Riftlane.Log", FOP_OPEN, 0},
      {"Riftlane.Log", FOP_ERASE, 0},  // /d: not tested, the log is created afresh
      {"Riftlane.Log", FOP_CREATE, 15},
      {"Riftlane.Log", FOP_WRITE, 16},
      {"Riftlane.Log", FOP_CLOSE, 14},
      {"Ship.Hst", FOP_OPEN, 10},
      {"Ship.Hst", FOP_SIZE, 11},
      {"Ship.Hst", FOP_READ, 11},
      {"Ship.Hst", FOP_WRITE, 12},
      {"Ship.Hst", FOP_CLOSE, 13},
      {"XYPlan.Dat", FOP_OPEN, 49},
      {"XYPlan.Dat", FOP_READ, 46},
      {"XYPlan.Dat", FOP_CLOSE, 48},
      {"BData.Hst", FOP_OPEN, 54},
      {"BData.Hst", FOP_READ, 51},
      {"BData.Hst", FOP_CLOSE, 53},
      {"Wormhole.Ori", FOP_OPEN, 17},
      {"Wormhole.Ori", FOP_READ, 18},
      {"Wormhole.Ori", FOP_CLOSE, 19},
      {"Wormhole.Txt", FOP_OPEN, 44},  // read as text, or for the journal, when it exists
      {"Wormhole.Txt", FOP_SIZE, 41},
      {"Wormhole.Txt", FOP_READ, 41},
      {"Wormhole.Txt", FOP_CREATE, 40},
      {"Wormhole.Txt", FOP_WRITE, 42},
      {"Wormhole.Txt", FOP_CLOSE, 43},
      {"Riftlane.Sta", FOP_OPEN, 29},  // when it exists; see below
      {"Riftlane.Sta", FOP_CREATE, 25},
      {"Riftlane.Sta", FOP_SIZE, 26},
      {"Riftlane.Sta", FOP_READ, 26},
      {"Riftlane.Sta", FOP_WRITE, 27},
      {"Riftlane.Sta", FOP_CLOSE, 28},  // the write-back's close; see below
      {"Riftlane.Sta", FOP_ERASE, 0},   // the removal after the report is not tested
      {"MessPnt.Ext", FOP_OPEN, 34},    // when it exists
      {"MessPnt.Ext", FOP_CREATE, 30},
      {"MessPnt.Ext", FOP_SIZE, 31},
      {"MessPnt.Ext", FOP_READ, 31},
      {"MessPnt.Ext", FOP_WRITE, 32},
      {"MessPnt.Ext", FOP_CLOSE, 33},
      {"Mess.Ext", FOP_OPEN, 39},  // when it exists
      {"Mess.Ext", FOP_CREATE, 35},
      {"Mess.Ext", FOP_SIZE, 36},  // read for the journal
      {"Mess.Ext", FOP_READ, 36},
      {"Mess.Ext", FOP_WRITE, 37},
      {"Mess.Ext", FOP_CLOSE, 38},
      // The check's record as the journal reads it and the step makes it;
      // a phase's own reading of it is no error (see FaultCode).
      {"Riftlane.Chk", FOP_OPEN, 64},
      {"Riftlane.Chk", FOP_SIZE, 64},
      {"Riftlane.Chk", FOP_READ, 64},
      {"Riftlane.Chk", FOP_CREATE, 64},
      {"Riftlane.Chk", FOP_WRITE, 64},
      {"Riftlane.Chk", FOP_CLOSE, 64},
      {"Riftlane.Chk", FOP_ERASE, 65},
      {nullptr, FOP_OPEN, 56},  // there but will not open; a missing one: see below
      {nullptr, FOP_SIZE, 56},
      {nullptr, FOP_READ, 56},
      {nullptr, FOP_CLOSE, 58},
  };
  return rows;
}

// Where the run's journal stands in a fault-free run's operations: its
// creation aside (Riftlane.Jnw), its rename into place, and the forcing of
// the folder that makes it whole on the disk (-1 when the run changed
// nothing). Every game file changes after it.
struct JournalSpan {
  long create = -1;
  long renamed = -1;
  long done = -1;
  long ended = -1;     // its erasure
  long reading = -1;   // the first reading of the files for it, after the report's last line
  long changing = -1;  // the first change of a game file (a create, write or erase)
};

inline bool IsGameFileOfTheStep(const std::string& name) {
  return name == "Ship.Hst" || name == "Riftlane.Sta" || name == "MessPnt.Ext" ||
         name == "Mess.Ext" || name == "Wormhole.Txt" || name == "Riftlane.Chk";
}

inline JournalSpan JournalSpanOf(const std::vector<FileOpRecord>& ops) {
  JournalSpan span;
  for (size_t i = 0; i < ops.size(); i++) {
    if (span.create < 0 && ops[i].kind == FOP_CREATE && ops[i].name == "Riftlane.Jnw")
      span.create = static_cast<long>(i);
    if (ops[i].name != "Riftlane.Jnl") continue;
    if (span.create >= 0 && span.renamed < 0 && ops[i].kind == FOP_RENAME)
      span.renamed = static_cast<long>(i);
    if (span.renamed >= 0 && span.done < 0 && ops[i].kind == FOP_SYNC_FOLDER)
      span.done = static_cast<long>(i);
    else if (span.done >= 0 && span.ended < 0 && ops[i].kind == FOP_ERASE)
      span.ended = static_cast<long>(i);
  }
  if (span.create < 0) return span;
  span.reading = span.create;
  for (long i = span.create - 1; i >= 0 && ops[i].name != "Riftlane.Log"; i--) span.reading = i;
  for (long i = span.done + 1; i < static_cast<long>(ops.size()) && span.changing < 0; i++) {
    FileOpKind kind = ops[i].kind;
    if (IsGameFileOfTheStep(ops[i].name) &&
        (kind == FOP_CREATE || kind == FOP_WRITE || kind == FOP_ERASE))
      span.changing = i;
  }
  return span;
}

// Whether a failure of operation at (0-based) comes before any byte of a
// game file may have been written, its journal in place: then the journal
// goes again. A failed write may have written part of its bytes.
inline bool FailsBeforeAnyChange(const std::vector<FileOpRecord>& ops, long at) {
  JournalSpan span = JournalSpanOf(ops);
  if (span.renamed < 0 || at <= span.renamed || span.changing < 0) return false;
  return at < span.changing || (at == span.changing && ops[at].kind != FOP_WRITE);
}

inline bool IsTurnFileName(const std::string& name) {
  return name.rfind("Player", 0) == 0 && name.size() > 10 &&
         name.compare(name.size() - 4, 4, ".TRN") == 0;
}

// The previous and the next operation on the same file, or -1.
inline long NeighbourOnFile(const std::vector<FileOpRecord>& ops, size_t i, int step) {
  for (long j = static_cast<long>(i) + step; j >= 0 && j < static_cast<long>(ops.size()); j += step)
    if (ops[j].name == ops[i].name) return j;
  return -1;
}

inline int FaultCode(const std::vector<FileOpRecord>& ops, size_t i, const FilesAtStart& start);

// A positioning that is not tested by itself: the next read or write on the
// file fails under its own code; when the file is closed first, nothing fails.
inline int NextTransferCode(const std::vector<FileOpRecord>& ops, size_t i,
                            const FilesAtStart& start) {
  for (long j = NeighbourOnFile(ops, i, 1); j >= 0; j = NeighbourOnFile(ops, j, 1)) {
    FileOpKind kind = ops[j].kind;
    if (kind == FOP_READ || kind == FOP_WRITE) return FaultCode(ops, j, start);
    if (kind == FOP_CLOSE || kind == FOP_OPEN || kind == FOP_CREATE) return 0;
  }
  return 0;
}

// The exit code of a run whose operation i (0-based in the fault-free run's
// list) fails; -1 when the table has no row for it.
inline int FaultCode(const std::vector<FileOpRecord>& ops, size_t i, const FilesAtStart& start) {
  const FileOpRecord& op = ops[i];
  JournalSpan journal = JournalSpanOf(ops);
  long at = static_cast<long>(i);
  if (op.name == "Riftlane.Jnw") return 62;  // the new journal, written aside
  if (op.name == "Riftlane.Jnl") {
    // The look for a journal at the start finds none; then the journal is
    // written (62) and, once the changes are made, ended (63).
    if (journal.create < 0 || at < journal.create) return op.kind == FOP_OPEN ? 0 : -1;
    return at <= journal.done ? 62 : 63;
  }
  // A changed file that cannot be forced to the disk fails with its write code.
  if (journal.done >= 0 && at > journal.done &&
      (op.kind == FOP_SYNC || op.kind == FOP_SYNC_FOLDER)) {
    for (const FaultCodeRow& row : FaultCodeTable())
      if (row.file != nullptr && op.name == row.file && row.kind == FOP_WRITE) return row.code;
    return -1;
  }
  long prev = NeighbourOnFile(ops, i, -1);
  FileOpKind prev_kind = prev >= 0 ? ops[prev].kind : FOP_ERASE;
  // A text file read from its start is asked its size at the open, to know
  // where it ends; a size it is not told is no failure: the reads go on to
  // the end of the data. (Wormhole.Txt is read as text by a phase, before
  // the reading for the journal.)
  bool read_as_text = op.name == "Wormhole.Ori" || op.name == "Riftlane.Log" ||
                      (op.name == "Wormhole.Txt" && (journal.reading < 0 || at < journal.reading));
  if (op.kind == FOP_SIZE && prev_kind == FOP_OPEN && read_as_text) return 0;

  if (op.kind == FOP_SEEK) {
    // The status file's own positioning in the write-back has a code; the
    // positioning inside OpenAt or after creating Mess.Ext has none.
    if (op.name == "Riftlane.Sta" && prev_kind != FOP_OPEN) return 24;
    // No game file is written before the journal: a positioning before it
    // that a write follows next positions a read the bytes read ahead serve
    // (of a file held open from its load to the step).
    bool before_journal = journal.create < 0 || at < journal.create;
    long next = NeighbourOnFile(ops, i, 1);
    while (next >= 0 && ops[next].kind == FOP_SEEK) next = NeighbourOnFile(ops, next, 1);
    bool read_served = before_journal && next >= 0 && ops[next].kind == FOP_WRITE;
    int code = read_served ? 0 : NextTransferCode(ops, i, start);
    if (code != 0 || prev_kind == FOP_OPEN || prev_kind == FOP_CREATE) return code;
    // Any other positioning that no transfer follows positions a read that
    // the bytes read ahead serve: that read fails.
    for (const FaultCodeRow& row : FaultCodeTable())
      if (row.file != nullptr && op.name == row.file && row.kind == FOP_READ) return row.code;
    return -1;
  }
  if (op.kind == FOP_OPEN) {
    // Missing files are created; the creation decides.
    if (op.name == "Riftlane.Sta" && !start.status) return 0;
    if (op.name == "MessPnt.Ext" && !start.messpnt) return 0;
    if (op.name == "Mess.Ext" && !start.mess) return 0;
    if (op.name == "Wormhole.Txt" && !start.wormhole_txt) return 0;
    if (op.name == "Riftlane.Chk" && !start.check_record) return 0;
    // A turn file that is not there is passed over with a warning.
    if (IsTurnFileName(op.name)) {
      bool there = false;
      for (int player : start.turn_files)
        there = there || op.name == "Player" + std::to_string(player) + ".TRN";
      if (!there) return 0;
    }
  }
  // A phase that reads the check's record takes one it cannot read for none.
  if (op.name == "Riftlane.Chk" && (journal.reading < 0 || at < journal.reading)) return 0;
  // Closing the loaded status file after the report, its states spent (the
  // step erases it), is not tested, nor is the erasure.
  bool status_erased = false, closed_before = false;
  for (size_t j = 0; j < ops.size(); j++) {
    if (ops[j].name != "Riftlane.Sta") continue;
    status_erased = status_erased || ops[j].kind == FOP_ERASE;
    closed_before = closed_before || (j < i && ops[j].kind == FOP_CLOSE);
  }
  if (op.name == "Riftlane.Sta" && op.kind == FOP_CLOSE && status_erased && !closed_before)
    return 0;
  // Closing the old log that /d looked for (opened, nothing written) is not
  // tested either.
  if (op.name == "Riftlane.Log" && op.kind == FOP_CLOSE) {
    long j = prev;
    while (j >= 0 && ops[j].kind != FOP_OPEN && ops[j].kind != FOP_CREATE &&
           ops[j].kind != FOP_WRITE)
      j = NeighbourOnFile(ops, static_cast<size_t>(j), -1);
    if (j >= 0 && ops[j].kind == FOP_OPEN) return 0;
  }

  bool turn_file = IsTurnFileName(op.name);
  for (const FaultCodeRow& row : FaultCodeTable()) {
    bool file_matches = row.file == nullptr ? turn_file : op.name == row.file;
    if (file_matches && row.kind == op.kind) return row.code;
  }
  return -1;
}

// The files that a failure of operation failed (0-based in the fault-free
// list) leaves to be erased: a journal not yet in place (Riftlane.Jnw), or
// one in place before any game file changed. A game file left half made
// stays for the journal's completion by the next run.
inline std::vector<std::string> HalfMadeBy(const std::vector<FileOpRecord>& ops, size_t failed) {
  std::vector<std::string> half_made;
  JournalSpan journal = JournalSpanOf(ops);
  long at = static_cast<long>(failed);
  if (journal.create >= 0 && at > journal.create && at <= journal.renamed)
    half_made.push_back("Riftlane.Jnw");
  if (FailsBeforeAnyChange(ops, at)) half_made.push_back("Riftlane.Jnl");
  return half_made;
}
