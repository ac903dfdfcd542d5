// riftlane-show summary: a site of many match folders, one line each. Per
// folder it lists the folder once, takes the sizes of the files the next
// phase reads (never their bytes), reads the log's last runs from its end
// and the journal with the viewer's own readers and probes the run lock as
// check does; it never takes a lock and keeps nothing of a match once its
// line is written, so that ten thousand folders take seconds in flat memory.
#include "show/show_summary.h"

#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>

#include "data/run_error.h"
#include "platform/path_notation.h"
#include "platform/run_lock.h"

namespace {

// What a phase reads, by size: at least size bytes (exactly, when exact);
// an optional file may be missing; an empty list holds no wormhole line.
struct PhaseInput {
  const char* name;
  uint32_t size;
  bool exact, optional, list;
  int open_code, read_code;
  const char* when_missing;  // the problem of a missing file, when not "no such file"
};

// check reads these and more (the lists line by line, the turn files, and
// whether each file the phase writes can be written); the summary takes
// only what it can tell from the folder's listing and the sizes.
std::vector<PhaseInput> InputsOf(const std::string& phase) {
  std::vector<PhaseInput> inputs;
  if (phase == "/s")
    inputs.push_back(
        {kOriginalListName, 0, false, false, true, E_ORIGINAL_OPEN, E_NO_WORMHOLE, nullptr});
  else
    inputs.push_back(
        {kSelectedListName, 0, false, false, true, E_SELECTED_OPEN, E_NO_WORMHOLE, nullptr});
  inputs.push_back(
      {kShipFileName, kShipFileSize, false, false, false, E_SHIP_OPEN, E_SHIP_READ, nullptr});
  inputs.push_back({kPlanetFileName, kPlanetFileSize, false, false, false, E_PLANET_OPEN,
                    E_PLANET_READ, nullptr});
  inputs.push_back(
      {kBaseFileName, kBaseFileSize, false, false, false, E_BASE_OPEN, E_BASE_READ, nullptr});
  // /b makes the status file when there is none; /a reads the one /b made.
  if (phase != "/s")
    inputs.push_back({kStatusFileName, kStatusFileSize, true, phase == "/b", false, E_STATUS_OPEN,
                      E_STATUS_READ,
                      "no such file: /b writes it, and without it /a drags no ship"});
  if (phase == "/a") {
    inputs.push_back({kMessageIndexName, kMessageIndexHeader, false, true, false, E_INDEX_OPEN,
                      E_INDEX_READ, nullptr});
    inputs.push_back({kMessageTextName, 0, false, true, false, E_TEXT_OPEN, E_TEXT_READ, nullptr});
  }
  return inputs;
}

std::string Stops(const char* phase, int code) {
  return " (Riftlane " + std::string(phase) + " stops with error " + std::to_string(code) + ")";
}

// The input's size against what the phase needs; a problem when it falls short.
void CheckInput(MatchFolder& folder, const char* phase, const PhaseInput& input,
                std::vector<ShowProblem>& problems) {
  BinaryFile file;
  OpenResult opened = BinOpenReadOnly(file, folder, input.name);
  std::string path = file.failure.path.empty() ? folder.dir + input.name : file.failure.path;
  if (opened == OPEN_MISSING) {
    if (!input.optional)
      problems.push_back({path, input.when_missing != nullptr
                                    ? input.when_missing
                                    : "no such file" + Stops(phase, input.open_code)});
    return;
  }
  if (opened != OPEN_OK) {
    problems.push_back({path, "cannot be opened" + Stops(phase, input.open_code)});
    return;
  }
  uint32_t have = 0;
  bool sized = BinSize(file, have);
  BinClose(file);
  if (!sized) problems.push_back({path, "cannot be read" + Stops(phase, input.read_code)});
  else if (input.list && have == 0)
    problems.push_back({path, "holds no wormhole line" + Stops(phase, input.read_code)});
  else if (have < input.size || (input.exact && have != input.size))
    problems.push_back({path, "has " + std::to_string(have) + " bytes, not " +
                                  std::to_string(input.size) + Stops(phase, input.read_code)});
}

bool Exists(MatchFolder& folder, const char* name) {
  BinaryFile file;
  OpenResult opened = BinOpenReadOnly(file, folder, name);
  if (opened == OPEN_OK) BinClose(file);
  return opened != OPEN_MISSING;
}

// Whether the folder holds a match at all; the problem when it does not.
// The words are the viewer's for a folder it cannot show.
std::string FolderProblem(const std::string& given, MatchFolder& folder) {
  std::error_code ignored;
  std::filesystem::file_status status = std::filesystem::status(given, ignored);
  if (!std::filesystem::exists(status)) return "no such folder";
  if (!std::filesystem::is_directory(status)) return "is not a folder";
  std::string path;
  int error = 0;
  if (!ResolveName(folder, kShipFileName, path, error))
    return std::string("cannot be read (") + std::strerror(error) + ")";
  if (!Exists(folder, kShipFileName)) return "holds no match (no Ship.Hst)";
  return "";
}

void WorkOutState(ShowContext& ctx, MatchFolder& folder, LoggedTurn& turn, TurnState& state) {
  // The turn state needs only whether these two are there (show_state.cpp).
  auto wormholes = std::make_unique<WormholeList>();
  auto status = std::make_unique<StatusPairs>();
  auto messages = std::make_unique<MessageFiles>();
  wormholes->present = Exists(folder, kSelectedListName);
  status->file_present = Exists(folder, kStatusFileName);
  turn = LoggedTurn();
  WorkOutTurnState(ctx, *wormholes, *status, *messages, state, turn);
  // Without a recorded phase the travel reports tell a finished turn: only
  // then are the messages read.
  if (state.done_letters.empty() && wormholes->present && !status->file_present) {
    LoadMessages(ctx, *messages);
    state = TurnState();
    turn = LoggedTurn();
    WorkOutTurnState(ctx, *wormholes, *status, *messages, state, turn);
  }
}

std::string Quoted(const std::string& text) { return "'" + TerminalText(text) + "'"; }

}  // namespace

bool AsksForSummary(int argc, char** argv) {
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    if (arg == "--json" || arg == "--") continue;
    return arg == "summary";
  }
  return false;
}

void SummariseMatch(const std::string& given, LoggedTurn& turn, MatchSummary& summary) {
  summary = MatchSummary();
  summary.folder = given;
  std::string dir = EndsWithSeparator(given) ? given : given + DirectorySeparator();
  MatchFolder folder;
  SetMatchFolder(folder, dir);
  summary.folder_problem = FolderProblem(given, folder);
  if (!summary.folder_problem.empty()) return;

  ShowContext ctx;
  ctx.dir = dir;
  ctx.out = nullptr;
  ctx.err = nullptr;  // problems go into the line, not to standard error
  ctx.log_tail = true;
  TurnState state;
  WorkOutState(ctx, folder, turn, state);
  summary.phase = state.phase;
  summary.last_run = state.last_call;
  summary.next_phase = NextPhase(state.phase);

  for (const PhaseInput& input : InputsOf(summary.next_phase))
    CheckInput(folder, summary.next_phase, input, summary.problems);
  for (const ShowProblem& p : ctx.problems) summary.problems.push_back({dir + p.file, p.problem});

  const JournalFound& journal = state.journal;
  summary.cut_off = JournalNeedsARun(journal);
  if (summary.cut_off) summary.problems.push_back({journal.path, JournalWords(journal)});
  summary.cut_off_words = state.cut_off_words;
  summary.running = RunLockHeldElsewhere(dir);
  if (summary.running)
    summary.problems.push_back(
        {dir, "another run of Riftlane holds this match now; a run started now waits for it"});

  summary.ended = summary.last_run.empty() ? "" : LastRunEnd(state);
  if (state.last_aborted) summary.failure = state.failure_words;
}

void PrintSummaryLine(FILE* out, const MatchSummary& s) {
  std::string line = TerminalText(s.folder) + ": ";
  if (!s.folder_problem.empty()) {
    std::fprintf(out, "%s%s\n", line.c_str(), s.folder_problem.c_str());
    return;
  }
  line += TurnPhaseLabel(s.phase);
  if (s.last_run.empty()) line += "; no run recorded";
  else {
    line += "; last run " + Quoted(s.last_run) + " ";
    line += std::string(s.ended) == "normally" ? "ended normally" : s.ended;
    if (!s.failure.empty()) line += " (" + TerminalText(s.failure) + ")";
  }
  if (s.problems.empty()) line += std::string("; ready for ") + s.next_phase;
  else {
    const ShowProblem& first = s.problems.front();
    line += std::string("; not ready for ") + s.next_phase + ": " + TerminalText(first.file) +
            ": " + TerminalText(first.problem);
    if (s.problems.size() > 1) line += " (and " + std::to_string(s.problems.size() - 1) + " more)";
  }
  if (s.cut_off) line += "; cut-off run pending";
  if (s.running) line += "; a run in progress";
  std::fprintf(out, "%s\n", line.c_str());
}

static std::string JsonOrNull(const std::string& text) {
  return text.empty() ? "null" : JsonString(text);
}

void PrintSummaryJson(FILE* out, const MatchSummary& s, bool first) {
  bool match = s.folder_problem.empty();
  std::fprintf(out, "%s\n    {\"folder\": %s, \"match\": %s, \"problem\": %s", first ? "" : ",",
               JsonString(s.folder).c_str(), match ? "true" : "false",
               JsonOrNull(s.folder_problem).c_str());
  if (!match) {
    std::fputs(
        ", \"turn\": null, \"last_run\": null, \"last_run_ended\": null, \"failure\": null, "
        "\"next_phase\": null, \"ready\": false, \"first_problem\": null, "
        "\"problem_count\": 0, \"cut_off\": false, \"cut_off_words\": null, "
        "\"run_in_progress\": false}",
        out);
    return;
  }
  std::string first_problem = "null";
  if (!s.problems.empty())
    first_problem = "{\"file\": " + JsonString(s.problems.front().file) +
                    ", \"problem\": " + JsonString(s.problems.front().problem) + "}";
  std::fprintf(out,
               ", \"turn\": %s, \"last_run\": %s, \"last_run_ended\": %s, \"failure\": %s, "
               "\"next_phase\": %s, \"ready\": %s, \"first_problem\": %s, \"problem_count\": %zu, "
               "\"cut_off\": %s, \"cut_off_words\": %s, \"run_in_progress\": %s}",
               JsonString(TurnPhaseLabel(s.phase)).c_str(), JsonOrNull(s.last_run).c_str(),
               JsonOrNull(s.ended).c_str(), JsonOrNull(s.failure).c_str(),
               JsonString(s.next_phase).c_str(), s.Ready() ? "true" : "false",
               first_problem.c_str(), s.problems.size(), s.cut_off ? "true" : "false",
               JsonOrNull(s.cut_off_words).c_str(), s.running ? "true" : "false");
}

namespace {

struct SummaryRun {
  bool json = false;
  size_t shown = 0, ready = 0;
  std::unique_ptr<LoggedTurn> turn = std::make_unique<LoggedTurn>();
  MatchSummary summary;

  void One(const std::string& folder) {
    SummariseMatch(folder, *turn, summary);
    if (json) PrintSummaryJson(stdout, summary, shown == 0);
    else PrintSummaryLine(stdout, summary);
    shown++;
    ready += summary.Ready();
  }
};

int SummaryUsage(const std::string& problem) {
  std::fprintf(stderr, "riftlane-show: %s\nTry 'riftlane-show --help'.\n",
               TerminalText(problem).c_str());
  return 2;
}

}  // namespace

int ShowSummary(int argc, char** argv) {
  SummaryRun run;
  std::vector<int> folders;  // argument indices; "-" reads standard input there
  bool options_ended = false, seen_command = false;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    if (!options_ended && arg == "--") options_ended = true;
    else if (!options_ended && arg == "--json") run.json = true;
    else if (!seen_command) seen_command = true;  // "summary" itself
    else if (!options_ended && arg.size() > 1 && arg[0] == '-')
      return SummaryUsage("unknown option '" + arg + "' for summary");
    else if (arg.empty()) return SummaryUsage("an empty folder name");
    else folders.push_back(i);
  }
  if (folders.empty())
    return SummaryUsage("summary needs match folders, or - to read them from standard input");
  if (run.json) std::fputs("{\"matches\": [", stdout);
  for (int i : folders) {
    if (std::string(argv[i]) != "-") {
      run.One(argv[i]);
      continue;
    }
    // One folder a line, as find prints them; a CR before the LF is the
    // line end's, an empty line names none.
    std::string line;
    while (std::getline(std::cin, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) run.One(line);
    }
  }
  if (run.json)
    std::fprintf(stdout, "%s], \"count\": %zu, \"ready\": %zu, \"not_ready\": %zu}\n",
                 run.shown ? "\n  " : "", run.shown, run.ready, run.shown - run.ready);
  std::fflush(stdout);
  return run.ready == run.shown ? 0 : 1;
}
