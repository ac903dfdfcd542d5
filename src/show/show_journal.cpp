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

std::string JournalWords(const JournalFound& journal) {
  if (!journal.present) return "";
  if (!journal.readable)
    return "cannot be read (" + journal.why + "); the next run stops with error 60";
  if (journal.finding.standing == JOURNAL_MEMO) return "";
  return DescribeJournal(journal.finding);
}
