// Where the match stands in its turn, worked out from what the phases leave
// behind: /s writes Wormhole.Txt, /b writes Riftlane.Sta, /a removes it again
// and writes the travel event reports; Riftlane.Log tells which run came last
// and whether it was aborted.
#include <cctype>

#include "show/show.h"

static const char kCallStart[] = "You called '";
static const char kAbortLine[] = "*** Program aborted! ***";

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

// The option letters of a recorded call, lower-cased. As on the command line,
// a parameter beginning with "/" that holds another "/" is a directory.
static std::string CallLetters(const std::string& call) {
  std::string letters;
  size_t at = 0;
  while (at < call.size()) {
    size_t end = call.find(' ', at);
    if (end == std::string::npos) end = call.size();
    std::string word = call.substr(at, end - at);
    if (word.size() > 1 && word[0] == '/' && word.find('/', 1) == std::string::npos)
      for (char c : word.substr(1))
        letters += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    at = end + 1;
  }
  return letters;
}

static void ReadLastRun(ShowContext& ctx, TurnState& state) {
  TextFile log;
  if (!OpenMatchText(ctx, kLogFileName, log)) return;
  state.log_present = true;
  // The log grows with every run; only the last call and what followed it
  // are kept while it streams past. An aborted run ends with an empty line
  // and the error's message (the line "*** Program aborted! ***" normally
  // reaches the screen only, as the log is closed by then); a run that ends
  // normally writes no empty line after the one that closes its opening.
  const size_t start = sizeof kCallStart - 1;
  int after_call = 0;  // lines since the call line
  bool previous_empty = false, abort_line = false;
  std::string line;
  while (!TextEnded(log)) {
    bool was_empty = line.empty();
    line.clear();
    if (!TextReadLine(log, line)) {
      ReportProblem(ctx, kLogFileName, "cannot be read");
      break;
    }
    if (line.compare(0, start, kCallStart) == 0) {
      size_t quote = line.rfind('\'');
      state.last_call = line.substr(start, quote > start ? quote - start : std::string::npos);
      after_call = 0;
      abort_line = false;
      state.last_aborted = false;
      continue;
    }
    after_call++;
    previous_empty = was_empty;
    abort_line = abort_line || line == kAbortLine;
    state.last_aborted = !state.last_call.empty() &&
                         (abort_line || (after_call >= 3 && !line.empty() && previous_empty));
  }
  TextClose(log);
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

void WorkOutTurnState(ShowContext& ctx, const WormholeList& wormholes, const StatusPairs& status,
                      MessageFiles& messages, TurnState& state) {
  ReadLastRun(ctx, state);
  std::string letters = CallLetters(state.last_call);
  if (status.present) {
    state.phase = TURN_AFTER_CHECK;
  } else if (!wormholes.present) {
    state.phase = TURN_BEFORE_SELECTION;
  } else if (letters.find('a') != std::string::npos) {
    // /a removes the status file at its end: a run of /a without one is done.
    state.phase = TURN_FINISHED;
  } else if (letters.find('s') != std::string::npos || letters.find('b') != std::string::npos) {
    state.phase = TURN_AFTER_SELECTION;
  } else {
    // No phase recorded (no log, or only /d): the reports tell a finished turn.
    state.phase = HoldsTravelReport(messages) ? TURN_FINISHED : TURN_AFTER_SELECTION;
  }
}

void PrintState(FILE* out, const TurnState& state, bool json) {
  if (json) {
    std::fprintf(out, "{\"turn\": %s, \"words\": %s, \"last_run\": %s, \"last_run_aborted\": %s}",
                 JsonString(TurnPhaseLabel(state.phase)).c_str(),
                 JsonString(TurnPhaseWords(state.phase)).c_str(),
                 state.last_call.empty() ? "null" : JsonString(state.last_call).c_str(),
                 state.last_aborted ? "true" : "false");
    return;
  }
  std::fprintf(out, "Turn state: %s (%s)\n", TurnPhaseLabel(state.phase),
               TurnPhaseWords(state.phase));
  if (!state.last_call.empty())
    std::fprintf(out, "Last run: '%s'%s\n", TerminalText(state.last_call).c_str(),
                 state.last_aborted ? ", aborted (see Riftlane.Log)" : ", ended normally");
  else
    std::fprintf(out, "Last run: none recorded%s\n", state.log_present ? "" : " (no Riftlane.Log)");
}
