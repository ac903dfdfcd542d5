// Whether the match is ready for its next phase: every file that phase
// reads is there, of its size and readable, no run was cut off half-way,
// and no other run holds the match. Each problem is named with its path and
// with the error the phase would stop with.
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "data/run_error.h"
#include "platform/run_lock.h"
#include "show/show.h"

const char* NextPhase(TurnPhase phase) {
  switch (phase) {
    case TURN_BEFORE_SELECTION:
    case TURN_FINISHED: return "/s";
    case TURN_AFTER_SELECTION: return "/b";
    case TURN_AFTER_CHECK: return "/a";
  }
  return "";
}

namespace {

struct Checker {
  ShowContext& ctx;
  MatchCheck& check;

  // The file's path as the lookup found it (in whatever letter case), or
  // as Riftlane names it when there is none.
  std::string PathOf(const BinaryFile& file, const std::string& name) const {
    return file.failure.path.empty() ? ctx.dir + name : file.failure.path;
  }
  void Problem(const std::string& path, const std::string& problem) {
    check.problems.push_back({path, problem});
  }
  std::string Stops(int code) const {
    return " (Riftlane " + std::string(check.phase) + " stops with error " + std::to_string(code) +
           ")";
  }

  // A binary file the phase reads: at least `size` bytes (exactly, when
  // exact), readable; an optional one may be missing.
  void Binary(const char* name, uint32_t size, bool exact, bool optional, int open_code,
              int read_code, const char* when_missing = nullptr) {
    BinaryFile file;
    OpenResult opened = BinOpenReadOnly(file, ctx.dir + name);
    std::string path = PathOf(file, name);
    if (opened == OPEN_MISSING) {
      if (!optional)
        Problem(ctx.dir + name, when_missing ? when_missing : "no such file" + Stops(open_code));
      return;
    }
    if (opened != OPEN_OK) {
      Problem(path, "cannot be opened" + Stops(open_code));
      return;
    }
    uint32_t have = 0;
    std::vector<uint8_t> bytes;
    bool read = BinSize(file, have);
    if (read && have >= size) {
      bytes.resize(size);
      read = size == 0 || BinRead(file, bytes.data(), size);
    }
    BinClose(file);
    if (!read) Problem(path, "cannot be read" + Stops(read_code));
    else if (have < size || (exact && have != size))
      Problem(path, "has " + std::to_string(have) + " bytes, not " + std::to_string(size) +
                        Stops(read_code));
    else check.checked.push_back(path);
  }

  void List(const char* name, int open_code) {
    ShowContext quiet{ctx.dir, ctx.out, nullptr, true, {}, nullptr};
    WormholeList list;
    BinaryFile probe;
    OpenResult opened = BinOpenReadOnly(probe, ctx.dir + name);
    std::string path = PathOf(probe, name);
    if (opened == OPEN_OK) BinClose(probe);
    if (opened == OPEN_MISSING) return Problem(path, "no such file" + Stops(open_code));
    LoadWormholeFile(quiet, name, list);
    if (!list.present) return Problem(path, "cannot be opened" + Stops(open_code));
    if (list.holes.empty()) return Problem(path, "holds no wormhole line" + Stops(E_NO_WORMHOLE));
    if (list.last_line_cut) check.notes.push_back({path, CutLineWords(list)});
    check.checked.push_back(path);
  }

  // A file the phase writes: when it is there, the user running this may
  // write it (else the phase stops with open_code); when it is not, the
  // phase creates it in the folder, which Folder() tests.
  void Writes(const char* name, int open_code) {
    BinaryFile probe;
    OpenResult opened = BinOpenReadOnly(probe, ctx.dir + name);
    std::string path = PathOf(probe, name);
    if (opened == OPEN_OK) BinClose(probe);
    if (opened == OPEN_MISSING) return;
    if (!MayWrite(path)) Problem(path, "cannot be written by this user" + Stops(open_code));
  }

  // The folder, where the phase creates its journal and the files it makes
  // and erases.
  void Folder() {
    if (!MayWrite(ctx.dir, true))
      Problem(ctx.dir, "the folder cannot be written by this user, and Riftlane " +
                           std::string(check.phase) +
                           " creates and erases its journal and files there" +
                           Stops(E_JOURNAL_WRITE));
  }

  // As the user who runs the viewer: the test the system makes when the
  // phase opens the file for writing, or creates or erases a file in the
  // folder.
  static bool MayWrite(const std::string& path, bool folder = false) {
#ifdef _WIN32
    (void)folder;
    return _access(path.c_str(), 2) == 0;
#else
    return access(path.c_str(), folder ? W_OK | X_OK : W_OK) == 0;
#endif
  }
};

}  // namespace

void CheckMatch(ShowContext& ctx, const TurnState& state, MatchCheck& check) {
  check.phase = NextPhase(state.phase);
  Checker c{ctx, check};
  std::string phase = check.phase;
  if (phase == "/s") c.List(kOriginalListName, E_ORIGINAL_OPEN);
  else c.List(kSelectedListName, E_SELECTED_OPEN);
  c.Binary(kShipFileName, kShipFileSize, false, false, E_SHIP_OPEN, E_SHIP_READ);
  c.Binary(kPlanetFileName, kPlanetFileSize, false, false, E_PLANET_OPEN, E_PLANET_READ);
  c.Binary(kBaseFileName, kBaseFileSize, false, false, E_BASE_OPEN, E_BASE_READ);
  if (phase == "/s")
    for (int player = 1; player <= kPlayers; player++)
      c.Binary(TurnFileName(player).c_str(), 0, false, true, E_TURN_READ, E_TURN_READ);
  // /b makes the status file when there is none; /a reads the one /b made.
  if (phase != "/s")
    c.Binary(kStatusFileName, kStatusFileSize, true, phase == "/b", E_STATUS_OPEN, E_STATUS_READ,
             "no such file: /b writes it, and without it /a drags no ship");
  if (phase == "/a") {
    c.Binary(kMessageIndexName, kMessageIndexHeader, false, true, E_INDEX_OPEN, E_INDEX_READ);
    c.Binary(kMessageTextName, 0, false, true, E_TEXT_OPEN, E_TEXT_READ);
  }
  // What the phase writes: the log always; /s the new list; /b and /a the
  // ship file and the status file; /a the messages.
  c.Writes(kLogFileName, E_LOG_OPEN);
  if (phase == "/s") c.Writes(kSelectedListName, E_SELECTED_CREATE);
  if (phase != "/s") {
    c.Writes(kShipFileName, E_SHIP_OPEN);
    c.Writes(kStatusFileName, E_STATUS_OPEN);
  }
  if (phase == "/a") {
    c.Writes(kMessageIndexName, E_INDEX_OPEN);
    c.Writes(kMessageTextName, E_TEXT_OPEN);
  }
  c.Folder();
  // A run that was cut off leaves the files half-way: the next run must
  // complete it first. A torn journal or a memo stands in no run's way.
  JournalFound journal;
  FindJournal(ctx, journal);
  if (JournalNeedsARun(journal)) c.Problem(journal.path, JournalWords(journal));
  else if (!JournalWords(journal).empty())
    check.notes.push_back({journal.path, JournalWords(journal)});
  if (RunLockHeldElsewhere(ctx.dir))
    check.problems.push_back(
        {ctx.dir, "another run of Riftlane holds this match now; a run started now waits for it"});
  if (!check.problems.empty()) ctx.ok = false;
}

void PrintCheck(FILE* out, const MatchCheck& check, bool json) {
  if (json) {
    std::fprintf(out, "{\"next_phase\": %s, \"ready\": %s, \"checked\": [",
                 JsonString(check.phase).c_str(), check.problems.empty() ? "true" : "false");
    for (size_t i = 0; i < check.checked.size(); i++)
      std::fprintf(out, "%s%s", i ? ", " : "", JsonString(check.checked[i]).c_str());
    std::fputs("], \"problems\": ", out);
    PrintProblems(out, check.problems);
    std::fputs(", \"notes\": ", out);
    PrintProblems(out, check.notes);
    std::fputs("}", out);
    return;
  }
  if (check.problems.empty()) {
    std::fprintf(out, "Ready for Riftlane %s: yes, %zu files checked\n", check.phase,
                 check.checked.size());
  } else {
    std::fprintf(out, "Ready for Riftlane %s: no, %zu problem%s\n", check.phase,
                 check.problems.size(), check.problems.size() == 1 ? "" : "s");
  }
  for (const ShowProblem& p : check.problems)
    std::fprintf(out, "  %s: %s\n", TerminalText(p.file).c_str(), TerminalText(p.problem).c_str());
  for (const ShowProblem& p : check.notes)
    std::fprintf(out, "  note: %s: %s\n", TerminalText(p.file).c_str(),
                 TerminalText(p.problem).c_str());
}
