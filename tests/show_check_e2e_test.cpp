// riftlane-show check: whether the match is ready for its next phase, on
// each state of a turn and on what keeps a phase from running: a file it
// reads missing or of the wrong size, a run that was cut off, another run
// holding the match.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "data/journal.h"
#include "example_match.h"
#include "host_movement.h"
#include "host_orders.h"
#include "platform/run_lock.h"
#include "support/cut_off_journal.h"
#include "support/json_reader.h"
#include "support/match_builder.h"
#include "support/phase_run.h"
#include "support/process_runner.h"

namespace {

// Runs the viewer's check on an example match and compares its lines and exit code with those
// expected: 0 when the next phase can run, 1 when something stops it. SetUp writes the match
// afresh for each test; a test then runs phases, acts as the host between them or spoils files,
// and asks again. A turn goes through /s, the host's orders, /b, the host's movement and /a, and
// the check names the phase that is due. Check runs the viewer twice, for text and for JSON, and
// holds the two against each other.
struct ShowCheck : ::testing::Test {
  TempMatch match;
  void SetUp() override { ASSERT_TRUE(WriteExampleMatch(match.path)); }
  // A failed assertion returns from this method only: the calling test is marked as failed but
  // goes on with the match as it is.
  void Phase(const std::string& option) {
    PhaseRun run = RunPhase(match.path, option);
    ASSERT_EQ(run.process.exit_code, 0) << option << "\n" << run.process.output;
  }
  // The check's text lines (after the state lines) and its JSON, which
  // must agree.
  std::vector<std::string> Check(int exit_code) {
    FinishedProgram text = RunProgram(ShowBinaryPath(), {match.path, "check"});
    EXPECT_EQ(text.exit_code, exit_code) << text.out << text.err;
    FinishedProgram json = RunProgram(ShowBinaryPath(), {"--json", match.path, "check"});
    EXPECT_EQ(json.exit_code, exit_code);
    Json doc;
    EXPECT_TRUE(ParseJson(json.out, doc)) << json.out;
    // Skips the state lines by looking for the first line that begins with "Ready". Without one,
    // the search ends at the end of the output and the list stays empty.
    auto ready = std::find_if(text.out_lines.begin(), text.out_lines.end(),
                              [](const std::string& line) { return line.rfind("Ready", 0) == 0; });
    std::vector<std::string> lines(ready, text.out_lines.end());
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    // Output that did not parse has no members to compare; the failure is already recorded above.
    if (doc.kind != Json::OBJECT) return lines;
    const Json& check = doc["check"];
    EXPECT_EQ(check["ready"].boolean, exit_code == 0);
    // The 1 is the "Ready" line: two problems and no notes make three lines.
    EXPECT_EQ(check["problems"].items.size() + check["notes"].items.size() + 1, lines.size());
    // The second condition keeps lines[i + 1] in range, since the count check above reports a
    // mismatch without stopping.
    for (size_t i = 0; i < check["problems"].items.size() && i + 1 < lines.size(); i++) {
      const Json& p = check["problems"].items[i];
      EXPECT_EQ("  " + p["file"].text + ": " + p["problem"].text, lines[i + 1]);
    }
    return lines;
  }
};

}  // namespace

TEST_F(ShowCheck, EachStateOfATurnIsReadyForItsNextPhase) {
  struct Step {
    const char* name;
    std::function<void()> run;
    const char* line;
  };
  // The steps share one match, and each goes on from the state the one before left, so their order
  // matters. The last brings the match round to /s again.
  const Step steps[] = {
      {"before /s", [] {}, "Ready for Riftlane /s: yes, 7 files checked"},
      {"after /s", [this] { Phase("/s"); }, "Ready for Riftlane /b: yes, 4 files checked"},
      {"after /b",
       [this] {
         // An assertion inside the lambda leaves only the lambda, so /b is not run on orders that
         // were not applied.
         ASSERT_TRUE(ApplyOrdersLikeHost(match.path));
         Phase("/b");
       },
       "Ready for Riftlane /a: yes, 5 files checked"},
      {"after /a",
       [this] {
         ASSERT_TRUE(MoveShipsLikeHost(match.path));
         Phase("/a");
       },
       "Ready for Riftlane /s: yes, 7 files checked"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.run();
    // One line and no more: a match in good order gives neither problems nor notes.
    EXPECT_EQ(Check(0), std::vector<std::string>{step.line});
  }
}

TEST_F(ShowCheck, WhatKeepsThePhaseFromRunningIsNamedWithItsPath) {
  const std::string& dir = match.path;
  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::vector<std::string> lines;
  };
  // Each case spoils a fresh example match; the phases run first decide which phase the check
  // looks at. The last case writes the journal's name in capitals: it must be found all the same,
  // and be shown as it is spelled on disk.
  const Case cases[] = {
      {"no full wormhole list before /s",
       [&] { std::remove((dir + "Wormhole.Ori").c_str()); },
       {"Ready for Riftlane /s: no, 1 problem",
        "  " + dir + "Wormhole.Ori: no such file (Riftlane /s stops with error 17)"}},
      {"short planets and bases before /b",
       [&] {
         Phase("/s");
         // One byte short of the 3000 expected. Together with the missing bases file it shows that
         // the check goes on after its first problem and lists both.
         WriteBytes(dir + "XYPlan.Dat", Bytes(2999, 0));
         std::remove((dir + "BData.Hst").c_str());
       },
       {"Ready for Riftlane /b: no, 2 problems",
        "  " + dir + "XYPlan.Dat: has 2999 bytes, not 3000 (Riftlane /b stops with error 46)",
        "  " + dir + "BData.Hst: no such file (Riftlane /b stops with error 54)"}},
      {"status file cut to 1000 bytes before /a",
       [&] {
         Phase("/s");
         Phase("/b");
         // Only /a is due after both phases, and the status file they leave is cut to half its
         // 2000 bytes.
         Bytes status = ReadBytes(dir + "Riftlane.Sta");
         status.resize(1000);
         WriteBytes(dir + "Riftlane.Sta", status);
       },
       {"Ready for Riftlane /a: no, 1 problem",
        "  " + dir + "Riftlane.Sta: has 1000 bytes, not 2000 (Riftlane /a stops with error 26)"}},
      {"a journal left by a cut-off run, in another letter case",
       [&] { WriteBytes(dir + "RIFTLANE.JNL", CutOffJournal()); },
       {"Ready for Riftlane /s: no, 1 problem",
        "  " + dir +
            "RIFTLANE.JNL: a run of /b was cut off, and a file changed since (Ship.Hst changed "
            "since): the next run stops with 60; restore the turn's files from the host's copy, "
            "or move Riftlane.Jnl away to go on without its changes"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the folder first, because writing the example again need not remove what an earlier
    // case added, such as a journal or a status file.
    for (const std::string& name : DirEntries(dir)) std::remove((dir + name).c_str());
    ASSERT_TRUE(WriteExampleMatch(dir));
    c.spoil();
    EXPECT_EQ(Check(1), c.lines);
  }
}

// A journal only ever appears whole: one cut short is damage, which the
// next run does not follow; it stops with 60.
TEST_F(ShowCheck, ATornJournalStopsTheNextRun) {
  Bytes torn = CutOffJournal();
  // A single byte missing at the end is enough for the journal not to count as whole.
  torn.resize(torn.size() - 1);
  WriteBytes(match.path + "Riftlane.Jnl", torn);
  std::vector<std::string> lines = Check(1);
  // Stops here on a wrong count, as both lines are indexed below.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Ready for Riftlane /s: no, 1 problem");
  EXPECT_EQ(lines[1], "  " + match.path +
                          "Riftlane.Jnl: not a journal Riftlane can follow (not whole: cut "
                          "short): every run ends with 60 until it is removed");
}

TEST_F(ShowCheck, AnotherRunHoldingTheMatchIsNamed) {
  RunLock lock;
  // The test process holds the lock itself while the viewer runs as a process of its own, so the
  // viewer meets a lock held by another.
  ASSERT_EQ(TakeRunLock(lock, match.path, nullptr, nullptr), LOCK_TAKEN);
  // The check returns while the lock is still held: it reports the wait that a run would have and
  // does not wait itself. The path is the folder's, as no single file is at fault.
  EXPECT_EQ(Check(1),
            (std::vector<std::string>{
                "Ready for Riftlane /s: no, 1 problem",
                "  " + match.path +
                    ": another run of Riftlane holds this match now; a run started now waits for "
                    "it"}));
  ReleaseRunLock(lock);
  // The same match is ready once the lock is released, so the lock was the only problem.
  EXPECT_EQ(Check(0), std::vector<std::string>{"Ready for Riftlane /s: yes, 7 files checked"});
}

namespace {

// riftlane-show run as a user who owns the match but is not root (root may
// write any file): as root, the match is handed to user 65534 and the
// viewer run as that user.
FinishedProgram ShowAsOwner(const std::vector<std::string>& args) {
  // Any other user already owns the files the test made, and file modes apply to that user as they
  // are.
  if (geteuid() != 0) return RunProgram(ShowBinaryPath(), args);
  // Changes user and group and drops the supplementary groups, which setpriv wants settled when
  // the group is changed; what follows the options is the program to run.
  std::vector<std::string> as = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                 ShowBinaryPath()};
  as.insert(as.end(), args.begin(), args.end());
  return RunProgram("setpriv", as);
}

}  // namespace

// What the next phase would fail to write or read, as the user who runs the
// check: each a problem with the error the phase would stop with. A list
// whose last line was cut while written is a note, and blamed on no turn.
TEST_F(ShowCheck, WhatThisUserCannotWriteOrReadIsAProblem) {
  if (RunsWindowsBuild()) GTEST_SKIP() << "file modes are POSIX's";
  // Root without setpriv cannot become another user, and as root the modes set below would stop
  // nothing.
  if (geteuid() == 0 && RunProgram("setpriv", {"--version"}).exit_code != 0)
    GTEST_SKIP() << "running as root without setpriv to run as another user";
  const std::string& dir = match.path;
  struct Case {
    const char* name;
    std::function<void()> spoil;
    int exit_code;
    std::vector<std::string> lines;
  };
  // Each case carries its own exit code, as not each one is a problem. The same read-only Ship.Hst
  // stops /b, which writes it, but not /s, which only reads it.
  const Case cases[] = {
      {"a ship file /b cannot write",
       [&] {
         Phase("/s");
         ASSERT_TRUE(ApplyOrdersLikeHost(dir));
         chmod((dir + "Ship.Hst").c_str(), 0444);
       },
       1,
       {"Ready for Riftlane /b: no, 1 problem",
        "  " + dir + "Ship.Hst: cannot be written by this user (Riftlane /b stops with error 10)"}},
      {"a status file /a cannot write",
       [&] {
         Phase("/s");
         Phase("/b");
         chmod((dir + "Riftlane.Sta").c_str(), 0444);
       },
       1,
       {"Ready for Riftlane /a: no, 1 problem",
        "  " + dir +
            "Riftlane.Sta: cannot be written by this user (Riftlane /a stops with error 29)"}},
      {"a turn file /s cannot read",
       [&] { chmod((dir + "Player4.TRN").c_str(), 0200); },
       1,
       {"Ready for Riftlane /s: no, 1 problem",
        "  " + dir + "Player4.TRN: cannot be opened (Riftlane /s stops with error 56)"}},
      {"a folder where /b cannot make its journal",
       [&] {
         Phase("/s");
         // The files stay readable, but nothing can be created or erased in the folder, which the
         // journal of /b needs.
         chmod(dir.c_str(), 0555);
       },
       1,
       {"Ready for Riftlane /b: no, 1 problem",
        "  " + dir +
            ": the folder cannot be written by this user, and Riftlane /b creates and erases its "
            "journal and files there (Riftlane /b stops with error 62)"}},
      {"a ship file only read by /s",
       [&] { chmod((dir + "Ship.Hst").c_str(), 0444); },
       0,
       {"Ready for Riftlane /s: yes, 7 files checked"}},
      {"a list whose last line was cut",
       [&] {
         Phase("/s");
         std::string list = ReadText(dir + "Wormhole.Txt");
         // Without its last 12 characters the list ends in the middle of a line. That gives a
         // note, and the exit code stays 0.
         WriteText(dir + "Wormhole.Txt", list.substr(0, list.size() - 12));
       },
       0,
       {"Ready for Riftlane /b: yes, 4 files checked",
        "  note: " + dir +
            "Wormhole.Txt: its last line is cut short (' 2200 1800 1300 "
            "1900'): Riftlane drops it"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chmod(dir.c_str(), 0755);
    // Erasing a file takes write permission on the folder and not on the file, so the mode is set
    // on the folder alone.
    for (const std::string& name : DirEntries(dir)) std::remove((dir + name).c_str());
    ASSERT_TRUE(WriteExampleMatch(dir));
    c.spoil();
    // Done after the case has run its phases, so that files they made as root change owner too.
    // The modes set by the case stay.
    if (geteuid() == 0) {
      ASSERT_EQ(RunProgram("chown", {"-R", "65534:65534", dir}).exit_code, 0);
    }
    // Check is not used here, because it runs the viewer as the user of the test, who may be root.
    FinishedProgram r = ShowAsOwner({dir, "check"});
    EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
    auto ready = std::find_if(r.out_lines.begin(), r.out_lines.end(),
                              [](const std::string& line) { return line.rfind("Ready", 0) == 0; });
    std::vector<std::string> lines(ready, r.out_lines.end());
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    EXPECT_EQ(lines, c.lines);
    // Opens the folder again, so that its files can be erased by the next case or when the match
    // is removed.
    chmod(dir.c_str(), 0755);
    if (geteuid() == 0) RunProgram("chown", {"-R", "0:0", dir});
  }
  // The cut line is no fault of another turn's list.
  FinishedProgram shown = RunProgram(ShowBinaryPath(), {dir, "wormholes"});
  // The folder still holds the match of the last case, the cut list, so that case must stay last
  // in the table.
  EXPECT_EQ(shown.out.find("another turn"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("Left out: wanted, yet not in Wormhole.Txt: its last line is cut short"),
            std::string::npos)
      << shown.out;
}
