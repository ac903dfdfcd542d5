// Completing the step of a run that was cut off, when the files hold what it
// left (see commit.h).
#include <string>
#include <vector>

#include "data/commit.h"
#include "data/commit_steps.h"
#include "data/game_files.h"
#include "data/journal_judgement.h"
#include "data/match_files.h"
#include "data/report.h"
#include "data/run_error.h"

// Takes a journal left on the disk through reading, sorting by its standing, judging the files it
// names, and only then making its changes and erasing it. Reading and judging share the one handle
// run.commit_file, so each closes it before the next step begins. Failures raised here carry
// E_JOURNAL_REPLAY, and those of reading and judging come before the first write.
const char kCompletedRunLine[] =
    "The last run on this match was cut off; its changes are now complete.";

static void JournalFailure(const std::string& path, const std::string& reason) {
  RunError error;
  error.code = E_JOURNAL_REPLAY;
  error.file = kJournalFileName;
  error.path = path;
  error.reason = reason;
  Raise(error);
}

// The files a journal names, read for its judgement through one file at a
// time; the failure of a read is kept for the report.
struct JudgedFiles {
  RunState& run;
  // 0 stands for no file yet, since game files are numbered from 1.
  uint8_t open_file = 0;
  bool open_present = false;
  uint32_t open_size = 0;
  // A missing file is an answer, not a failure: the result is true with open_present false. Asking
  // again for the file already held returns at once, so a look followed by reads of the same file
  // opens it once.
  bool Open(uint8_t file) {
    BinaryFile& handle = run.commit_file;
    if (open_file == file) return true;
    if (open_present) BinClose(handle);
    open_file = file;
    open_present = false;
    OpenResult opened = BinOpenReadOnly(handle, run.folder, GameFileOf(file).name);
    if (opened == OPEN_FAILED) return false;
    open_present = opened == OPEN_OK;
    open_size = 0;
    return !open_present || BinSize(handle, open_size);
  }
  void Close() {
    if (open_present) BinClose(run.commit_file);
    open_present = false;
    open_file = 0;
  }
};

static JournalJudgement JudgeFiles(RunState& run, const Journal& journal) {
  JudgedFiles files{run};
  JournalFileReader reader;
  reader.look = [&](uint8_t file, bool& present, uint32_t& size) {
    if (!files.Open(file)) return false;
    present = files.open_present;
    size = files.open_size;
    return true;
  };
  // A missing file has no bytes to give, so reading it fails. Each read seeks first and so does
  // not depend on the order of the reads.
  reader.read = [&](uint8_t file, uint32_t offset, uint8_t* bytes, uint32_t count) {
    return files.Open(file) && files.open_present && BinSeek(run.commit_file, offset) &&
           BinRead(run.commit_file, bytes, count);
  };
  JournalJudgement judgement = JudgeJournal(journal, reader);
  if (judgement.unreadable != 0) {
    const char* name = GameFileOf(judgement.unreadable).name;
    // Copied before the handle is released, so that the report does not rest on what BinRelease
    // leaves there.
    FileFailure failure = run.commit_file.failure;
    BinRelease(run.commit_file);
    RaiseFile(E_JOURNAL_REPLAY, name, failure);
  }
  files.Close();
  return judgement;
}

// The journal's bytes, or false when there is none.
static bool ReadJournalFile(RunState& run, std::vector<uint8_t>& bytes, std::string& path) {
  BinaryFile& file = run.commit_file;
  OpenResult opened = BinOpenReadOnly(file, run.folder, kJournalFileName);
  if (opened == OPEN_MISSING) return false;
  if (opened == OPEN_FAILED) RaiseFile(E_JOURNAL_REPLAY, kJournalFileName, file.failure);
  uint32_t size = 0;
  if (!BinSize(file, size)) RaiseFile(E_JOURNAL_REPLAY, kJournalFileName, file.failure);
  path = file.failure.path;
  // Checked before the buffer is sized, so an oversized file costs no memory.
  if (size > kJournalMaxSize) JournalFailure(path, "too large for a journal");
  bytes.resize(size);
  // An empty journal skips the read and goes on as zero bytes for ReadJournalBytes to judge.
  if (size > 0 && !BinRead(file, bytes.data(), size))
    RaiseFile(E_JOURNAL_REPLAY, kJournalFileName, file.failure, size);
  if (!BinClose(file)) RaiseFile(E_JOURNAL_REPLAY, kJournalFileName, file.failure);
  return true;
}

void CompleteCutOffRun(RunState& run) {
  std::vector<uint8_t> bytes;
  std::string path;
  if (!ReadJournalFile(run, bytes, path)) return;
  JournalFinding finding = ReadJournalBytes(bytes);
  if (finding.standing == JOURNAL_FOREIGN) JournalFailure(path, finding.why);
  FileFailure failure;
  if (finding.standing == JOURNAL_MEMO) {
    // Nothing of it is to be made: the check decides as it would without.
    BeginGameWrites(run);
    if (!EraseJournal(run, failure)) RaiseFile(E_JOURNAL_REPLAY, kJournalFileName, failure);
    EndGameWrites(run);
    return;
  }
  const Journal& journal = finding.journal;
  JournalJudgement judgement = JudgeFiles(run, journal);
  if (!judgement.completable) JournalFailure(path, DescribeJudgement(judgement));
  BeginGameWrites(run);
  MakeJournalSteps(run, journal);
  // Erased only once the changes are made: a cut before this leaves the journal for the next run
  // to judge again.
  if (!EraseJournal(run, failure)) RaiseFile(E_JOURNAL_REPLAY, kJournalFileName, failure);
  // Written after the erase, so the log does not report a completion that then failed.
  WriteLog(run, kCompletedRunLine);
  run.earlier.completed = true;
  run.earlier.completed_phases = journal.phases;
  EndGameWrites(run);
}
