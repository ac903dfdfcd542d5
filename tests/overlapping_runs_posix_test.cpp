// Two runs started at once on one match directory: the lock makes the later
// one wait, so the files end as after the same two runs one after the other
// and neither run writes back tables that the other has already changed.
// Each pair is started together many times, started while the test holds
// the lock (both wait, then race for it), and started with the first run
// held inside its run (its screen blocked) so that the second surely waits.
// A run that fails no longer holds the lock while it waits for a key.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/run_lock.h"
#include "support/match_builder.h"
#include "support/spawned_program.h"
#include "support/walk_matches.h"

namespace {

const char* const kBinary = RIFTLANE_BINARY;
const char kWaitingLine[] = "riftlane: waiting for the run that holds ";

// All three phases have what they need: a selected list, and a status file
// from which /a drags ship 10 to its owner's base and reports it, so that
// every run of /a or /sba changes the ships or adds messages.
MatchFiles OverlapMatch() {
  MatchFiles m = AllPhasesMatch();
  m.wormhole_txt = std::vector<std::string>{WormholeLine(100, 100, 900, 900, 5, 3),
                                            WormholeLine(500, 500, 505, 500, 0, 0)};
  // came out at the exit of wormhole 1
  SetShip(m, 10, {.owner = 3, .fc = "WTB", .x = 897, .y = 902});
  m.status = BuildStatus({{10, {66, 1}}});
  return m;
}

struct State {
  std::map<std::string, Bytes> files;
  std::vector<std::string> log;
  bool operator==(const State& o) const { return files == o.files && log == o.log; }
};

State TakeState(const std::string& dir) { return {GameFiles(dir), ComparableLog(dir)}; }

std::vector<std::string> Args(const char* option, const std::string& dir) { return {option, dir}; }

// The files after the runs one after the other, on a fresh copy.
State Sequential(const std::vector<const char*>& options) {
  std::string dir = MakeTempDir();
  WriteMatch(dir, OverlapMatch());
  for (const char* option : options) {
    FinishedProgram p = RunProgram(kBinary, Args(option, dir));
    EXPECT_TRUE(EndedWithCode(p, 0)) << option << ": " << DescribeStatus(p.status) << p.err;
    EXPECT_EQ(p.err.find(kWaitingLine), std::string::npos) << "a lone run waited";
  }
  State s = TakeState(dir);
  RemoveTree(dir);
  return s;
}

int WaitingLines(const FinishedProgram& p) {
  int n = 0;
  for (size_t at = p.err.find(kWaitingLine); at != std::string::npos;
       at = p.err.find(kWaitingLine, at + 1))
    n++;
  return n;
}

struct Pair {
  const char* first;
  const char* second;
};

const Pair kPairs[] = {{"/s", "/sba"}, {"/b", "/sba"}, {"/a", "/sba"}, {"/sba", "/sba"}};

struct Expected {
  State first_then_second, second_then_first;
};

Expected ExpectedStates(const Pair& pair) {
  return {Sequential({pair.first, pair.second}), Sequential({pair.second, pair.first})};
}

// Which order the state matches: 1 first then second, 2 the other, 0 neither.
int OrderOf(const State& got, const Expected& want) {
  if (got == want.first_then_second) return 1;
  if (got == want.second_then_first) return 2;
  return 0;
}

std::string Describe(const State& got, const Expected& want) {
  return "against first then second:" + FilesDiffer(want.first_then_second.files, got.files) +
         (got.log == want.first_then_second.log ? "" : " log differs;") +
         " against second then first:" + FilesDiffer(want.second_then_first.files, got.files) +
         (got.log == want.second_then_first.log ? "" : " log differs;");
}

// True when process pid holds the lock of dir now, as /proc/locks lists it
// ("1: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF"; a
// waiter's line carries "->"). Only read: a probe that took the lock itself
// would, for that moment, make a run that asks then say it waits.
bool LockHeldBy(const std::string& dir, pid_t pid) {
  struct stat info;
  if (stat(dir.c_str(), &info) != 0) return false;
  char file_id[64];
  std::snprintf(file_id, sizeof file_id, "%02x:%02x:%lu", major(info.st_dev), minor(info.st_dev),
                static_cast<unsigned long>(info.st_ino));
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string id, kind, mode, access, holder, file;
    fields >> id >> kind;
    if (kind != "FLOCK") continue;  // a waiter's line has "->" there
    fields >> mode >> access >> holder >> file;
    if (holder == std::to_string(pid) && file == file_id) return true;
  }
  return false;
}

constexpr int kTogether = 20;  // starts of each pair together
constexpr int kHeld = 5;       // starts of each pair while the test holds the lock

}  // namespace

// The fixture tells a stale write-back from a sequence: after two runs the
// files differ from those after the second run alone. (/s redoes nothing that
// /sba does not redo, and a check over what an earlier check of the turn
// wrote decides as that one did, so after /s or /b only the log tells.)
TEST(OverlappingRunsPosix, TwoRunsLeaveMoreThanOne) {
  for (const Pair& pair : kPairs) {
    SCOPED_TRACE(std::string(pair.first) + " and " + pair.second);
    Expected want = ExpectedStates(pair);
    State first_alone = Sequential({pair.first});
    State second_alone = Sequential({pair.second});
    EXPECT_FALSE(want.first_then_second == second_alone);
    EXPECT_FALSE(want.second_then_first == first_alone);
    EXPECT_NE(FilesDiffer(first_alone.files, want.second_then_first.files), "");
    if (std::string(pair.first) != "/s" && std::string(pair.first) != "/b") {
      EXPECT_NE(FilesDiffer(second_alone.files, want.first_then_second.files), "");
    }
  }
}

TEST(OverlappingRunsPosix, StartedTogetherTheyEndAsOneAfterTheOther) {
  for (const Pair& pair : kPairs) {
    SCOPED_TRACE(std::string(pair.first) + " and " + pair.second);
    Expected want = ExpectedStates(pair);
    int waited = 0;
    for (int rep = 0; rep < kTogether; rep++) {
      std::string dir = MakeTempDir();
      WriteMatch(dir, OverlapMatch());
      SpawnedProgram a = SpawnProgram(kBinary, Args(pair.first, dir));
      SpawnedProgram b = SpawnProgram(kBinary, Args(pair.second, dir));
      FinishedProgram pa = FinishProgram(a);
      FinishedProgram pb = FinishProgram(b);
      EXPECT_TRUE(EndedWithCode(pa, 0)) << DescribeStatus(pa.status) << pa.err;
      EXPECT_TRUE(EndedWithCode(pb, 0)) << DescribeStatus(pb.status) << pb.err;
      State got = TakeState(dir);
      EXPECT_NE(OrderOf(got, want), 0) << "repetition " << rep << ": " << Describe(got, want);
      // At most the later of the two waits, and says so once.
      int lines = WaitingLines(pa) + WaitingLines(pb);
      EXPECT_LE(lines, 1) << pa.err << pb.err;
      waited += lines;
      RemoveTree(dir);
    }
    RecordProperty(std::string("waited ") + pair.first + pair.second, waited);
  }
}

// While the test holds the lock, both runs wait (each says so once); then
// they race for it, and the one that loses waits on.
TEST(OverlappingRunsPosix, ReleasedTogetherTheyEndAsOneAfterTheOther) {
  for (const Pair& pair : kPairs) {
    SCOPED_TRACE(std::string(pair.first) + " and " + pair.second);
    Expected want = ExpectedStates(pair);
    for (int rep = 0; rep < kHeld; rep++) {
      std::string dir = MakeTempDir();
      WriteMatch(dir, OverlapMatch());
      RunLock held;
      ASSERT_EQ(TakeRunLock(held, dir, nullptr, nullptr), LOCK_TAKEN);
      SpawnedProgram a = SpawnProgram(kBinary, Args(pair.first, dir));
      SpawnedProgram b = SpawnProgram(kBinary, Args(pair.second, dir));
      std::string a_err, b_err;
      EXPECT_TRUE(ErrorShows(a, a_err, kWaitingLine, 5000));
      EXPECT_TRUE(ErrorShows(b, b_err, kWaitingLine, 5000));
      ReleaseRunLock(held);
      FinishedProgram pa = FinishProgram(a, a_err);
      FinishedProgram pb = FinishProgram(b, b_err);
      EXPECT_TRUE(EndedWithCode(pa, 0)) << DescribeStatus(pa.status) << pa.err;
      EXPECT_TRUE(EndedWithCode(pb, 0)) << DescribeStatus(pb.status) << pb.err;
      EXPECT_EQ(WaitingLines(pa), 1) << pa.err;
      EXPECT_EQ(WaitingLines(pb), 1) << pb.err;
      State got = TakeState(dir);
      EXPECT_NE(OrderOf(got, want), 0) << "repetition " << rep << ": " << Describe(got, want);
      RemoveTree(dir);
    }
  }
}

// The first run is held inside its run, the lock taken, its screen output
// blocked; the second, started then, must wait for it and says so; the
// first never waits. The files are those of the first run, then the second.
TEST(OverlappingRunsPosix, TheSecondWaitsForTheFirstInsideItsRun) {
  for (const Pair& pair : kPairs) {
    Expected want = ExpectedStates(pair);
    for (bool swapped : {false, true}) {
      const char* early = swapped ? pair.second : pair.first;
      const char* late = swapped ? pair.first : pair.second;
      SCOPED_TRACE(std::string(early) + " then " + late);
      std::string dir = MakeTempDir();
      WriteMatch(dir, OverlapMatch());
      SpawnOptions blocked;
      blocked.output_blocked = true;
      SpawnedProgram a = SpawnProgram(kBinary, Args(early, dir), blocked);
      bool held = false;
      for (int tries = 0; tries < 5000 && !held; tries++) {
        held = LockHeldBy(dir, a.pid);
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      EXPECT_TRUE(held) << "the first run did not take the lock";
      SpawnedProgram b = SpawnProgram(kBinary, Args(late, dir));
      std::string b_err;
      EXPECT_TRUE(ErrorShows(b, b_err, kWaitingLine, 5000)) << b_err;
      FinishedProgram pa = FinishProgram(a);  // reading its screen lets it go on
      FinishedProgram pb = FinishProgram(b, b_err);
      EXPECT_TRUE(EndedWithCode(pa, 0)) << DescribeStatus(pa.status) << pa.err;
      EXPECT_TRUE(EndedWithCode(pb, 0)) << DescribeStatus(pb.status) << pb.err;
      EXPECT_EQ(WaitingLines(pa), 0) << pa.err;
      EXPECT_EQ(WaitingLines(pb), 1) << pb.err;
      State got = TakeState(dir);
      const State& expected = swapped ? want.second_then_first : want.first_then_second;
      EXPECT_TRUE(got == expected) << Describe(got, want);
      RemoveTree(dir);
    }
  }
}

namespace {

// A run that fails lets go of the lock once its files are closed, before
// its key wait: a second run started while the first still waits for a key
// runs at once, without waiting. (A run that ends normally leaves the lock
// to its exit, which ends the lock as surely.)
TEST(OverlappingRunsPosix, AFailedRunLetsGoOfTheLockBeforeItsKeyWait) {
  std::string dir = MakeTempDir();
  WriteMatch(dir, OverlapMatch());
  ASSERT_EQ(std::remove((dir + "Ship.Hst").c_str()), 0);  // /b ends with 10
  SpawnOptions waiting;
  waiting.stdin_mode = STDIN_HELD_OPEN;  // no key comes: the full wait
  waiting.hold_seconds = 30;
  waiting.input = "k";
  SpawnedProgram failed = SpawnProgram(kBinary, Args("/b", dir), waiting);
  std::string failed_err;
  ASSERT_TRUE(ErrorShows(failed, failed_err, "riftlane: error 10: ", 5000)) << failed_err;
  bool held = true;
  for (int tries = 0; tries < 2000 && held; tries++) {
    held = LockHeldBy(dir, failed.pid);
    if (held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(held) << "the failed run keeps the lock in its key wait";
  FinishedProgram second = RunProgram(kBinary, Args("/d", dir));
  EXPECT_TRUE(EndedWithCode(second, 0)) << DescribeStatus(second.status) << second.err;
  EXPECT_EQ(WaitingLines(second), 0) << second.err;
  int status = 0;
  EXPECT_EQ(waitpid(failed.pid, &status, WNOHANG), 0) << "the failed run no longer waits";
  kill(failed.pid, SIGTERM);
  FinishedProgram first = FinishProgram(failed, failed_err);
  EXPECT_TRUE(WIFSIGNALED(first.status) && WTERMSIG(first.status) == SIGTERM)
      << DescribeStatus(first.status);
  RemoveTree(dir);
}

}  // namespace
