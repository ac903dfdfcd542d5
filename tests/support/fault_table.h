// The code a run must end with when one file operation fails, by operation
// and file, and the files such a failure leaves half made. Most rows depend
// on the kind and the file only; a few depend on where the operation stands
// in the run (the positioning inside OpenAt, the status file's removal, the
// look for an old log), which the neighbouring operations on the same file
// tell.
#pragma once

#include <string>
#include <vector>

#include "support/fault_plan.h"

// The files that are created when missing: whether each is there before the run.
struct FilesAtStart {
  bool status = false;
  bool messpnt = false;
  bool mess = false;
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
      {"", FOP_LOCK, 61},  // a lock that fails ends the run before it touches anything
      {"Riftlane.Log", FOP_TEXT_OPEN_READ, 0},    // /d looks for an old log; none is no error
      {"Riftlane.Log", FOP_ERASE, 0},             // /d: not tested, the log is created afresh
      {"Riftlane.Log", FOP_TEXT_OPEN_APPEND, 0},  // a log that will not append is created
      {"Riftlane.Log", FOP_TEXT_CREATE, 15},
      {"Riftlane.Log", FOP_TEXT_WRITE_LINE, 16},
      {"Riftlane.Log", FOP_TEXT_CLOSE, 14},
      {"Ship.Hst", FOP_OPEN, 10},
      {"Ship.Hst", FOP_READ, 11},
      {"Ship.Hst", FOP_WRITE, 12},
      {"Ship.Hst", FOP_CLOSE, 13},
      {"XYPlan.Dat", FOP_OPEN, 49},
      {"XYPlan.Dat", FOP_READ, 46},
      {"XYPlan.Dat", FOP_CLOSE, 48},
      {"BData.Hst", FOP_OPEN, 54},
      {"BData.Hst", FOP_READ, 51},
      {"BData.Hst", FOP_CLOSE, 53},
      {"Wormhole.Ori", FOP_TEXT_OPEN_READ, 17},
      {"Wormhole.Ori", FOP_TEXT_READ_LINE, 18},
      {"Wormhole.Ori", FOP_TEXT_CLOSE, 19},
      {"Wormhole.Txt", FOP_TEXT_OPEN_READ, 44},
      {"Wormhole.Txt", FOP_TEXT_READ_LINE, 41},
      {"Wormhole.Txt", FOP_TEXT_CLOSE, 43},
      {"Wormhole.Txt", FOP_CREATE, 40},
      {"Wormhole.Txt", FOP_WRITE, 42},
      {"Wormhole.Txt", FOP_CLOSE, 43},
      {"Riftlane.Sta", FOP_OPEN, 29},  // when it exists; see below
      {"Riftlane.Sta", FOP_CREATE, 25},
      {"Riftlane.Sta", FOP_READ, 26},
      {"Riftlane.Sta", FOP_WRITE, 27},
      {"Riftlane.Sta", FOP_CLOSE, 28},  // the write-back's close; see below
      {"Riftlane.Sta", FOP_ERASE, 0},   // the removal after the report is not tested
      {"MessPnt.Ext", FOP_OPEN, 34},    // when it exists
      {"MessPnt.Ext", FOP_CREATE, 30},
      {"MessPnt.Ext", FOP_READ, 31},
      {"MessPnt.Ext", FOP_WRITE, 32},
      {"MessPnt.Ext", FOP_CLOSE, 33},
      {"Mess.Ext", FOP_OPEN, 39},  // when it exists
      {"Mess.Ext", FOP_CREATE, 35},
      {"Mess.Ext", FOP_WRITE, 37},
      {"Mess.Ext", FOP_CLOSE, 38},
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
  long ended = -1;  // its erasure, or the rewrite of its header to keep the memo only
};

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
    else if (span.done >= 0 && span.ended < 0 &&
             (ops[i].kind == FOP_ERASE || ops[i].kind == FOP_WRITE))
      span.ended = static_cast<long>(i);
  }
  return span;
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
  long next = NeighbourOnFile(ops, i, 1);
  FileOpKind prev_kind = prev >= 0 ? ops[prev].kind : FOP_ERASE;
  FileOpKind next_kind = next >= 0 ? ops[next].kind : FOP_OPEN;

  if (op.kind == FOP_SEEK) {
    // The status file's own positioning in the write-back has a code; the
    // positioning inside OpenAt or after creating Mess.Ext has none.
    if (op.name == "Riftlane.Sta" && prev_kind != FOP_OPEN) return 24;
    return NextTransferCode(ops, i, start);
  }
  if (op.kind == FOP_OPEN) {
    // Missing files of these three are created; the creation decides.
    if (op.name == "Riftlane.Sta" && !start.status) return 0;
    if (op.name == "MessPnt.Ext" && !start.messpnt) return 0;
    if (op.name == "Mess.Ext" && !start.mess) return 0;
    // A turn file that is not there is passed over with a warning.
    if (IsTurnFileName(op.name)) {
      bool there = false;
      for (int player : start.turn_files)
        there = there || op.name == "Player" + std::to_string(player) + ".TRN";
      if (!there) return 0;
    }
  }
  // Closing and erasing the status file after the report are not tested.
  if (op.name == "Riftlane.Sta" && op.kind == FOP_CLOSE && next_kind == FOP_ERASE) return 0;
  // Closing the old log that /d looked for is not tested either.
  if (op.name == "Riftlane.Log" && op.kind == FOP_TEXT_CLOSE && prev_kind == FOP_TEXT_OPEN_READ)
    return 0;

  bool turn_file = IsTurnFileName(op.name);
  for (const FaultCodeRow& row : FaultCodeTable()) {
    bool file_matches = row.file == nullptr ? turn_file : op.name == row.file;
    if (file_matches && row.kind == op.kind) return row.code;
  }
  return -1;
}

// The files a run creates and must finish, and the operation that finishes
// each: a game file created by the changes once it is on the disk and
// closed; the journal once its folder entry is on the disk.
struct CreatedFileRule {
  const char* file;
  FileOpKind create;
  FileOpKind finish;
};

inline const std::vector<CreatedFileRule>& CreatedFileRules() {
  static const std::vector<CreatedFileRule> rules = {
      {"Riftlane.Sta", FOP_CREATE, FOP_CLOSE},
      {"MessPnt.Ext", FOP_CREATE, FOP_CLOSE},
      {"Wormhole.Txt", FOP_CREATE, FOP_CLOSE},
  };
  return rules;
}

// The files that a failure of operation failed (0-based in the fault-free
// list) leaves half made: created by an earlier operation and not finished
// up to and including the failed one. The run must erase them.
inline std::vector<std::string> HalfMadeBy(const std::vector<FileOpRecord>& ops, size_t failed) {
  std::vector<std::string> half_made;
  for (const CreatedFileRule& rule : CreatedFileRules()) {
    for (size_t c = 0; c < failed && c < ops.size(); c++) {
      if (ops[c].name != rule.file || ops[c].kind != rule.create) continue;
      long finish = NeighbourOnFile(ops, c, 1);
      while (finish >= 0 && ops[finish].kind != rule.finish)
        finish = NeighbourOnFile(ops, finish, 1);
      if (finish >= static_cast<long>(failed)) half_made.push_back(rule.file);
    }
  }
  // A journal not yet whole on the disk: aside until its rename, in place
  // until the folder is forced.
  JournalSpan journal = JournalSpanOf(ops);
  long at = static_cast<long>(failed);
  if (journal.create >= 0 && at > journal.create && at <= journal.done)
    half_made.push_back(at <= journal.renamed ? "Riftlane.Jnw" : "Riftlane.Jnl");
  return half_made;
}
