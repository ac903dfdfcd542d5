// The journal a run leaves while it changes the game files, read as the
// next run reads it (data/journal.h): a whole journal of changes means a
// run was cut off and the next one completes it; a torn one means it was
// cut off before it changed anything; a memo is the normal state between
// /b and /a.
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
  if (!journal.present || !journal.readable || journal.finding.standing != JOURNAL_TO_COMPLETE)
    return "";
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
  return DescribeJournal(journal.finding);
}
