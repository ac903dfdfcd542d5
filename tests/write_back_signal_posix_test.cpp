// An ending signal that arrives while a run writes the game's files must not
// cut the write short: from the first write to a game file on, the run goes
// on to the end of its write-back and only then ends by the signal. A real
// process receives the signal just before its Nth file operation (the fault
// runner); for every N from the first game write to the end of /s, /b and
// /a, the match files equal those of the same run without the signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "support/match_builder.h"
#include "support/spawned_program.h"
#include "support/walk_matches.h"

namespace {

const char* const kRunner = RIFTLANE_FAULT_RUNNER;

using Phase = PhaseOnMatch;
const auto& kPhases = kPhasesOnMatches;

struct RecordedOp {
  std::string kind, name;
};

// The operations the runner recorded, one "kind<TAB>name" line each.
std::vector<RecordedOp> ReadRecord(const std::string& path) {
  std::vector<RecordedOp> ops;
  std::string text = ReadText(path);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    size_t tab = line.find('\t');
    if (tab != std::string::npos) ops.push_back({line.substr(0, tab), line.substr(tab + 1)});
    at = end + 1;
  }
  return ops;
}

// The first operation (1-based) that writes, creates or erases a file of the
// game (anything but the log).
uint32_t FirstGameWrite(const std::vector<RecordedOp>& ops) {
  for (size_t i = 0; i < ops.size(); i++) {
    const RecordedOp& op = ops[i];
    bool writes = op.kind == "write" || op.kind == "create" || op.kind == "erase";
    if (writes && op.name != "Riftlane.Log" && !op.name.empty())
      return static_cast<uint32_t>(i + 1);
  }
  return 0;
}

struct Reference {
  std::vector<RecordedOp> ops;
  std::map<std::string, Bytes> files;
  std::vector<std::string> log;
};

// The run once without a signal: its operations and the files it leaves.
Reference RunClean(const Phase& phase) {
  Reference ref;
  std::string record_dir = MakeTempDir();
  std::string dir = MakeTempDir();
  WriteMatch(dir, phase.match());
  FinishedProgram p =
      RunProgram(kRunner, {"--record", record_dir + "ops", "--", phase.option, dir});
  EXPECT_TRUE(EndedWithCode(p, 0)) << phase.option << ": " << DescribeStatus(p.status) << p.err;
  ref.ops = ReadRecord(record_dir + "ops");
  ref.files = GameFiles(dir);
  ref.log = ComparableLog(dir);
  RemoveTree(dir);
  RemoveTree(record_dir);
  return ref;
}

struct SignalOutcome {
  FinishedProgram process;
  std::map<std::string, Bytes> files;
  std::vector<std::string> log;
};

// Runs of the phase, each on its own copy of the match with the signal
// delivered before one of the operations at; a few run at once.
std::vector<SignalOutcome> RunWithSignal(const Phase& phase, const std::vector<uint32_t>& at,
                                         int which) {
  constexpr size_t kAtOnce = 4;
  std::vector<SignalOutcome> outcomes(at.size());
  for (size_t from = 0; from < at.size(); from += kAtOnce) {
    size_t to = std::min(at.size(), from + kAtOnce);
    std::vector<std::string> dirs;
    std::vector<SpawnedProgram> children;
    for (size_t k = from; k < to; k++) {
      dirs.push_back(MakeTempDir());
      WriteMatch(dirs.back(), phase.match());
      children.push_back(
          SpawnProgram(kRunner, {"--signal-at", std::to_string(at[k]), "--signal",
                                 std::to_string(which), "--", phase.option, dirs.back()}));
    }
    for (size_t k = from; k < to; k++) {
      SignalOutcome& out = outcomes[k];
      out.process = FinishProgram(children[k - from]);
      out.files = GameFiles(dirs[k - from]);
      out.log = ComparableLog(dirs[k - from]);
      RemoveTree(dirs[k - from]);
    }
  }
  return outcomes;
}

SignalOutcome RunWithSignal(const Phase& phase, uint32_t at, int which) {
  return RunWithSignal(phase, std::vector<uint32_t>{at}, which).front();
}

const int kSignalNumbers[] = {0, SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The operation numbers a signal is delivered at: all of them from the
// first game write to the last operation, or a few of them.
std::vector<uint32_t> SignalPoints(uint32_t first, uint32_t last, bool every) {
  std::vector<uint32_t> points;
  if (every) {
    for (uint32_t n = first; n <= last; n++) points.push_back(n);
  } else {
    for (uint32_t n : {first, first + 1, (first + last) / 2, last - 1, last})
      if (n >= first && n <= last && (points.empty() || points.back() < n)) points.push_back(n);
  }
  return points;
}

void CheckPhase(const Phase& phase, int which, bool every) {
  Reference ref = RunClean(phase);
  ASSERT_FALSE(ref.ops.empty());
  uint32_t first = FirstGameWrite(ref.ops);
  ASSERT_NE(first, 0u) << phase.option << " writes no game file";
  uint32_t last = static_cast<uint32_t>(ref.ops.size());
  int failures = 0;
  std::vector<uint32_t> points = SignalPoints(first, last, every);
  std::vector<SignalOutcome> outcomes = RunWithSignal(phase, points, which);
  for (size_t k = 0; k < points.size(); k++) {
    uint32_t n = points[k];
    const SignalOutcome& out = outcomes[k];
    const RecordedOp& op = ref.ops[n - 1];
    std::string where = std::string(phase.option) + " signal " + std::to_string(which) +
                        " before operation " + std::to_string(n) + " (" + op.kind + " " + op.name +
                        ")";
    bool by_signal =
        WIFSIGNALED(out.process.status) && WTERMSIG(out.process.status) == kSignalNumbers[which];
    std::string diff = FilesDiffer(ref.files, out.files);
    bool same_log = out.log == ref.log;
    if (!by_signal || !diff.empty() || !same_log) {
      ADD_FAILURE() << where << ": " << DescribeStatus(out.process.status) << diff
                    << (same_log ? "" : " the log differs;");
      if (++failures >= 10) return;  // enough to see the pattern
    }
  }
}

}  // namespace

// The fixtures: each phase writes a game file, so there is a write-back to cut.
TEST(WriteBackSignalPosix, EachPhaseWritesTheGameFiles) {
  for (const Phase& phase : kPhases) {
    Reference ref = RunClean(phase);
    std::map<std::string, Bytes> start;
    std::string dir = MakeTempDir();
    WriteMatch(dir, phase.match());
    start = GameFiles(dir);
    RemoveTree(dir);
    EXPECT_NE(FilesDiffer(start, ref.files), "") << phase.option << " changes no file";
    EXPECT_NE(FirstGameWrite(ref.ops), 0u) << phase.option;
  }
}

// While the run only reads, nothing is held: a signal at the log's opening
// ends the run at once and the game's files are as they were.
TEST(WriteBackSignalPosix, SignalWhileReadingEndsTheRunAtOnce) {
  for (const Phase& phase : kPhases) {
    std::string dir = MakeTempDir();
    WriteMatch(dir, phase.match());
    std::map<std::string, Bytes> start = GameFiles(dir);
    RemoveTree(dir);
    SignalOutcome out = RunWithSignal(phase, 2, 2);
    EXPECT_TRUE(WIFSIGNALED(out.process.status) && WTERMSIG(out.process.status) == SIGTERM)
        << phase.option << ": " << DescribeStatus(out.process.status);
    EXPECT_EQ(FilesDiffer(start, out.files), "") << phase.option;
  }
}

TEST(WriteBackSignalPosix, TerminateAtEveryStepOfTheWriteBack) {
  for (const Phase& phase : kPhases) CheckPhase(phase, 2, true);
}

TEST(WriteBackSignalPosix, InterruptHangUpAndQuitAtSomeSteps) {
  for (int which : {1, 3, 4})
    for (const Phase& phase : kPhases) CheckPhase(phase, which, false);
}
