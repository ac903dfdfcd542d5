// riftlane-show summary: one line per match folder of a site, its JSON, and
// its exit status, on folders in every state a turn passes through and on
// what keeps a phase from running.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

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

void Phase(const std::string& dir, const std::string& option, int exit_code = 0) {
  PhaseRun run = RunPhase(dir, option);
  ASSERT_EQ(run.process.exit_code, exit_code) << option << "\n" << run.process.output;
}

void CutStatusFile(const std::string& dir) {
  Bytes status = ReadBytes(dir + "Riftlane.Sta");
  status.resize(1000);
  WriteBytes(dir + "Riftlane.Sta", status);
}

struct ShowSummary : ::testing::Test {
  std::string site = MakeTempDir();
  void TearDown() override { RemoveTree(site); }

  // A folder of the site holding the example match, brought to a state.
  std::string Match(const std::string& name, const std::function<void(const std::string&)>& make) {
    std::string dir = site + name + "/";
    EXPECT_EQ(mkdir(dir.c_str(), 0755), 0);
    EXPECT_TRUE(WriteExampleMatch(dir));
    make(dir);
    return dir;
  }
};

std::string Call(const std::string& phase, const std::string& dir) {
  return "last run 'Riftlane " + phase + " " + MatchDirArg(dir) + "' ";
}

}  // namespace

TEST_F(ShowSummary, EachFolderGetsItsLineAndTheExitSaysWhetherAllAreReady) {
  auto after_s = [](const std::string& d) { Phase(d, "/s"); };
  auto after_b = [](const std::string& d) {
    Phase(d, "/s");
    ASSERT_TRUE(ApplyOrdersLikeHost(d));
    Phase(d, "/b");
  };
  auto after_a = [&](const std::string& d) {
    after_b(d);
    ASSERT_TRUE(MoveShipsLikeHost(d));
    Phase(d, "/a");
  };
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;  // null: a folder that is no match
    std::function<std::string(const std::string&)> line;
    bool ready;
  };
  const Case cases[] = {
      {"before_s", [](const std::string&) {},
       [](const std::string& d) { return d + ": before /s; no run recorded; ready for /s"; }, true},
      {"after_s", after_s,
       [](const std::string& d) {
         return d + ": after /s; " + Call("/s", d) + "ended normally; ready for /b";
       },
       true},
      {"after_b", after_b,
       [](const std::string& d) {
         return d + ": after /b; " + Call("/b", d) + "ended normally; ready for /a";
       },
       true},
      {"after_a", after_a,
       [](const std::string& d) {
         return d + ": after /a; " + Call("/a", d) + "ended normally; ready for /s";
       },
       true},
      {"no_full_list", [](const std::string& d) { std::remove((d + "Wormhole.Ori").c_str()); },
       [](const std::string& d) {
         return d + ": before /s; no run recorded; not ready for /s: " + d +
                "Wormhole.Ori: no such file (Riftlane /s stops with error 17)";
       },
       false},
      {"short_and_missing",
       [&](const std::string& d) {
         after_s(d);
         WriteBytes(d + "XYPlan.Dat", Bytes(2999, 0));
         std::remove((d + "BData.Hst").c_str());
       },
       [](const std::string& d) {
         return d + ": after /s; " + Call("/s", d) + "ended normally; not ready for /b: " + d +
                "XYPlan.Dat: has 2999 bytes, not 3000 (Riftlane /b stops with error 46) (and 1 "
                "more)";
       },
       false},
      {"short_status",
       [&](const std::string& d) {
         after_b(d);
         CutStatusFile(d);
       },
       [](const std::string& d) {
         return d + ": after /b; " + Call("/b", d) + "ended normally; not ready for /a: " + d +
                "Riftlane.Sta: has 1000 bytes, not 2000 (Riftlane /a stops with error 26)";
       },
       false},
      {"failed_a",
       [&](const std::string& d) {
         after_b(d);
         CutStatusFile(d);
         Phase(d, "/a", 26);
       },
       [](const std::string& d) {
         return d + ": after /b; " + Call("/a", d) +
                "aborted (/a failed with 26: Error reading file 'Riftlane.Sta'.); not ready for "
                "/a: " +
                d + "Riftlane.Sta: has 1000 bytes, not 2000 (Riftlane /a stops with error 26)";
       },
       false},
      {"cut_off", [](const std::string& d) { WriteBytes(d + "Riftlane.Jnl", CutOffJournal()); },
       [](const std::string& d) {
         return d + ": before /s; no run recorded; not ready for /s: " + d +
                "Riftlane.Jnl: a run of /b was cut off, and a file changed since (Ship.Hst "
                "changed since): the next run stops with 60; restore the turn's files from the "
                "host's copy, or move Riftlane.Jnl away to go on without its changes; cut-off "
                "run pending";
       },
       false},
      {"empty_list",
       [&](const std::string& d) {
         after_s(d);
         WriteText(d + "Wormhole.Txt", "");
       },
       [](const std::string& d) {
         return d + ": after /s; " + Call("/s", d) + "ended normally; not ready for /b: " + d +
                "Wormhole.Txt: holds no wormhole line (Riftlane /b stops with error 20)";
       },
       false},
      {"no_match", nullptr,
       [](const std::string& d) { return d + ": holds no match (no Ship.Hst)"; }, false},
  };
  std::vector<std::string> folders, lines;
  for (const Case& c : cases) {
    std::string dir = site + c.name + "/";
    if (c.make) Match(c.name, c.make);
    else ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    folders.push_back(dir);
    lines.push_back(c.line(dir));
  }
  folders.push_back(site + "gone");
  lines.push_back(site + "gone: no such folder");

  FinishedProgram all = RunProgram(ShowBinaryPath(), [&] {
    std::vector<std::string> args{"summary"};
    args.insert(args.end(), folders.begin(), folders.end());
    return args;
  }());
  EXPECT_EQ(all.exit_code, 1) << all.err;
  EXPECT_EQ(all.err, "");
  EXPECT_EQ(all.out_lines, lines);

  // The same folders as JSON: one object each, in the same order, ready
  // where the line says so, and the counts.
  std::vector<std::string> args{"--json", "summary"};
  args.insert(args.end(), folders.begin(), folders.end());
  FinishedProgram json = RunProgram(ShowBinaryPath(), args);
  EXPECT_EQ(json.exit_code, 1);
  Json doc;
  ASSERT_TRUE(ParseJson(json.out, doc)) << json.out;
  const std::vector<Json>& matches = doc["matches"].items;
  ASSERT_EQ(matches.size(), folders.size());
  size_t ready = 0;
  for (size_t i = 0; i < std::size(cases); i++) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(matches[i]["folder"].text, folders[i]);
    EXPECT_EQ(matches[i]["ready"].boolean, cases[i].ready);
    EXPECT_EQ(matches[i]["match"].boolean, cases[i].make != nullptr);
    EXPECT_EQ(matches[i]["cut_off"].boolean, std::string(cases[i].name) == "cut_off");
    ready += cases[i].ready;
  }
  // Each match as the viewer's own state and check tell it.
  for (size_t i = 0; i < std::size(cases); i++) {
    if (!cases[i].make) continue;
    SCOPED_TRACE(cases[i].name);
    FinishedProgram one = RunProgram(ShowBinaryPath(), {"--json", folders[i], "check"});
    Json viewer;
    ASSERT_TRUE(ParseJson(one.out, viewer)) << one.out;
    EXPECT_EQ(matches[i]["turn"].text, viewer["state"]["turn"].text);
    EXPECT_EQ(matches[i]["next_phase"].text, viewer["check"]["next_phase"].text);
    EXPECT_EQ(matches[i]["ready"].boolean, viewer["check"]["ready"].boolean);
  }
  EXPECT_EQ(matches[3]["turn"].text, "after /a");
  EXPECT_EQ(matches[3]["next_phase"].text, "/s");
  EXPECT_EQ(matches[7]["last_run_ended"].text, "aborted");
  EXPECT_EQ(matches[6]["first_problem"]["problem"].text,
            "has 1000 bytes, not 2000 (Riftlane /a stops with error 26)");
  EXPECT_EQ(matches[5]["problem_count"].number, 2);
  EXPECT_EQ(matches.back()["problem"].text, "no such folder");
  EXPECT_EQ(doc["ready"].number, ready);
  EXPECT_EQ(doc["not_ready"].number, folders.size() - ready);

  // Only the ready ones: exit 0.
  FinishedProgram ready_only =
      RunProgram(ShowBinaryPath(), {"summary", folders[0], folders[1], folders[2], folders[3]});
  EXPECT_EQ(ready_only.exit_code, 0) << ready_only.out;
  EXPECT_EQ(ready_only.out_lines, std::vector<std::string>(lines.begin(), lines.begin() + 4));
}

// The log with lines put into the body of one run (from_end 1: the last),
// after the line that follows its call line; the lines are such as any run
// writes, no report line among them.
std::string PaddedRun(const std::string& log, int from_end, int lines) {
  size_t call = log.size();
  for (int i = 0; i < from_end; i++) call = log.rfind("You called '", call - 1);
  EXPECT_NE(call, std::string::npos);
  size_t at = log.find("\r\n", log.find("\r\n", call) + 2) + 2;
  std::string filler;
  for (int i = 0; i < lines; i++) filler += "Warning: Player2.TRN not found.\r\n";
  return log.substr(0, at) + filler + log.substr(at);
}

std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; i++) all += text;
  return all;
}

// The summary reads the log from its end. Each case's log, made long in
// front or inside a run, must give the line of the same log as the phases
// wrote it (which the summary reads whole, being short).
TEST_F(ShowSummary, ALongLogGivesTheLineOfItsLastRuns) {
  auto after_b = [](const std::string& d) {
    Phase(d, "/s");
    Phase(d, "/b");
  };
  // /s of a new turn leaves the status file of the last /b behind; then a
  // /b fails. The phases done are the /s's: without it the status file
  // would be taken as this turn's check and the turn as after /b.
  auto stale_status_then_failed_b = [&](const std::string& d) {
    after_b(d);
    Phase(d, "/s");
    Bytes planets = ReadBytes(d + "XYPlan.Dat");
    WriteBytes(d + "XYPlan.Dat", Bytes(planets.begin(), planets.end() - 1));
    Phase(d, "/b", 46);
    WriteBytes(d + "XYPlan.Dat", planets);
  };
  // The last run's log cut short in a line, as a killed run leaves it, with
  // the journal it wrote.
  auto cut_off_b = [&](const std::string& d) {
    after_b(d);
    std::string log = ReadText(d + "Riftlane.Log");
    WriteText(d + "Riftlane.Log", log.substr(0, log.size() - 7));
    WriteBytes(d + "Riftlane.Jnl", CutOffJournal());
  };
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    std::function<std::string(const std::string&)> lengthen;
    const char* holds;  // a piece of the expected line
  };
  const Case cases[] = {
      {"many_runs_before", after_b, [](const std::string& log) { return Repeated(log, 300) + log; },
       "after /b; last run 'Riftlane /b "},
      {"last_run_longer_than_a_window", after_b,
       [](const std::string& log) { return Repeated(log, 20) + PaddedRun(log, 1, 10000); },
       "after /b; last run 'Riftlane /b "},
      {"phases_done_far_before_the_last_run", stale_status_then_failed_b,
       [](const std::string& log) { return PaddedRun(log, 2, 10000); },
       "after /s; last run 'Riftlane /b "},
      {"last_run_cut_off", cut_off_b,
       [](const std::string& log) { return Repeated(log, 300) + log; }, "cut-off run pending"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string plain = Match(std::string(c.name) + "_plain", c.make);
    std::string long_log = Match(c.name, c.make);
    std::string log = ReadText(long_log + "Riftlane.Log");
    WriteText(long_log + "Riftlane.Log", c.lengthen(log));
    ASSERT_GT(ReadText(long_log + "Riftlane.Log").size(), 300000u);

    FinishedProgram expected = RunProgram(ShowBinaryPath(), {"summary", plain});
    FinishedProgram got = RunProgram(ShowBinaryPath(), {"summary", long_log});
    ASSERT_EQ(expected.out_lines.size(), 1u) << expected.out;
    ASSERT_EQ(got.out_lines.size(), 1u) << got.out;
    std::string line = expected.out_lines[0];
    EXPECT_NE(line.find(c.holds), std::string::npos) << line;
    // The folders' names and call lines differ by the suffix only.
    size_t at;
    while ((at = line.find("_plain")) != std::string::npos) line.erase(at, 6);
    EXPECT_EQ(got.out_lines[0], line);
    EXPECT_EQ(got.exit_code, expected.exit_code);

    // The viewer, reading the log whole, tells the same state.
    FinishedProgram viewer = RunProgram(ShowBinaryPath(), {"--json", long_log, "check"});
    FinishedProgram summary = RunProgram(ShowBinaryPath(), {"--json", "summary", long_log});
    Json whole, tail;
    ASSERT_TRUE(ParseJson(viewer.out, whole)) << viewer.out;
    ASSERT_TRUE(ParseJson(summary.out, tail)) << summary.out;
    const Json& match = tail["matches"].items.at(0);
    EXPECT_EQ(match["turn"].text, whole["state"]["turn"].text);
    EXPECT_EQ(match["last_run"].text, whole["state"]["last_run"].text);
    EXPECT_EQ(match["last_run_ended"].text, whole["state"]["last_run_ended"].text);
    EXPECT_EQ(match["failure"].text, whole["state"]["failure"].text);
  }
}

// The folders one a line on standard input, as find prints them; a folder
// named summary is written ./summary.
TEST_F(ShowSummary, FoldersComeFromStandardInputWithADash) {
  std::string one = Match("summary", [](const std::string&) {});
  std::string two = Match("two", [](const std::string& d) { Phase(d, "/s"); });
  SpawnOptions options;
  options.stdin_mode = STDIN_BYTES;
  options.input = site + "two\r\n\n" + "./summary\n";
  options.work_dir = site;
  FinishedProgram r = RunProgram(ShowBinaryPath(), {"summary", "-"}, options);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out_lines,
            (std::vector<std::string>{
                site + "two: after /s; " + Call("/s", two) + "ended normally; ready for /b",
                "./summary: before /s; no run recorded; ready for /s"}));
}

TEST_F(ShowSummary, ARunInProgressIsNamed) {
  std::string dir = Match("busy", [](const std::string&) {});
  RunLock lock;
  ASSERT_EQ(TakeRunLock(lock, dir, nullptr, nullptr), LOCK_TAKEN);
  FinishedProgram held = RunProgram(ShowBinaryPath(), {"summary", dir});
  ReleaseRunLock(lock);
  EXPECT_EQ(held.exit_code, 1);
  EXPECT_EQ(held.out_lines, std::vector<std::string>{
                                dir + ": before /s; no run recorded; not ready for /s: " + dir +
                                ": another run of Riftlane holds this match now; a run "
                                "started now waits for it; a run in progress"});
  FinishedProgram free = RunProgram(ShowBinaryPath(), {"summary", dir});
  EXPECT_EQ(free.exit_code, 0) << free.out;
}

// A folder that cannot be listed: its mode binds any user but root, so as
// root the viewer runs as nobody.
TEST_F(ShowSummary, AFolderThatCannotBeReadIsNotReady) {
  std::string dir = Match("locked", [](const std::string&) {});
  ASSERT_EQ(chmod(site.c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir.c_str(), 0), 0);
  std::vector<std::string> args{"summary", dir};
  std::string program = ShowBinaryPath();
  if (geteuid() == 0) {
    if (RunProgram("sh", {"-c", "command -v setpriv"}).exit_code != 0) {
      chmod(dir.c_str(), 0755);
      GTEST_SKIP() << "as root without setpriv the folder's mode binds nobody";
    }
    args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", program});
    program = "setpriv";
  }
  FinishedProgram r = RunProgram(program, args);
  chmod(dir.c_str(), 0755);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_EQ(r.out_lines, std::vector<std::string>{dir + ": cannot be read (Permission denied)"});
}

TEST_F(ShowSummary, UsageErrorsEndWith2) {
  const std::vector<std::string> kCalls[] = {
      {"summary"},
      {"--json", "summary"},
      {"summary", "--race", "3", site},
      {"summary", ""},
  };
  for (const std::vector<std::string>& call : kCalls) {
    FinishedProgram r = RunProgram(ShowBinaryPath(), call);
    EXPECT_EQ(r.exit_code, 2) << call.size() << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Try 'riftlane-show --help'."), std::string::npos) << r.err;
  }
}
