// A run cut off at any instant: the real riftlane run under strace, which
// kills it with SIGKILL on entry to its Nth call of one system call (the call
// is not made), for every call that changes a file of the match directory
// (an open for writing or creating, a write, an erase or rename, a sync),
// and then the same phase run again. The match files (the log aside) must
// end as after one clean run, and the second run must end with 0: the
// journal is completed or erased, never half followed. The run that
// completes a cut-off run is cut off in turn at each of its changes, and a
// /b over an earlier /b's output (which changes nothing more) too. Each
// phase run twice also ends as one run (/sba aside: it is a turn of its own).
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "data/commit.h"
#include "data/journal.h"
#include "example_match.h"
#include "host_movement.h"
#include "host_orders.h"
#include "support/match_builder.h"
#include "support/match_snapshot.h"
#include "support/spawned_program.h"
#include "support/walk_matches.h"

namespace {

const char* const kRiftlane = RIFTLANE_BINARY;

// Every call that could change a file, under the names of this machine's
// system calls ("?" lets strace pass over those its architecture lacks).
const char kTracedCalls[] =
    "?open,?creat,openat,?openat2,write,pwrite64,writev,pwritev,pwritev2,ftruncate,truncate,"
    "?unlink,unlinkat,?rename,renameat,renameat2,fsync,fdatasync,sync_file_range,"
    "?link,linkat,?mkdir,mkdirat";

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t at = 0;
  while (at <= dirs.size()) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(at, end - at) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return "";
}

// Why strace cannot be used here, or "" when it can: it is installed and
// may trace (ptrace can be refused in a container).
std::string StraceUnusable(const std::string& strace) {
  if (strace.empty()) return "strace is not installed";
  FinishedProgram probe =
      RunProgram(strace, {"-qq", "-o", "/dev/null", "-e", "trace=none",
                          FindOnPath("true").empty() ? "/bin/true" : FindOnPath("true")});
  if (!EndedWithCode(probe, 0)) return "strace cannot trace here: " + probe.err;
  return "";
}

// A match at the start of the phase under test, written into a folder.
using MatchSetup = void (*)(const std::string& dir);

template <MatchFiles (*Make)()>
void FromBuilder(const std::string& dir) {
  WriteMatch(dir, Make());
}

void RunQuietly(const std::vector<std::string>& args) {
  FinishedProgram p = RunProgram(kRiftlane, args);
  ASSERT_TRUE(EndedWithCode(p, 0)) << args[0] << ": " << DescribeStatus(p.status) << p.err;
}

// The example match at the start of its turn, and after each step of the
// turn that comes before a phase: /s, the host's orders, /b, the movement.
void ExampleBeforeSelection(const std::string& dir) { ASSERT_TRUE(WriteExampleMatch(dir)); }
void ExampleBeforeCheck(const std::string& dir) {
  ExampleBeforeSelection(dir);
  RunQuietly({"/s", dir});
  ASSERT_TRUE(ApplyOrdersLikeHost(dir));
}
void ExampleBeforeDrag(const std::string& dir) {
  ExampleBeforeCheck(dir);
  RunQuietly({"/b", dir});
  ASSERT_TRUE(MoveShipsLikeHost(dir));
}

// A /b of this turn already ran: its record is in Riftlane.Chk.
void WalkAfterCheck(const std::string& dir) {
  WriteMatch(dir, BeforeMovementMatch());
  RunQuietly({"/b", dir});
}
void ExampleAfterCheck(const std::string& dir) {
  ExampleBeforeCheck(dir);
  RunQuietly({"/b", dir});
}

struct Case {
  const char* name;
  const char* option;
  MatchSetup setup;
  bool again = false;  // the phase already ran on the match: it changes nothing more
};

const Case kCases[] = {
    {"walk /s", "/s", FromBuilder<SelectionMatch>},
    {"walk /b", "/b", FromBuilder<BeforeMovementMatch>},
    {"walk /a", "/a", FromBuilder<AfterMovementMatch>},
    {"walk /sba", "/sba", FromBuilder<AllPhasesMatch>},
    {"example /s", "/s", ExampleBeforeSelection},
    {"example /b", "/b", ExampleBeforeCheck},
    {"example /a", "/a", ExampleBeforeDrag},
    {"example /sba", "/sba", ExampleBeforeSelection},
    // The same phase once more (a restarted script), cut off in turn.
    {"walk /b again", "/b", WalkAfterCheck, true},
    {"example /b again", "/b", ExampleAfterCheck, true},
};

bool RunsATurn(const Case& c) { return std::string(c.option) == "/sba"; }

// One call of the traced run that changes a file of the match directory.
struct CutPoint {
  std::string call;  // the system call's name
  uint32_t nth = 0;  // which call of that name, counted from 1 over the whole run
  std::string path;  // the file it changes
  size_t order = 0;  // its place among all the cut points
  std::string text;  // the trace line, for the report
};

bool Within(const std::string& path, const std::vector<std::string>& dirs) {
  for (const std::string& dir : dirs) {
    std::string bare = dir.substr(0, dir.size() - 1);  // without the final "/"
    if (path == bare || path.compare(0, dir.size(), dir) == 0) return true;
  }
  return false;
}

// The first quoted argument of a trace line, made absolute against the
// descriptor path strace printed before it (-y) when it is relative.
std::string QuotedPath(const std::string& args) {
  size_t open = args.find('"');
  if (open == std::string::npos) return "";
  size_t close = args.find('"', open + 1);
  std::string path = args.substr(open + 1, close - open - 1);
  if (!path.empty() && path[0] != '/') {
    size_t lt = args.find('<');
    size_t gt = args.find('>', lt);
    if (lt != std::string::npos && lt < open && gt != std::string::npos)
      path = args.substr(lt + 1, gt - lt - 1) + "/" + path;
  }
  return path;
}

// The path of the descriptor that is the first argument (-y prints "3</path>").
std::string DescriptorPath(const std::string& args) {
  size_t lt = args.find('<');
  size_t gt = args.find('>', lt);
  if (lt == std::string::npos || gt == std::string::npos) return "";
  return args.substr(lt + 1, gt - lt - 1);
}

bool OpensForChange(const std::string& args) {
  for (const char* flag : {"O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC"})
    if (args.find(flag) != std::string::npos) return true;
  return false;
}

// The cut points of a trace written by strace -f -y -o.
std::vector<CutPoint> ReadCutPoints(const std::string& trace,
                                    const std::vector<std::string>& dirs) {
  std::vector<CutPoint> points;
  std::map<std::string, uint32_t> seen;
  std::string text = ReadText(trace);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    size_t from = 0;
    while (from < line.size() &&
           (isdigit(static_cast<unsigned char>(line[from])) || line[from] == ' '))
      from++;
    if (line.find("resumed>", from) != std::string::npos) continue;
    size_t paren = line.find('(', from);
    if (paren == std::string::npos) continue;
    std::string call = line.substr(from, paren - from);
    std::string args = line.substr(paren + 1);
    uint32_t nth = ++seen[call];
    std::string path;
    if (call == "open" || call == "openat" || call == "openat2") {
      if (!OpensForChange(args)) continue;
      path = QuotedPath(args);
    } else if (call == "creat" || call == "truncate" || call.find("unlink") == 0 ||
               call.find("rename") == 0 || call.find("link") == 0 || call.find("mkdir") == 0) {
      path = QuotedPath(args);
    } else {
      path = DescriptorPath(args);
    }
    if (!Within(path, dirs)) continue;
    CutPoint point;
    point.call = call;
    point.nth = nth;
    point.path = path;
    point.order = points.size();
    point.text = line.substr(from, 160);
    points.push_back(point);
  }
  return points;
}

std::vector<std::string> StraceArgs(const std::string& dir, const std::string& option,
                                    const std::vector<std::string>& strace_options) {
  std::vector<std::string> args = {"-f", "-qq"};
  // LeakSanitizer cannot run under a tracer: a sanitized build checks its
  // leaks in the untraced runs.
  const char* asan = std::getenv("ASAN_OPTIONS");
  args.push_back("-E");
  args.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                 "detect_leaks=0");
  args.insert(args.end(), strace_options.begin(), strace_options.end());
  args.push_back("--");
  args.push_back(kRiftlane);
  args.push_back(option);
  args.push_back(dir);
  return args;
}

bool OnJournal(const CutPoint& p) {
  return p.path.size() >= 12 && p.path.compare(p.path.size() - 12, 12, "Riftlane.Jnl") == 0;
}

// The run's last change that ends a journal: its erasure. Cut points after
// it find every change made; -1 when the run wrote no journal.
long JournalEnd(const std::vector<CutPoint>& points) {
  long end = -1;
  for (const CutPoint& p : points)
    if (OnJournal(p) && p.call.find("unlink") == 0) end = static_cast<long>(p.order);
  return end;
}

struct Prepared {
  std::string start;  // the match at the start of the phase; kept for copies
  MatchSnapshot start_files;
  MatchSnapshot clean;  // after one clean run
  std::vector<CutPoint> points;
  std::string trace_problem;
};

// The cut points of the phase run once under strace on a copy of
// out.start, which must end as out.clean.
void TraceCutPoints(const Case& c, const std::string& strace, Prepared& out) {
  std::string traced = MakeTempDir();
  std::string trace_dir = MakeTempDir();
  CopyMatchFolder(out.start, traced);
  FinishedProgram t = RunProgram(strace, StraceArgs(traced, c.option,
                                                    {"-y", "-o", trace_dir + "trace", "-e",
                                                     std::string("trace=") + kTracedCalls}));
  EXPECT_TRUE(EndedWithCode(t, 0)) << c.name << " traced: " << DescribeStatus(t.status) << t.err;
  // Traced, the run does what it does untraced.
  out.trace_problem = SnapshotDiff(out.clean, TakeMatchSnapshot(traced));
  std::vector<std::string> dirs = {traced};
  char real[4096];
  if (realpath(traced.c_str(), real) != nullptr) dirs.push_back(std::string(real) + "/");
  out.points = ReadCutPoints(trace_dir + "trace", dirs);
  for (CutPoint& p : out.points)
    for (const std::string& dir : dirs) {
      std::string bare = dir.substr(0, dir.size() - 1);
      if (p.path.compare(0, bare.size(), bare) == 0) {
        p.path = p.path.substr(bare.size());
        if (p.path.empty()) p.path = "/";
        break;
      }
    }
  RemoveTree(traced);
  RemoveTree(trace_dir);
}

// The match at the start of the phase, the files after one clean run, and
// the cut points.
void Prepare(const Case& c, const std::string& strace, Prepared& out) {
  out.start = MakeTempDir();
  c.setup(out.start);
  out.start_files = TakeMatchSnapshot(out.start);
  std::string clean = MakeTempDir();
  CopyMatchFolder(out.start, clean);
  FinishedProgram run = RunProgram(kRiftlane, {c.option, clean});
  EXPECT_TRUE(EndedWithCode(run, 0)) << c.name << ": " << DescribeStatus(run.status) << run.err;
  out.clean = TakeMatchSnapshot(clean);
  RemoveTree(clean);
  TraceCutPoints(c, strace, out);
}

struct CutOutcome {
  FinishedProgram killed;
  MatchSnapshot after_kill;
  FinishedProgram rerun;
  bool reran = false;
  MatchSnapshot after_rerun;
};

// Each cut point on a fresh copy: the run killed there, then (when asked)
// the same phase again; a few copies at once.
std::vector<CutOutcome> RunCut(const Case& c, const std::string& start,
                               const std::vector<CutPoint>& points, const std::string& strace,
                               const std::vector<bool>& rerun) {
  constexpr size_t kAtOnce = 4;
  std::vector<CutOutcome> outcomes(points.size());
  for (size_t from = 0; from < points.size(); from += kAtOnce) {
    size_t to = std::min(points.size(), from + kAtOnce);
    std::vector<std::string> dirs;
    std::vector<SpawnedProgram> children;
    for (size_t k = from; k < to; k++) {
      const CutPoint& p = points[k];
      dirs.push_back(MakeTempDir());
      CopyMatchFolder(start, dirs.back());
      std::string inject = p.call + ":signal=SIGKILL:when=" + std::to_string(p.nth);
      children.push_back(SpawnProgram(
          strace,
          StraceArgs(dirs.back(), c.option,
                     {"-o", "/dev/null", "-e", "trace=" + p.call, "-e", "inject=" + inject})));
    }
    for (size_t k = from; k < to; k++) {
      outcomes[k].killed = FinishProgram(children[k - from]);
      outcomes[k].after_kill = TakeMatchSnapshot(dirs[k - from]);
    }
    children.clear();
    for (size_t k = from; k < to; k++)
      if (rerun[k]) children.push_back(SpawnProgram(kRiftlane, {c.option, dirs[k - from]}));
    size_t child = 0;
    for (size_t k = from; k < to; k++) {
      if (!rerun[k]) continue;
      outcomes[k].reran = true;
      outcomes[k].rerun = FinishProgram(children[child++]);
      outcomes[k].after_rerun = TakeMatchSnapshot(dirs[k - from]);
    }
    for (const std::string& dir : dirs) RemoveTree(dir);
  }
  return outcomes;
}

bool KilledBySigkill(const FinishedProgram& p) {
  return WIFSIGNALED(p.status) && WTERMSIG(p.status) == SIGKILL;
}

class CutOffRunsPosix : public testing::Test {
 protected:
  void SetUp() override {
    strace_ = FindOnPath("strace");
    std::string why = StraceUnusable(strace_);
    if (!why.empty()) GTEST_SKIP() << why << " (the kills are made by strace --inject)";
  }
  std::string strace_;
};

// Kills the phase at each of prep's cut points on a copy of prep.start, and
// runs it again: the files must end as prep.clean.
void WalkCutPoints(const Case& c, const Prepared& prep, const std::string& strace,
                   const std::string& label) {
  ASSERT_EQ(prep.trace_problem, "") << "the traced run ends otherwise than the clean one";
  ASSERT_FALSE(prep.points.empty());
  if (!c.again) {
    ASSERT_NE(SnapshotDiff(prep.start_files, prep.clean), "") << "the phase changes nothing";
  }
  // Every file the phase changes has its cut points (the trace was read right).
  for (const auto& [name, bytes] : prep.clean.files) {
    auto before = prep.start_files.files.find(name);
    if (before != prep.start_files.files.end() && before->second == bytes) continue;
    bool cut = false;
    for (const CutPoint& p : prep.points) cut = cut || p.path == "/" + name;
    EXPECT_TRUE(cut) << name << " changes, but no call on it was found in the trace";
  }
  long journal_end = JournalEnd(prep.points);
  if (c.again) {
    // The phase once more changes nothing: no journal, no write but the log's.
    ASSERT_EQ(journal_end, -1) << "a journal where nothing changes";
    for (const CutPoint& p : prep.points) {
      if (p.call.find("open") != 0) {
        EXPECT_EQ(p.path, "/Riftlane.Log") << p.text;
      }
    }
  } else {
    ASSERT_GE(journal_end, 0) << "no end of the journal in the trace";
  }
  // After the journal's end the run is over, and a second /sba would be
  // the next turn: only the files are looked at.
  std::vector<bool> rerun;
  for (const CutPoint& p : prep.points)
    rerun.push_back(!RunsATurn(c) || static_cast<long>(p.order) <= journal_end);
  std::vector<CutOutcome> outcomes = RunCut(c, prep.start, prep.points, strace, rerun);

  std::printf("%s: %zu cut points, the journal ended at %ld\n", label.c_str(), prep.points.size(),
              journal_end);
  int failures = 0;
  for (size_t k = 0; k < prep.points.size(); k++) {
    const CutPoint& p = prep.points[k];
    const CutOutcome& out = outcomes[k];
    std::string problem;
    if (!KilledBySigkill(out.killed))
      problem += " not killed (" + DescribeStatus(out.killed.status) + ")" + out.killed.err + ";";
    if (static_cast<long>(p.order) > journal_end) {
      std::string diff = SnapshotDiff(prep.clean, out.after_kill);
      if (!diff.empty()) problem += " killed after its journal's end:" + diff;
    }
    if (out.reran) {
      if (!EndedWithCode(out.rerun, 0))
        problem += " the next run: " + DescribeStatus(out.rerun.status) + " " + out.rerun.err + ";";
      bool journal_left = JournalHoldsChanges(out.after_kill.journal);
      bool told = out.rerun.out.find(kCompletedRunLine) != std::string::npos;
      if (told != journal_left)
        problem += journal_left ? " the next run did not tell it completed the journal;"
                                : " the next run told of a completion with no journal of changes;";
      std::string diff = SnapshotDiff(prep.clean, out.after_rerun);
      if (!diff.empty()) problem += " after the next run:" + diff;
    }
    if (!problem.empty()) {
      ADD_FAILURE() << label << " killed at " << p.call << " #" << p.nth << " on " << p.path << " ("
                    << p.text << "):" << problem;
      if (++failures >= 10) break;  // enough to see the pattern
    }
  }
}

void KillAtEveryChange(const Case& c, const std::string& strace) {
  SCOPED_TRACE(c.name);
  Prepared prep;
  Prepare(c, strace, prep);
  WalkCutPoints(c, prep, strace, c.name);
  RemoveTree(prep.start);
}

// The run that completes a cut-off run's journal may be cut off too: killed
// while it writes the last game file, then the next run killed at each of
// its own changes, then the phase once more.
void KillTheCompletionToo(const Case& c, const std::string& strace) {
  if (c.again) return;  // it writes no journal to complete
  SCOPED_TRACE(c.name);
  Prepared prep;
  Prepare(c, strace, prep);
  long journal_end = JournalEnd(prep.points);
  const CutPoint* last_write = nullptr;
  for (const CutPoint& p : prep.points)
    if (static_cast<long>(p.order) < journal_end && !OnJournal(p) && p.path != "/Riftlane.Log" &&
        p.call.find("write") != std::string::npos)
      last_write = &p;
  ASSERT_NE(last_write, nullptr) << "no write on a game file before the journal's end";
  // The folder as the kill left it is where the completing run starts.
  Prepared completion;
  completion.start = MakeTempDir();
  CopyMatchFolder(prep.start, completion.start);
  std::string inject = last_write->call + ":signal=SIGKILL:when=" + std::to_string(last_write->nth);
  FinishedProgram killed = RunProgram(
      strace,
      StraceArgs(completion.start, c.option,
                 {"-o", "/dev/null", "-e", "trace=" + last_write->call, "-e", "inject=" + inject}));
  ASSERT_TRUE(KilledBySigkill(killed)) << DescribeStatus(killed.status);
  completion.start_files = TakeMatchSnapshot(completion.start);
  ASSERT_TRUE(JournalHoldsChanges(completion.start_files.journal))
      << completion.start_files.journal;
  completion.clean = prep.clean;
  TraceCutPoints(c, strace, completion);
  WalkCutPoints(c, completion, strace,
                std::string(c.name) + " completing a kill at " + last_write->call + " #" +
                    std::to_string(last_write->nth) + " on " + last_write->path);
  RemoveTree(completion.start);
  RemoveTree(prep.start);
}

}  // namespace

TEST_F(CutOffRunsPosix, KilledAtEveryChangeThenRunAgainEndsAsOneCleanRun) {
  for (const Case& c : kCases) KillAtEveryChange(c, strace_);
}

TEST_F(CutOffRunsPosix, TheCompletingRunKilledAtEveryChangeThenRunAgainEndsAsOneCleanRun) {
  for (const Case& c : kCases) KillTheCompletionToo(c, strace_);
}

// The phase run twice, as a restarted script or a cron job fired twice
// would: the second run changes nothing.
TEST(PhaseRunTwicePosix, EachPhaseRunTwiceEndsAsOneRun) {
  for (const Case& c : kCases) {
    if (RunsATurn(c)) continue;
    SCOPED_TRACE(c.name);
    std::string start = MakeTempDir();
    c.setup(start);
    std::string once = MakeTempDir();
    std::string twice = MakeTempDir();
    CopyMatchFolder(start, once);
    CopyMatchFolder(start, twice);
    FinishedProgram first = RunProgram(kRiftlane, {c.option, once});
    EXPECT_TRUE(EndedWithCode(first, 0)) << DescribeStatus(first.status) << first.err;
    for (int k = 0; k < 2; k++) {
      FinishedProgram run = RunProgram(kRiftlane, {c.option, twice});
      EXPECT_TRUE(EndedWithCode(run, 0))
          << "run " << k + 1 << ": " << DescribeStatus(run.status) << run.err;
      EXPECT_EQ(run.out.find(kCompletedRunLine), std::string::npos);
    }
    if (!c.again) {
      EXPECT_NE(SnapshotDiff(TakeMatchSnapshot(start), TakeMatchSnapshot(once)), "")
          << "the phase changes nothing";
    }
    EXPECT_EQ(SnapshotDiff(TakeMatchSnapshot(once), TakeMatchSnapshot(twice)), "");
    for (const std::string& dir : {start, once, twice}) RemoveTree(dir);
  }
}

// A kill between the creation of the status file or the message index and
// its first write leaves a file of 0 bytes beside a whole journal. The next
// run completes the journal, and the later phases read the files as usual.
TEST_F(CutOffRunsPosix, ZeroByteFilesLeftByAKillAreMadeWhole) {
  struct ZeroCase {
    Case run;
    const char* file;   // killed on entry to the first write on it
    const char* later;  // a phase run after the completion, or nullptr
  } cases[] = {
      {{"walk /b", "/b", FromBuilder<BeforeMovementMatch>}, "Riftlane.Sta", "/a"},
      {{"example /b", "/b", ExampleBeforeCheck}, "Riftlane.Sta", "/a"},
      {{"moved ship /a", "/a", FromBuilder<MovedShipMatch>}, "MessPnt.Ext", nullptr},
      {{"moved ship /a", "/a", FromBuilder<MovedShipMatch>}, "Mess.Ext", nullptr},
      {{"walk /sba", "/sba", FromBuilder<AllPhasesMatch>}, "MessPnt.Ext", "/b"},
  };
  for (const ZeroCase& z : cases) {
    SCOPED_TRACE(std::string(z.run.name) + ", " + z.file);
    Prepared prep;
    Prepare(z.run, strace_, prep);
    ASSERT_EQ(prep.trace_problem, "");
    std::string file = std::string("/") + z.file;
    std::vector<CutPoint> first_write;
    bool created = false;
    for (const CutPoint& p : prep.points) {
      if (p.path != file) continue;
      if (p.call.find("open") == 0) created = true;
      if (created && p.call.find("write") != std::string::npos) {
        first_write.push_back(p);
        break;
      }
    }
    ASSERT_EQ(first_write.size(), 1u) << "no write on " << z.file << " after its creation";
    EXPECT_EQ(prep.start_files.files.count(z.file), 0u) << "the match must not hold the file";
    std::vector<CutOutcome> out = RunCut(z.run, prep.start, first_write, strace_, {true});
    EXPECT_TRUE(KilledBySigkill(out[0].killed)) << DescribeStatus(out[0].killed.status);
    auto left = out[0].after_kill.files.find(z.file);
    ASSERT_NE(left, out[0].after_kill.files.end()) << "the kill left no " << z.file;
    EXPECT_EQ(left->second.size(), 0u);
    EXPECT_TRUE(JournalHoldsChanges(out[0].after_kill.journal)) << out[0].after_kill.journal;
    EXPECT_TRUE(EndedWithCode(out[0].rerun, 0))
        << DescribeStatus(out[0].rerun.status) << out[0].rerun.err;
    EXPECT_NE(out[0].rerun.out.find(kCompletedRunLine), std::string::npos);
    EXPECT_EQ(SnapshotDiff(prep.clean, out[0].after_rerun), "");
    if (z.later != nullptr) {
      // The later phase on the completed files runs as on the clean ones.
      std::string completed = MakeTempDir();
      std::string clean = MakeTempDir();
      CopyMatchFolder(prep.start, clean);
      CopyMatchFolder(prep.start, completed);
      FinishedProgram p = RunProgram(kRiftlane, {z.run.option, clean});
      ASSERT_TRUE(EndedWithCode(p, 0));
      std::vector<CutOutcome> again = RunCut(z.run, completed, first_write, strace_, {false});
      ASSERT_TRUE(KilledBySigkill(again[0].killed));
      FinishedProgram complete = RunProgram(kRiftlane, {z.run.option, completed});
      ASSERT_TRUE(EndedWithCode(complete, 0)) << complete.err;
      FinishedProgram on_clean = RunProgram(kRiftlane, {z.later, clean});
      FinishedProgram on_completed = RunProgram(kRiftlane, {z.later, completed});
      EXPECT_TRUE(EndedWithCode(on_clean, 0)) << on_clean.err;
      EXPECT_TRUE(EndedWithCode(on_completed, 0))
          << z.later << ": " << DescribeStatus(on_completed.status) << on_completed.err;
      EXPECT_EQ(SnapshotDiff(TakeMatchSnapshot(clean), TakeMatchSnapshot(completed)), "");
      RemoveTree(completed);
      RemoveTree(clean);
    }
    RemoveTree(prep.start);
  }
}
