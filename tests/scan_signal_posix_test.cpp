// An ending signal while /s reads the turn files and scans the ships, before
// any game file is changed: the run ends by the signal at once, and every
// line it reported before reaches both the screen and the log. A real
// process (the fault runner) receives SIGTERM just before its Nth file
// operation, for every N from the first turn file to the journal's creation.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

#include "example_match.h"
#include "support/match_builder.h"
#include "support/process_runner.h"
#include "support/spawned_program.h"
#include "support/walk_matches.h"

namespace {

const char* const kRunner = RIFTLANE_FAULT_RUNNER;
using MatchSetupFn = void (*)(const std::string& dir);
constexpr int kTerminate = 2;  // the runner's number for SIGTERM

struct Op {
  std::string kind, name;
};

// The operations the runner recorded, one "kind<TAB>name" line each.
std::vector<Op> ReadRecord(const std::string& path) {
  std::vector<Op> ops;
  for (const std::string& line : SplitLines(ReadText(path))) {
    size_t tab = line.find('\t');
    if (tab != std::string::npos) ops.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return ops;
}

std::vector<std::string> ScreenLines(const std::string& out, const std::string& dir) {
  return ComparableLines(SplitLines(out), dir);
}

bool IsTurnFile(const std::string& name) {
  return name.rfind("Player", 0) == 0 && name.size() > 4 &&
         name.compare(name.size() - 4, 4, ".TRN") == 0;
}

bool IsPrefix(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

struct Signalled {
  FinishedProgram process;
  std::vector<std::string> log;  // the lines this run added to the log
  std::vector<std::string> screen;
};

// The lines a run added to the log, the older runs' lines dropped.
std::vector<std::string> NewLogLines(const std::string& dir, size_t older) {
  std::vector<std::string> log = ComparableLog(dir);
  log.erase(log.begin(), log.begin() + static_cast<long>(std::min(older, log.size())));
  return log;
}

// The log's lines before the run.
size_t OlderLogLines(MatchSetupFn setup) {
  std::string dir = MakeTempDir();
  setup(dir);
  size_t n = ReadLines(dir + "Riftlane.Log").size();
  RemoveTree(dir);
  return n;
}

Signalled RunSignalledAt(MatchSetupFn setup, uint32_t at, size_t older) {
  std::string dir = MakeTempDir();
  setup(dir);
  Signalled s;
  s.process = RunProgram(kRunner, {"--signal-at", std::to_string(at), "--signal",
                                   std::to_string(kTerminate), "--", "/s", dir});
  s.log = NewLogLines(dir, older);
  s.screen = ScreenLines(s.process.out, dir);
  RemoveTree(dir);
  return s;
}

}  // namespace

TEST(ScanSignalPosix, EveryLineReportedBeforeTheSignalIsInTheLog) {
  struct Case {
    const char* name;
    MatchSetupFn setup;
  } cases[] = {
      {"walk /s", [](const std::string& dir) { WriteMatch(dir, SelectionMatch()); }},
      {"example /s", [](const std::string& dir) { ASSERT_TRUE(WriteExampleMatch(dir)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = MakeTempDir();
    std::string record = MakeTempDir();
    c.setup(dir);
    FinishedProgram clean = RunProgram(kRunner, {"--record", record + "ops", "--", "/s", dir});
    ASSERT_TRUE(EndedWithCode(clean, 0)) << DescribeStatus(clean.status) << clean.err;
    std::vector<Op> ops = ReadRecord(record + "ops");
    size_t older = OlderLogLines(c.setup);
    std::vector<std::string> clean_log = NewLogLines(dir, older);
    ASSERT_EQ(ScreenLines(clean.out, dir), clean_log);
    RemoveTree(dir);
    RemoveTree(record);
    // From the first turn file to the journal's creation: nothing changed yet.
    size_t first = 0, journal = 0;
    for (size_t i = 0; i < ops.size(); i++) {
      if (first == 0 && IsTurnFile(ops[i].name)) first = i + 1;
      if (journal == 0 && ops[i].kind == "create" && ops[i].name == "Riftlane.Jnw") journal = i + 1;
    }
    ASSERT_NE(first, 0u);
    ASSERT_GT(journal, first);
    // The scan's lines are written last before the journal; what comes
    // between is the reading of the files the step changes.
    size_t last_line = 0;
    for (size_t i = first; i < journal; i++)
      if (ops[i - 1].name == "Riftlane.Log") last_line = i;
    ASSERT_NE(last_line, 0u);
    ASSERT_EQ(ops[last_line - 1].kind, "write") << "the scan's lines are written last";
    for (size_t i = last_line + 1; i < journal; i++)
      EXPECT_TRUE(ops[i - 1].kind == "open" || ops[i - 1].kind == "size" ||
                  ops[i - 1].kind == "read" || ops[i - 1].kind == "close")
          << ops[i - 1].kind << " " << ops[i - 1].name;

    size_t before = 0;  // log lines of the run signalled one operation earlier
    int failures = 0;
    for (size_t n = first; n < journal; n++) {
      Signalled s = RunSignalledAt(c.setup, static_cast<uint32_t>(n), older);
      std::string where = "SIGTERM before operation " + std::to_string(n) + " (" + ops[n - 1].kind +
                          " " + ops[n - 1].name + ")";
      std::string problem;
      if (!(WIFSIGNALED(s.process.status) && WTERMSIG(s.process.status) == SIGTERM))
        problem += " not ended by the signal: " + DescribeStatus(s.process.status) + ";";
      if (!IsPrefix(s.log, clean_log)) problem += " the log is not the clean run's, cut short;";
      if (s.screen != s.log) problem += " the screen and the log differ;";
      // A signal one operation later ends the run no earlier: a log write
      // carries lines reported before the signal, and they must be there.
      if (s.log.size() < before)
        problem += " lines reported before the signal are lost (" + std::to_string(s.log.size()) +
                   " log lines, " + std::to_string(before) +
                   " with the signal one operation "
                   "earlier);";
      if (n + 1 == journal && s.log != clean_log)
        problem += " the scan's lines are lost: " + std::to_string(s.log.size()) + " of " +
                   std::to_string(clean_log.size()) + " log lines;";
      if (!problem.empty()) {
        ADD_FAILURE() << c.name << ", " << where << ":" << problem;
        if (++failures >= 20) break;
      }
      before = s.log.size();
    }
  }
}
