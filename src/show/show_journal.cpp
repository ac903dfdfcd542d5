// The journal a run leaves while it changes the game files, read as the
// next run reads it (data/journal.h): a whole journal of changes means a
// run was cut off and the next one completes it; a torn one means it was
// cut off before it changed anything; a memo is the normal state between
// /b and /a.
#include "data/journal.h"
#include "show/show.h"

// The journal names every byte it will write: the game files' sizes and
// some room bound it.
constexpr uint32_t kLargestJournal = 16u << 20;

static std::string PhasesOf(uint16_t phases) {
  std::string words;
  const struct {
    uint16_t bit;
    const char* option;
  } kPhases[] = {{kPhaseSelect, "/s"}, {kPhaseCheck, "/b"}, {kPhaseDrag, "/a"}};
  for (const auto& p : kPhases)
    if (phases & p.bit) words += (words.empty() ? "" : " ") + std::string(p.option);
  return words;
}

void FindJournal(ShowContext& ctx, JournalFound& journal) {
  BinaryFile probe;
  OpenResult opened = BinOpenReadOnly(probe, ctx.dir + kJournalFileName);
  journal.path = probe.failure.path.empty() ? ctx.dir + kJournalFileName : probe.failure.path;
  if (opened == OPEN_OK) BinClose(probe);
  if (opened == OPEN_MISSING) return;
  std::vector<uint8_t> bytes;
  bool missing = false;
  if (!ReadSmallFile(ctx.dir + kJournalFileName, kLargestJournal, bytes, missing, journal.why)) {
    journal.left = JOURNAL_UNREADABLE;
    return;
  }
  Journal read;
  if (!DecodeJournal(bytes, read, journal.why)) {
    journal.left = JOURNAL_TORN;
    return;
  }
  journal.phases = PhasesOf(read.phases);
  journal.left = read.state == kJournalMemoOnly ? JOURNAL_MEMO : JOURNAL_CUT_OFF;
}

std::string JournalWords(const JournalFound& journal) {
  std::string run = journal.phases.empty() ? "a run" : "a run of " + journal.phases;
  switch (journal.left) {
    case JOURNAL_CUT_OFF: return run + " on this match was cut off; the next run completes it";
    case JOURNAL_TORN:
      return "a run on this match was cut off before it changed anything (" + journal.why +
             "); the next run erases the journal";
    case JOURNAL_UNREADABLE:
      return "cannot be read (" + journal.why + "); the next run stops with error 60";
    case JOURNAL_NONE:
    case JOURNAL_MEMO: break;
  }
  return "";
}
