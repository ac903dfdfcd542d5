// Riftlane.Log read back: the runs it records, each from its call line, and
// what this turn's /s, /b and /a said of each ship and wormhole. The call
// line is decoded by Riftlane's own rule and the report lines through the
// one table that wrote them, so nothing here parses a line of its own.
#include <filesystem>

#include "data/report_lines.h"
#include "show/show.h"

std::string MatchFolderPath(const std::string& dir) {
  std::filesystem::path path = std::filesystem::absolute(dir).lexically_normal();
  if (path.filename().empty()) path = path.parent_path();
  return path.generic_string();
}

// One run's report lines, kept until the run is known to have ended
// normally: an aborted run's decisions were never saved.
struct PendingLine {
  ReportLineKind kind;
  ReportLineValues values;
};

static void ApplyLine(LoggedTurn& turn, const PendingLine& line) {
  const int16_t* n = line.values.number;
  bool names_ship = line.kind != RL_TRAVEL_COUNT && line.kind != RL_BOHEMIAN_COUNT &&
                    line.kind != RL_NORMAL_COUNT && line.kind != RL_WORMHOLE_WANTED;
  if (names_ship && (n[0] < 1 || n[0] > kShips)) return;
  LoggedShip* ship = names_ship ? &turn.ships[n[0]] : nullptr;
  switch (line.kind) {
    case RL_SHIP_REQUEST: turn.request[n[0]] = n[1]; break;
    case RL_TRAVEL_COUNT:
    case RL_BOHEMIAN_COUNT:
    case RL_NORMAL_COUNT: break;
    case RL_WORMHOLE_WANTED: turn.wanted.push_back({n[0], n[1]}); break;
    case RL_MISSES:
      ship->checked = true;
      ship->outcome = TS_MISSED;
      break;
    case RL_FINDS_BASE:
      ship->checked = true;
      ship->found_base = true;
      ship->link = n[1];
      ship->base = n[2];
      ship->base_distance = n[3];
      break;
    case RL_WITHOUT_BASE: ship->outcome = TS_NO_BASE; break;
    case RL_WILL_TRAVEL: {
      uint8_t code[3];
      for (int c = 0; c < 3; c++) code[c] = static_cast<uint8_t>(line.values.code[c]);
      ship->outcome = TravelRequestOf(code);
      break;
    }
    case RL_DRAGGED:
      ship->dragged = true;
      ship->drag_outcome = TS_MOVED;
      ship->dragged_to = n[1];
      break;
    case RL_NOT_ARRIVED:
      ship->dragged = true;
      ship->drag_outcome = TS_STUCK;
      break;
    case RL_KINDS: break;
  }
}

// A run that ended normally takes its place in the turn: /s begins a turn,
// a /b decides again and an /a drags again.
static void CommitRun(LoggedTurn& turn, const std::string& letters,
                      const std::vector<PendingLine>& lines) {
  if (letters.find('s') != std::string::npos) {
    turn = LoggedTurn();
    turn.selected = true;
  }
  if (letters.find('b') != std::string::npos)
    for (LoggedShip& ship : turn.ships) ship = LoggedShip();
  if (letters.find('a') != std::string::npos)
    for (LoggedShip& ship : turn.ships) {
      ship.dragged = false;
      ship.drag_outcome = TS_NONE;
      ship.dragged_to = 0;
    }
  for (const PendingLine& line : lines) ApplyLine(turn, line);
}

// What a reading of the log's lines met, for the tail's reader to tell
// whether its window held enough.
struct LogRuns {
  bool call_seen = false;
  // When the last call line came, a run before it had ended normally and
  // ran a phase: the phases done stand whatever the last run proves to be.
  bool done_before_last_call = false;
  bool failed = false;
};

// The runs from where the log stands to its end.
static void ReadRuns(ShowContext& ctx, TextFile& log, const std::string& folder, TurnState& state,
                     LoggedTurn& turn, LogRuns& runs) {
  // An aborted run ends with an empty line and the error's message (the
  // line "*** Program aborted! ***" reaches the log only when it was still
  // open); a run that ends normally writes no empty line after the one that
  // closes its opening lines.
  bool in_run = false, previous_empty = false, abort_line = false;
  int after_call = 0;  // lines since the call line
  std::string letters;
  std::vector<PendingLine> pending;
  auto end_run = [&] {
    if (in_run && !state.last_aborted) {
      // Kept in case this run proves to be the last and to have been cut off
      // before it changed anything.
      if (!state.turn_before_last) state.turn_before_last = std::make_shared<LoggedTurn>();
      *state.turn_before_last = turn;
      state.done_before_last = state.done_letters;
      CommitRun(turn, letters, pending);
      if (letters.find_first_of("sba") != std::string::npos) state.done_letters = letters;
    }
    pending.clear();
  };
  std::string line;
  while (!TextEnded(log)) {
    bool was_empty = line.empty();
    line.clear();
    if (!TextReadLine(log, line)) {
      ReportProblem(ctx, kLogFileName, "cannot be read");
      runs.failed = true;
      break;
    }
    // The banner begins the next run's opening lines (the empty line before
    // it is that run's too): the run before ends here.
    if (line == kLogBanner) {
      end_run();
      in_run = false;
      continue;
    }
    std::vector<std::string> given;
    if (DecodeCallLine(line, folder, given)) {
      end_run();
      in_run = true;
      runs.call_seen = true;
      runs.done_before_last_call = !state.done_letters.empty();
      letters = OptionLettersOf(given);
      state.last_call = "Riftlane";
      for (const std::string& p : given) state.last_call += " " + p;
      state.last_letters = letters;
      state.last_aborted = false;
      state.failure.clear();
      after_call = 0;
      abort_line = false;
      continue;
    }
    if (!in_run) continue;
    after_call++;
    previous_empty = was_empty;
    abort_line = abort_line || line == kLogAbortLine;
    if (!state.last_aborted && after_call >= 3 && !line.empty() && previous_empty) {
      state.last_aborted = true;
      state.failure = line;
    }
    state.last_aborted = state.last_aborted || abort_line;
    PendingLine report;
    if (!state.last_aborted && ReadReportLine(line, report.kind, report.values))
      pending.push_back(report);
  }
  end_run();
}

// What ReadRuns tells of the log, as before any line was read.
static void ForgetRuns(TurnState& state, LoggedTurn& turn) {
  state.last_call.clear();
  state.last_letters.clear();
  state.last_aborted = false;
  state.failure.clear();
  state.done_letters.clear();
  state.done_before_last.clear();
  state.turn_before_last.reset();
  turn = LoggedTurn();
}

// The first window read from the log's end: a turn of the largest match
// writes some 73 KB.
constexpr uint32_t kLogTailWindow = 128 * 1024;

// The log from a window at its end, for the summary: it must hold the last
// run from its call line and, before that, a run that ended normally and
// ran a phase (the phases done, when the last run was aborted, cut off or
// ran none). A window that holds less is doubled, up to the whole log; a
// log that grew over many turns is so read in a fixed time. The line the
// window's first byte falls in is no line of the window (a code 26 before
// the window goes unseen: Riftlane writes none).
static void ReadRunsFromTail(ShowContext& ctx, TextFile& log, const std::string& folder,
                             TurnState& state, LoggedTurn& turn) {
  uint32_t size = 0;
  if (!TextSize(log, size)) {
    ReportProblem(ctx, kLogFileName, "cannot be read");
    return;
  }
  for (uint64_t window = kLogTailWindow;; window *= 2) {
    bool whole = window >= size;
    uint32_t start = whole ? 0 : static_cast<uint32_t>(size - window);
    ForgetRuns(state, turn);
    // From the byte before the window: the line read first ends there or
    // is the part of a line the window cuts.
    std::string cut;
    if (!TextSeek(log, whole ? 0 : start - 1) || (!whole && !TextReadLine(log, cut))) {
      ReportProblem(ctx, kLogFileName, "cannot be read");
      return;
    }
    LogRuns runs;
    ReadRuns(ctx, log, folder, state, turn, runs);
    if (whole || runs.failed || (runs.call_seen && runs.done_before_last_call)) return;
  }
}

void ReadLog(ShowContext& ctx, TurnState& state, LoggedTurn& turn) {
  TextFile log;
  if (!OpenMatchText(ctx, kLogFileName, log)) return;
  state.log_present = true;
  const std::string folder = MatchFolderPath(ctx.dir);
  if (ctx.log_tail) ReadRunsFromTail(ctx, log, folder, state, turn);
  else {
    LogRuns runs;
    ReadRuns(ctx, log, folder, state, turn, runs);
  }
  TextClose(log);
}
