// Making the run's changes as one step through the journal, and completing
// the step of a run that was cut off (see commit.h).
#include "data/commit.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "data/check_memo.h"
#include "data/little_endian.h"
#include "data/match_files.h"
#include "data/report.h"
#include "data/run_error.h"
#include "data/status_file.h"
#include "data/wormhole_files.h"
#include "data/write_back.h"

const char kCompletedRunLine[] =
    "The last run on this match was cut off; its changes are now complete.";

uint16_t PhaseBitsOf(const RunParams& params) {
  uint16_t phases = 0;
  for (char letter : params.option_letters) {
    if (letter == 's') phases |= kPhaseSelect;
    if (letter == 'b') phases |= kPhaseCheck;
    if (letter == 'a') phases |= kPhaseDrag;
  }
  return phases;
}

// The codes of each game file a run changes; a journal naming any other
// file is none of Riftlane's and is not followed.
struct ChangedFileCodes {
  const char* name;
  int16_t open, create, write, close, seek;
};

static const ChangedFileCodes kChangedFiles[] = {
    {kSelectedListName, E_SELECTED_OPEN, E_SELECTED_CREATE, E_SELECTED_WRITE, E_SELECTED_CLOSE,
     E_SELECTED_WRITE},
    {kMessageTextName, E_TEXT_OPEN, E_TEXT_CREATE, E_TEXT_WRITE, E_TEXT_CLOSE, E_TEXT_WRITE},
    {kMessageIndexName, E_INDEX_OPEN, E_INDEX_CREATE, E_INDEX_WRITE, E_INDEX_CLOSE, E_INDEX_WRITE},
    {kStatusFileName, E_STATUS_OPEN, E_STATUS_CREATE, E_STATUS_WRITE, E_STATUS_CLOSE,
     E_STATUS_SEEK},
    {kShipFileName, E_SHIP_OPEN, E_SHIP_OPEN, E_SHIP_WRITE, E_SHIP_CLOSE, E_SHIP_WRITE},
};

static const ChangedFileCodes* CodesOf(std::string_view name) {
  for (const ChangedFileCodes& codes : kChangedFiles)
    if (name == codes.name) return &codes;
  return nullptr;
}

bool IsChangedGameFile(const std::string& name) { return CodesOf(name) != nullptr; }

// The files whose creation a failure must not leave half made.
static bool* HalfMadeFlag(RunState& run, std::string_view name) {
  if (name == kStatusFileName) return &run.created.status;
  if (name == kMessageIndexName) return &run.created.message_index;
  if (name == kSelectedListName) return &run.created.wormhole_list;
  return nullptr;
}

// A change the run staged, its data where it lies. The ship records lie in
// no one row: they are written straight into the journal (ship_records).
struct StagedChange {
  uint8_t kind = kChangeWrite;
  const char* name = "";
  uint32_t offset = 0;
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  bool ship_records = false;
  bool status_pairs = false;  // the status file's pairs, which a check's memo sums
};

// The data of the changes that is made for the journal alone.
struct MadeChangeData {
  std::vector<uint8_t> wormhole_list;
  uint8_t message_count[2] = {};
  uint8_t status_pairs[kStatusFileSize];
};

static StagedChange Change(uint8_t kind, const char* name, uint32_t offset = 0,
                           const uint8_t* data = nullptr, size_t size = 0) {
  StagedChange change;
  change.kind = kind;
  change.name = name;
  change.offset = offset;
  change.data = data;
  change.size = static_cast<uint32_t>(size);
  return change;
}

// The changes the phases staged, in the order they are made.
static std::vector<StagedChange> GatherChanges(const RunState& run, MadeChangeData& made) {
  std::vector<StagedChange> changes;
  const StagedChanges& staged = run.staged;
  if (staged.wormhole_list) {
    changes.push_back(Change(kChangeCreate, kSelectedListName));
    if (!staged.wormhole_lines.empty()) {
      made.wormhole_list = WormholeListBytes(staged.wormhole_lines);
      changes.push_back(Change(kChangeWrite, kSelectedListName, 0, made.wormhole_list.data(),
                               made.wormhole_list.size()));
    }
  }
  if (staged.messages) {
    if (staged.text_missing) changes.push_back(Change(kChangeCreate, kMessageTextName));
    if (!staged.message_text.empty())
      changes.push_back(Change(kChangeWrite, kMessageTextName, staged.text_offset,
                               staged.message_text.data(), staged.message_text.size()));
    if (staged.index_missing) changes.push_back(Change(kChangeCreate, kMessageIndexName));
    if (!staged.message_records.empty())
      changes.push_back(Change(kChangeWrite, kMessageIndexName,
                               MessageRecordOffset(staged.first_count + 1u),
                               staged.message_records.data(), staged.message_records.size()));
    PutU16(made.message_count, run.message_cursor.message_count);
    changes.push_back(
        Change(kChangeWrite, kMessageIndexName, 0, made.message_count, sizeof made.message_count));
  }
  if (staged.status_erase) {
    changes.push_back(Change(kChangeErase, kStatusFileName));
  } else if (staged.status_write) {
    if (staged.status_missing) changes.push_back(Change(kChangeCreate, kStatusFileName));
    PackStatusPairs(run, made.status_pairs);
    StagedChange pairs =
        Change(kChangeWrite, kStatusFileName, 0, made.status_pairs, sizeof made.status_pairs);
    pairs.status_pairs = true;
    changes.push_back(pairs);
  }
  if (run.ships_loaded) {
    StagedChange ships = Change(kChangeWrite, kShipFileName, kShipFileHeader, nullptr,
                                static_cast<size_t>(kShips) * kShipRecordSize);
    ships.ship_records = true;
    changes.push_back(ships);
  }
  return changes;
}

// Makes the changes in order, each changed file forced to the disk when its
// last change is made, the folder once after the entries changed. While a
// journal is completed every failure is 60; otherwise each file's own code.
static void MakeChanges(RunState& run, const std::vector<RecordView>& changes, bool completing) {
  BinaryFile& file = run.commit_file;
  std::string entry_changed;
  auto fail = [&](int16_t code, std::string_view name, const FileFailure& failure) {
    RaiseFile(completing ? static_cast<int16_t>(E_JOURNAL_REPLAY) : code, std::string(name),
              failure);
  };
  for (size_t i = 0; i < changes.size(); i++) {
    const RecordView& change = changes[i];
    if (change.kind == kChangeMemo) continue;
    const std::string name(change.name);
    const ChangedFileCodes& codes = *CodesOf(name);
    bool* half_made = HalfMadeFlag(run, name);
    if (change.kind == kChangeErase) {
      FileFailure failure;
      // The removal of spent states is not tested; a file already gone is gone.
      if (!FileErase(run.folder, name, &failure) && completing && failure.error != ENOENT)
        fail(E_JOURNAL_REPLAY, name, failure);
      entry_changed = name;
      continue;
    }
    if (change.kind == kChangeCreate) {
      if (!BinCreate(file, run.folder, name)) fail(codes.create, name, file.failure);
      if (half_made) *half_made = true;
      entry_changed = name;
    } else {
      if (file.handle < 0 || file.name != name) {
        if (BinOpenExisting(file, run.folder, name) != OPEN_OK)
          fail(codes.open, name, file.failure);
      }
      if (!BinSeek(file, change.offset)) fail(codes.seek, name, file.failure);
      if (!BinWrite(file, change.data, change.size)) fail(codes.write, name, file.failure);
    }
    bool last_of_file = i + 1 == changes.size() || changes[i + 1].name != change.name ||
                        changes[i + 1].kind != kChangeWrite;
    if (last_of_file) {
      if (!BinSync(file)) fail(codes.write, name, file.failure);
      if (!BinClose(file)) fail(codes.close, name, file.failure);
      if (half_made) *half_made = false;
    }
  }
  FileFailure failure;
  if (!entry_changed.empty() && !SyncFolderEntry(run.folder, entry_changed, &failure))
    fail(CodesOf(entry_changed)->write, entry_changed, failure);
}

// The journal is written aside, forced to the disk and renamed into place,
// the folder then forced too: until the rename, the journal it replaces (the
// memo of an earlier check) stands. One that did not reach the disk whole
// is erased by the abort: no game file was changed, and a later run must not
// make the changes.
static void WriteJournal(RunState& run, const uint8_t* bytes, size_t size) {
  BinaryFile& file = run.commit_file;
  FileFailure failure;
  if (!BinCreateNew(file, run.folder, kJournalAsideName))
    RaiseFile(E_JOURNAL_WRITE, kJournalFileName, file.failure);
  run.created.journal = true;
  if (!BinWrite(file, bytes, static_cast<uint32_t>(size)) || !BinSync(file) || !BinClose(file))
    RaiseFile(E_JOURNAL_WRITE, kJournalFileName, file.failure);
  if (!FileRename(run.folder, kJournalAsideName, kJournalFileName, &failure))
    RaiseFile(E_JOURNAL_WRITE, kJournalFileName, failure);
  run.created.journal = false;
  run.created.journal_renamed = true;
  if (!SyncFolderEntry(run.folder, kJournalFileName, &failure))
    RaiseFile(E_JOURNAL_WRITE, kJournalFileName, failure);
  run.created.journal_renamed = false;
}

// The changes are made: the journal goes, or keeps only its memo (its state
// word changed in the header, which lies within the first sector).
static void EndJournal(RunState& run, const uint8_t* bytes, size_t size, bool keep_memo,
                       int16_t code) {
  if (keep_memo) {
    // The memo is the body's first record: the header now counts it alone,
    // and the changes behind it, made, are no longer read.
    uint8_t header[kJournalHeaderSize];
    const uint8_t* body = bytes + kJournalHeaderSize;
    bool memo_first = size >= kJournalHeaderSize + kJournalRecordHead + kJournalRecordTail &&
                      body[0] == kChangeMemo && body[1] == 0;
    uint32_t records = GetU32(bytes + kJournalOffRecords);
    uint32_t body_size = GetU32(bytes + kJournalOffBodySize);
    uint32_t body_check = GetU32(bytes + kJournalOffBodyCheck);
    if (memo_first) {
      records = 1;
      body_size = kJournalRecordHead + kJournalRecordTail + GetU32(body + kJournalRecordHead + 4);
      body_check = Crc32(body, body_size);
    }
    EncodeJournalHeader(header, kJournalMemoOnly, GetU16(bytes + kJournalOffPhases), records,
                        body_size, body_check);
    BinaryFile& file = run.commit_file;
    if (BinOpenExisting(file, run.folder, kJournalFileName) != OPEN_OK ||
        !BinWrite(file, header, kJournalHeaderSize) || !BinSync(file) || !BinClose(file))
      RaiseFile(code, kJournalFileName, file.failure);
    return;
  }
  FileFailure failure;
  if (!FileErase(run.folder, kJournalFileName, &failure) ||
      !SyncFolderEntry(run.folder, kJournalFileName, &failure))
    RaiseFile(code, kJournalFileName, failure);
}

// The journal's bytes, each set once where it goes.
struct JournalBytes {
  std::unique_ptr<uint8_t[]> data;
  size_t size = 0;
};

// A run of the body whose sum is known already (the memo's sums of the
// ship records and of the status pairs): the body's sum is carried over it
// instead of taken over its bytes once more.
struct SummedRun {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  uint32_t check = 0;
};

static uint32_t BodyCheck(const uint8_t* body, const uint8_t* end, const SummedRun* runs,
                          int count) {
  uint32_t crc = 0;
  const uint8_t* summed = body;  // the bytes up to here are in crc
  for (int r = 0; r < count; r++) {
    crc = Crc32(summed, static_cast<size_t>(runs[r].data - summed), crc);
    crc = Crc32Combine(crc, runs[r].check, runs[r].size);
    summed = runs[r].data + runs[r].size;
  }
  return Crc32(summed, static_cast<size_t>(end - summed), crc);
}

// Encodes the journal of the changes, the memo first when one is kept (so
// that once the changes are made the memo alone is kept); hands back the
// records as they lie in it, in order.
static std::vector<RecordView> BuildJournal(const RunState& run,
                                            const std::vector<StagedChange>& changes,
                                            bool keep_memo, bool own_memo, JournalBytes& journal) {
  size_t size = kJournalHeaderSize + (keep_memo ? JournalRecordSize(0, kMemoSize) : 0);
  for (const StagedChange& change : changes)
    size += JournalRecordSize(std::strlen(change.name), change.size);
  journal.data.reset(new uint8_t[size]);  // every byte is written below
  journal.size = size;
  uint8_t* body = journal.data.get() + kJournalHeaderSize;
  uint8_t* at = body;
  std::vector<RecordView> records;
  uint8_t* memo = nullptr;
  if (keep_memo) {
    memo = PutJournalRecord(at, kChangeMemo, {}, 0, kMemoSize);
    records.push_back({kChangeMemo, {}, 0, memo, kMemoSize});
    at = memo + kMemoSize;
  }
  // The ship records and the status pairs, most of the body, are summed
  // once each, in the order the body holds them: for the memo, and carried
  // over them for the body.
  SummedRun summed[2];
  int summed_count = 0;
  const SummedRun* ships = nullptr;
  const SummedRun* pairs = nullptr;
  for (const StagedChange& change : changes) {
    uint8_t* data = PutJournalRecord(at, change.kind, change.name, change.offset, change.size);
    if (change.ship_records) PutShipRecords(run, data);
    else if (change.size > 0) std::memcpy(data, change.data, change.size);
    if ((change.ship_records || change.status_pairs) && summed_count < 2) {
      SummedRun& known = summed[summed_count++];
      known = {data, change.size, Crc32(data, change.size)};
      (change.ship_records ? ships : pairs) = &known;
    }
    records.push_back({change.kind, change.name, change.offset, data, change.size});
    at = data + change.size;
  }
  if (memo != nullptr) {
    CheckMemo kept = run.earlier.memo;
    if (own_memo)
      kept = MakeCheckMemo(run, ships != nullptr ? ships->check : ShipRecordsCheck(run),
                           pairs != nullptr ? pairs->check : StatusPairsCheck(run));
    PutMemo(memo, kept);
  }
  EncodeJournalHeader(journal.data.get(), kJournalChanges, PhaseBitsOf(run.params),
                      static_cast<uint32_t>(records.size()), static_cast<uint32_t>(at - body),
                      BodyCheck(body, at, summed, summed_count));
  return records;
}

void CommitRun(RunState& run) {
  MadeChangeData made;
  std::vector<StagedChange> changes = GatherChanges(run, made);
  run.ships_loaded = false;
  if (changes.empty()) return;
  EndIfSignalled(run);  // a run that is to end does so before any change
  BeginGameWrites(run);
  // A check whose states stay for the drag leaves its memo; a drag in the
  // same run spends them. A run that leaves the states alone (/s) keeps the
  // memo an earlier check left.
  bool own_memo = run.staged.check_memo && run.staged.status_write;
  bool kept_memo =
      !own_memo && run.earlier.memo_found && !run.staged.status_erase && !run.staged.status_write;
  bool keep_memo = own_memo || kept_memo;
  // The journal, as long as the ship file, takes the room of the report's
  // lines (the flush of the journal's first file operation, made now).
  ReleaseReportRoom(run);
  JournalBytes journal;
  std::vector<RecordView> records = BuildJournal(run, changes, keep_memo, own_memo, journal);
  WriteJournal(run, journal.data.get(), journal.size);
  MakeChanges(run, records, false);  // the memo is no change
  EndJournal(run, journal.data.get(), journal.size, keep_memo, E_JOURNAL_ERASE);
  EndGameWrites(run);
}

static void JournalFailure(const std::string& path, const std::string& reason) {
  RunError error;
  error.code = E_JOURNAL_REPLAY;
  error.file = kJournalFileName;
  error.path = path;
  error.reason = reason;
  Raise(error);
}

void CompleteCutOffRun(RunState& run) {
  BinaryFile& file = run.commit_file;
  OpenResult opened = BinOpenReadOnly(file, run.folder, kJournalFileName);
  if (opened == OPEN_MISSING) return;
  if (opened == OPEN_FAILED) RaiseFile(E_JOURNAL_REPLAY, kJournalFileName, file.failure);
  uint32_t size = 0;
  if (!BinSize(file, size)) RaiseFile(E_JOURNAL_REPLAY, kJournalFileName, file.failure);
  if (size > kJournalMaxSize) JournalFailure(file.failure.path, "too large for a journal");
  // The header first: it tells how much of the file is the journal (after a
  // check, the memo alone; the changes behind it are not read).
  uint32_t header = size < kJournalHeaderSize ? size : kJournalHeaderSize;
  std::vector<uint8_t> bytes(header);
  if (header > 0 && !BinRead(file, bytes.data(), header))
    RaiseFile(E_JOURNAL_REPLAY, kJournalFileName, file.failure, size);
  uint32_t rest = size - header;
  if (header == kJournalHeaderSize && GetU32(bytes.data() + kJournalOffBodySize) < rest)
    rest = GetU32(bytes.data() + kJournalOffBodySize);
  bytes.resize(header + rest);
  if (rest > 0 && !BinRead(file, bytes.data() + header, rest))
    RaiseFile(E_JOURNAL_REPLAY, kJournalFileName, file.failure, size);
  std::string path = file.failure.path;
  if (!BinClose(file)) RaiseFile(E_JOURNAL_REPLAY, kJournalFileName, file.failure);

  JournalFinding finding = ReadJournalBytes(bytes);
  if (finding.standing == JOURNAL_NOT_WHOLE) {
    // Cut off before its journal was whole: no change had been made.
    BeginGameWrites(run);
    FileFailure failure;
    if (!FileErase(run.folder, kJournalFileName, &failure) ||
        !SyncFolderEntry(run.folder, kJournalFileName, &failure))
      RaiseFile(E_JOURNAL_REPLAY, kJournalFileName, failure);
    EndGameWrites(run);
    return;
  }
  if (finding.standing == JOURNAL_FOREIGN) JournalFailure(path, finding.why);
  const Journal& journal = finding.journal;
  const FileChange* memo = FindMemo(journal);
  if (memo != nullptr) run.earlier.memo_found = DecodeMemo(memo->data, run.earlier.memo);
  if (journal.state == kJournalMemoOnly) return;

  BeginGameWrites(run);
  std::vector<RecordView> records;
  for (const FileChange& change : journal.changes)
    records.push_back({change.kind, change.name, change.offset, change.data.data(),
                       static_cast<uint32_t>(change.data.size())});
  MakeChanges(run, records, true);
  EndJournal(run, bytes.data(), bytes.size(), memo != nullptr, E_JOURNAL_REPLAY);
  WriteLog(run, kCompletedRunLine);
  run.earlier.completed_phases = journal.phases;
  EndGameWrites(run);
}
