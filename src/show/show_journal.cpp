// The journal a run leaves while it changes the game files, read as the
// next run reads it (data/journal.h): a whole journal of changes means a
// run was cut off and the next one completes it; a torn one means it was
// cut off before it changed anything; a memo is the normal state between
// /b and /a.
#include "data/game_files.h"
#include "data/journal.h"
#include "show/show.h"

void FindJournal(ShowContext& ctx, JournalFound& journal) {
  BinaryFile probe;
  OpenResult opened = BinOpenReadOnly(probe, ctx.dir + kJournalFileName);
  journal.path = probe.failure.path.empty() ? ctx.dir + kJournalFileName : probe.failure.path;
  if (opened == OPEN_OK) BinClose(probe);
  BinaryFile aside;
  if (BinOpenReadOnly(aside, ctx.dir + kJournalAsideName) != OPEN_MISSING) {
    journal.aside = true;
    journal.aside_path =
        aside.failure.path.empty() ? ctx.dir + kJournalAsideName : aside.failure.path;
    if (aside.handle >= 0) BinClose(aside);
  }
  if (opened == OPEN_MISSING) return;
  journal.present = true;
  std::vector<uint8_t> bytes;
  bool missing = false;
  // One byte past the largest journal: a larger file is read as none.
  if (!ReadSmallFile(ctx.dir + kJournalFileName, kJournalMaxSize + 1, bytes, missing,
                     journal.why)) {
    journal.readable = false;
    return;
  }
  journal.finding = ReadJournalBytes(bytes);
  if (journal.finding.standing != JOURNAL_TO_COMPLETE) return;
  // Judged as the next run judges it, through reads of the files as they
  // stand now.
  BinaryFile file;
  uint8_t open_file = 0;
  bool open_present = false;
  uint32_t open_size = 0;
  auto open = [&](uint8_t which) {
    if (open_file == which) return true;
    if (file.handle >= 0) BinClose(file);
    open_file = which;
    OpenResult opened = BinOpenReadOnly(file, ctx.dir + GameFileOf(which).name);
    open_present = opened == OPEN_OK;
    open_size = 0;
    return opened == OPEN_MISSING || (opened == OPEN_OK && BinSize(file, open_size));
  };
  JournalFileReader reader;
  reader.look = [&](uint8_t which, bool& present, uint32_t& size) {
    if (!open(which)) return false;
    present = open_present;
    size = open_size;
    return true;
  };
  reader.read = [&](uint8_t which, uint32_t offset, uint8_t* into, uint32_t count) {
    return open(which) && open_present && BinSeek(file, offset) && BinRead(file, into, count);
  };
  journal.judgement = JudgeJournal(journal.finding.journal, reader);
  journal.judged = true;
  if (journal.judgement.unreadable != 0)
    journal.unreadable =
        std::string(GameFileOf(journal.judgement.unreadable).name) + " cannot be read";
  if (file.handle >= 0) BinClose(file);
}

bool JournalCompletable(const JournalFound& journal) {
  return journal.judged && journal.judgement.completable && journal.judgement.unreadable == 0;
}

bool JournalNeedsARun(const JournalFound& journal) {
  if (!journal.present) return false;
  if (!journal.readable) return true;
  JournalStanding standing = journal.finding.standing;
  return standing == JOURNAL_TO_COMPLETE || standing == JOURNAL_FOREIGN;
}

bool LastRunCutOff(const JournalFound& journal) {
  if (journal.aside) return true;
  return journal.present && journal.readable &&
         (journal.finding.standing == JOURNAL_TO_COMPLETE ||
          journal.finding.standing == JOURNAL_FOREIGN);
}

std::string JournalLetters(const JournalFound& journal) {
  if (!journal.present || !journal.readable || !JournalCompletable(journal)) return "";
  std::string letters;
  uint16_t phases = journal.finding.journal.phases;
  if (phases & kPhaseSelect) letters += 's';
  if (phases & kPhaseCheck) letters += 'b';
  if (phases & kPhaseDrag) letters += 'a';
  return letters;
}

static const char kAsideWords[] =
    "a run was cut off while writing its journal: no game file was changed; the next run "
    "removes this file";

std::string AsideWords(const JournalFound& journal) { return journal.aside ? kAsideWords : ""; }

std::string JournalWords(const JournalFound& journal) {
  if (!journal.present) return "";
  if (!journal.readable)
    return "cannot be read (" + journal.why + "); the next run stops with error 60";
  if (journal.finding.standing == JOURNAL_MEMO) return "";
  if (!journal.judged) return DescribeJournal(journal.finding);
  std::string phases = PhasesText(journal.finding.journal.phases);
  std::string files = DescribeJudgement(journal.judgement);
  if (!journal.unreadable.empty())
    return "a run of " + phases + " was cut off; " + journal.unreadable +
           ", so the next run stops with 60 (" + files + ")";
  if (JournalCompletable(journal))
    return "a run of " + phases +
           " was cut off before its changes were all made; the next run on this match makes "
           "them (" +
           files + ")";
  // Something changed a file since: the run will not make its changes over it.
  bool part_written = false;
  for (const FileJudgement& f : journal.judgement.files)
    part_written = part_written || f.standing == FILE_PART_WRITTEN;
  return "a run of " + phases + " was cut off, and a file changed since (" + files +
         "): the next run stops with 60; restore the turn's files from the host's copy" +
         (part_written ? "" : ", or move Riftlane.Jnl away to go on without its changes");
}
