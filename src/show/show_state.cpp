// Where the match stands in its turn, worked out from what the phases leave
// behind: /s writes Wormhole.Txt, /b writes Riftlane.Sta, /a removes it again
// and writes the travel event reports; Riftlane.Log tells which run came last
// and whether it was aborted.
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

void WorkOutTurnState(ShowContext& ctx, const WormholeList& wormholes, const StatusPairs& status,
                      MessageFiles& messages, TurnState& state, LoggedTurn& turn) {
  ReadLog(ctx, state, turn);
  const std::string& done = state.done_letters;
  if (status.file_present) {
    // /b writes the status file and /a removes it at its end: while it is
    // there, readable or not, the turn stands after /b.
    state.phase = TURN_AFTER_CHECK;
  } else if (!wormholes.present) {
    state.phase = TURN_BEFORE_SELECTION;
  } else if (Ran(done, 'a')) {
    state.phase = TURN_FINISHED;
  } else if (Ran(done, 's') || Ran(done, 'b')) {
    state.phase = TURN_AFTER_SELECTION;
  } else {
    // No phase recorded (no log, or only /d): the reports tell a finished turn.
    state.phase = HoldsTravelReport(messages) ? TURN_FINISHED : TURN_AFTER_SELECTION;
  }
}

// The phases a run's letters name, in the order Riftlane runs them: "/s /b".
static std::string PhasesOf(const std::string& letters) {
  std::string phases;
  for (char phase : {'s', 'b', 'a'})
    if (Ran(letters, phase)) phases += std::string(phases.empty() ? "/" : " /") + phase;
  return phases;
}

// "after /b; /a failed: Error reading file 'Riftlane.Sta'." for a last run
// that was aborted; empty otherwise.
static std::string FailureWords(const TurnState& state) {
  if (!state.last_aborted) return "";
  std::string phases = PhasesOf(state.last_letters);
  std::string words = (phases.empty() ? "the last run" : phases) + " failed";
  if (!state.failure.empty()) words += ": " + state.failure;
  return words;
}

void PrintState(FILE* out, const TurnState& state, bool json) {
  if (json) {
    std::string failure = FailureWords(state);
    std::fprintf(out,
                 "{\"turn\": %s, \"words\": %s, \"last_run\": %s, \"last_run_aborted\": %s, "
                 "\"failure\": %s}",
                 JsonString(TurnPhaseLabel(state.phase)).c_str(),
                 JsonString(TurnPhaseWords(state.phase)).c_str(),
                 state.last_call.empty() ? "null" : JsonString(state.last_call).c_str(),
                 state.last_aborted ? "true" : "false",
                 failure.empty() ? "null" : JsonString(failure).c_str());
    return;
  }
  std::string failure = FailureWords(state);
  if (failure.empty())
    std::fprintf(out, "Turn state: %s (%s)\n", TurnPhaseLabel(state.phase),
                 TurnPhaseWords(state.phase));
  else
    std::fprintf(out, "Turn state: %s; %s\n", TurnPhaseLabel(state.phase),
                 TerminalText(failure).c_str());
  if (!state.last_call.empty())
    std::fprintf(out, "Last run: '%s'%s\n", TerminalText(state.last_call).c_str(),
                 state.last_aborted ? ", aborted (see Riftlane.Log)" : ", ended normally");
  else
    std::fprintf(out, "Last run: none recorded%s\n", state.log_present ? "" : " (no Riftlane.Log)");
}
