// Where the match stands in its turn, worked out from what the phases leave
// behind: /s writes Wormhole.Txt, /b writes Riftlane.Sta, /a removes it again
// and writes the travel event reports; Riftlane.Log tells which run came last
// and whether it was aborted.
#include "data/check_record.h"
#include "data/journal.h"
#include "data/run_error.h"
#include "show/show.h"

const char* TurnPhaseLabel(TurnPhase phase) {
  switch (phase) {
    case TURN_BEFORE_SELECTION: return "before /s";
    case TURN_AFTER_SELECTION: return "after /s";
    case TURN_AFTER_CHECK: return "after /b";
    case TURN_FINISHED: return "after /a";
  }
  return "";
}

const char* TurnPhaseWords(TurnPhase phase) {
  switch (phase) {
    case TURN_BEFORE_SELECTION:
      return "no wormholes selected yet; Riftlane /s comes before the host runs the turn";
    case TURN_AFTER_SELECTION:
      return "wormholes selected; Riftlane /b comes before the host's movement";
    case TURN_AFTER_CHECK: return "travel checked; Riftlane /a comes after the host's movement";
    case TURN_FINISHED:
      return "turn finished: ships moved to their bases, reports written, travel states removed";
  }
  return "";
}

// Whether any message is a travel event report.
static bool HoldsTravelReport(MessageFiles& messages) {
  std::vector<std::string> lines;
  std::string problem;
  for (const MessageRecord& m : messages.records) {
    if (ReadMessageLines(messages, m, lines, problem) != MESSAGE_WHOLE) continue;
    for (const std::string& line : lines)
      if (ReportCategoryAtStart(line) != 0) return true;
  }
  return false;
}

static bool Ran(const std::string& letters, char phase) {
  return letters.find(phase) != std::string::npos;
}

// The phases a run's letters name, in the order Riftlane runs them: "/s /b".
static std::string PhasesOf(const std::string& letters) {
  std::string phases;
  for (char phase : {'s', 'b', 'a'})
    if (Ran(letters, phase)) phases += std::string(phases.empty() ? "/" : " /") + phase;
  return phases;
}

// The code whose message the log's last line of an aborted run is; 0 when
// none is (a message the table composes, or a line cut short).
static int CodeOfMessage(const std::string& message) {
  for (int code = 1; code <= 255; code++) {
    if (ErrorMessage(static_cast<int16_t>(code)) == message) return code;
    for (int player = 1; player <= kPlayers; player++)
      if (ErrorMessage(static_cast<int16_t>(code), TurnFileName(player)) == message) return code;
  }
  return 0;
}

// "/a failed with 26: Error reading file 'Riftlane.Sta'. (Riftlane.Sta: has
// 1000 bytes, not 2000)": the phases of the aborted run, its error, and what
// is wrong now with the file the error names.
static std::string FailureWords(const ShowContext& ctx, const TurnState& state) {
  std::string phases = PhasesOf(state.last_letters);
  std::string words = (phases.empty() ? "the last run" : phases) + " failed";
  int code = CodeOfMessage(state.failure);
  if (code != 0) words += " with " + std::to_string(code);
  if (!state.failure.empty()) words += ": " + state.failure;
  for (const ShowProblem& p : ctx.problems)
    if (state.failure.find("'" + p.file + "'") != std::string::npos)
      words += " (" + p.file + ": " + p.problem + ")";
  return words;
}

// Whether the file is there once the pending journal's changes are made:
// as it is now, unless the journal creates, writes or erases it.
static bool PresentAfterJournal(const JournalFound& journal, const char* name, bool now) {
  if (JournalLetters(journal).empty()) return now;
  for (const FileStep& step : journal.finding.journal.files)
    if (name == std::string(GameFileOf(step.file).name)) now = step.kind != kChangeErase;
  return now;
}

void WorkOutTurnState(ShowContext& ctx, const WormholeList& wormholes, const StatusPairs& status,
                      MessageFiles& messages, TurnState& state, LoggedTurn& turn) {
  ReadLog(ctx, state, turn);
  FindJournal(ctx, state.journal);
  // A run cut off is told by its journal, never by the log, which it left
  // as if it had ended normally. One cut off before its journal was whole
  // changed nothing: the turn stands as the runs before it left it.
  state.last_cut_off = !state.last_aborted && LastRunCutOff(state.journal);
  std::string pending = JournalLetters(state.journal);
  if (state.last_cut_off && pending.empty() && !state.journal.judged && state.turn_before_last) {
    turn = *state.turn_before_last;
    state.done_letters = state.done_before_last;
  }
  if (!pending.empty()) state.done_letters = pending;
  const std::string& done = state.done_letters;
  // The check's record of this turn's /b, as Riftlane.Chk holds it or as a
  // pending journal's completion will leave it.
  std::vector<uint8_t> record;
  std::string record_problem;
  bool record_missing = false;
  bool record_read = ReadSmallFile(ctx.dir + kCheckRecordName, kLargestCheckRecord, record,
                                   record_missing, record_problem);
  if (record_read || record_missing)
    AfterPendingChanges(ctx, kCheckRecordName, record, record_missing);
  state.record_found = !record_missing && !record.empty() &&
                       DecodeCheckRecord(record.data(), record.size(), state.check_record);
  // The files as the next run's completion of a pending journal leaves them.
  bool status_there = PresentAfterJournal(state.journal, kStatusFileName, status.file_present);
  // /b writes the status file and /a erases it: one there after a /s or an
  // /a that ended normally, or not as this turn's /b wrote it, is left from
  // an earlier turn.
  if (status_there && pending.empty()) {
    bool since = !done.empty() && (!Ran(done, 'b') || Ran(done, 'a'));
    bool other = state.record_found && state.check_record.stage == kCheckStageChecked &&
                 status.present && state.check_record.status_checked != status.check;
    state.stale_status = since || other;
    status_there = !state.stale_status;
  }
  bool list_there = PresentAfterJournal(state.journal, kSelectedListName, wormholes.present);
  if (status_there) {
    // /b writes the status file and /a removes it at its end: while it is
    // there, readable or not, the turn stands after /b.
    state.phase = TURN_AFTER_CHECK;
  } else if (!list_there) {
    state.phase = TURN_BEFORE_SELECTION;
  } else if (Ran(done, 'a')) {
    state.phase = TURN_FINISHED;
  } else if (Ran(done, 's') || Ran(done, 'b')) {
    state.phase = TURN_AFTER_SELECTION;
  } else {
    // No phase recorded (no log, or only /d): the reports tell a finished turn.
    state.phase = HoldsTravelReport(messages) ? TURN_FINISHED : TURN_AFTER_SELECTION;
  }
  if (state.last_aborted) state.failure_words = FailureWords(ctx, state);
  if (state.last_cut_off) {
    std::string phases = PhasesOf(pending.empty() ? state.last_letters : pending);
    bool stops = pending.empty() && state.journal.judged;
    state.cut_off_words =
        (phases.empty() ? "the last run" : phases) + " was cut off; " +
        (stops             ? "a file changed since, and the next run stops with 60"
         : pending.empty() ? "it changed no file, and the next run goes on from here"
                           : "the next run on this match completes its changes");
  }
}

void WorkOutMovement(const ShipRecords& ships, const StatusPairs& status, TurnState& state) {
  if (state.phase == TURN_FINISHED) state.ships_moved = true;
  if (!state.record_found || !ships.present) return;
  bool status_used = status.present && !state.stale_status;
  state.record_match = MatchCheckRecord(state.check_record, ships.check, status_used, status.check);
  // A record matches only the moment of the turn it was written for.
  CheckRecordMatch m = state.record_match;
  bool fits = state.phase == TURN_AFTER_CHECK ? m == CHECK_AFTER_CHECK || m == CHECK_AFTER_MOVEMENT
              : state.phase == TURN_FINISHED  ? m == CHECK_AFTER_DRAG
                                              : false;
  if (!fits) state.record_match = CHECK_NOT_THIS_TURN;
  state.memo =
      state.record_match == CHECK_AFTER_CHECK || state.record_match == CHECK_AFTER_MOVEMENT;
  if (state.phase == TURN_AFTER_CHECK && state.record_match != CHECK_NOT_THIS_TURN)
    state.ships_moved = state.record_match == CHECK_AFTER_MOVEMENT;
}

const CheckEntry* RecordEntry(const TurnState& state, int ship) {
  if (state.record_match == CHECK_NOT_THIS_TURN) return nullptr;
  for (const CheckEntry& entry : state.check_record.entries)
    if (entry.ship == ship) return &entry;
  return nullptr;
}

const DragEntry* RecordDrag(const TurnState& state, int ship) {
  if (state.record_match != CHECK_AFTER_DRAG) return nullptr;
  for (const DragEntry& drag : state.check_record.drags)
    if (drag.ship == ship) return &drag;
  return nullptr;
}

const char* LastRunEnd(const TurnState& state) {
  return state.last_aborted ? "aborted" : state.last_cut_off ? "cut off" : "normally";
}

void PrintState(FILE* out, const TurnState& state, bool json) {
  std::string journal = JournalWords(state.journal), aside = AsideWords(state.journal);
  const std::string& failure = state.failure_words;
  const std::string& cut_off = state.cut_off_words;
  if (json) {
    std::fprintf(out,
                 "{\"turn\": %s, \"words\": %s, \"last_run\": %s, \"last_run_aborted\": %s, "
                 "\"last_run_ended\": %s, \"failure\": %s, \"cut_off\": %s, "
                 "\"cut_off_words\": %s, \"journal\": %s, \"journal_aside\": %s, "
                 "\"status_from_earlier_turn\": %s}",
                 JsonString(TurnPhaseLabel(state.phase)).c_str(),
                 JsonString(TurnPhaseWords(state.phase)).c_str(),
                 state.last_call.empty() ? "null" : JsonString(state.last_call).c_str(),
                 state.last_aborted ? "true" : "false",
                 state.last_call.empty() ? "null" : JsonString(LastRunEnd(state)).c_str(),
                 failure.empty() ? "null" : JsonString(failure).c_str(),
                 LastRunCutOff(state.journal) ? "true" : "false",
                 cut_off.empty() ? "null" : JsonString(cut_off).c_str(),
                 journal.empty() ? "null" : JsonString(journal).c_str(),
                 aside.empty() ? "null" : JsonString(aside).c_str(),
                 state.stale_status ? "true" : "false");
    return;
  }
  if (!failure.empty())
    std::fprintf(out, "Turn state: %s; %s\n", TurnPhaseLabel(state.phase),
                 TerminalText(failure).c_str());
  else if (!cut_off.empty())
    std::fprintf(out, "Turn state: %s; %s\n", TurnPhaseLabel(state.phase),
                 TerminalText(cut_off).c_str());
  else
    std::fprintf(out, "Turn state: %s (%s)\n", TurnPhaseLabel(state.phase),
                 TurnPhaseWords(state.phase));
  if (!state.last_call.empty())
    std::fprintf(out, "Last run: '%s'%s\n", TerminalText(state.last_call).c_str(),
                 state.last_aborted   ? ", aborted (see Riftlane.Log)"
                 : state.last_cut_off ? ", cut off before it ended"
                                      : ", ended normally");
  else
    std::fprintf(out, "Last run: none recorded%s\n", state.log_present ? "" : " (no Riftlane.Log)");
  if (state.stale_status)
    std::fprintf(out, "Note: %s is left from an earlier turn; it is not this turn's check\n",
                 kStatusFileName);
  if (!journal.empty())
    std::fprintf(out, "Journal: %s: %s\n", TerminalText(state.journal.path).c_str(),
                 TerminalText(journal).c_str());
  if (!aside.empty())
    std::fprintf(out, "Journal: %s: %s\n", TerminalText(state.journal.aside_path).c_str(),
                 TerminalText(aside).c_str());
}
