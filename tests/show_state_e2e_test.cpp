// The turn state riftlane-show gives, from what is in the folder and the
// log's last run read by Riftlane's own rule: on each state of a turn in a
// folder whose name looks like an option, on a failed /a and on a run that
// was cut off; and one JSON document whatever happens.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "data/journal.h"
#include "example_match.h"
#include "host_movement.h"
#include "host_orders.h"
#include "support/json_reader.h"
#include "support/match_builder.h"
#include "support/phase_run.h"
#include "support/process_runner.h"

namespace {

struct State {
  std::string line;  // the state line
  std::string turn;  // JSON "turn"
};

State Shown(const std::string& dir, Json& doc) {
  FinishedProgram text = RunProgram(ShowBinaryPath(), {dir, "status"});
  FinishedProgram json = RunProgram(ShowBinaryPath(), {"--json", dir, "status"});
  EXPECT_EQ(text.exit_code, json.exit_code);
  EXPECT_TRUE(ParseJson(json.out, doc)) << json.out;
  if (doc.kind != Json::OBJECT || text.out_lines.empty()) return {};
  return {text.out_lines[0], doc["state"]["turn"].text};
}

}  // namespace

// A folder "m /a", given from its parent: its call lines read "Riftlane /s
// m /a", and the " /a" must not read as /a.
TEST(ShowState, EachStateInAFolderNamedLikeAnOption) {
  std::string parent = MakeTempDir(), dir = parent + "m /a/";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(WriteExampleMatch(dir));
  auto phase = [&](const char* option) {
    ProcessResult run = RunRiftlaneBinary(parent, {option, "m /a"});
    ASSERT_EQ(run.exit_code, 0) << option << run.output;
  };
  struct Step {
    const char* name;
    std::function<void()> run;
    State state;
  };
  const Step steps[] = {
      {"before /s",
       [] {},
       {"Turn state: before /s (no wormholes selected yet; Riftlane /s comes before the host runs "
        "the turn)",
        "before /s"}},
      {"after /s",
       [&] { phase("/s"); },
       {"Turn state: after /s (wormholes selected; Riftlane /b comes before the host's movement)",
        "after /s"}},
      {"after /b",
       [&] {
         ASSERT_TRUE(ApplyOrdersLikeHost(dir));
         phase("/b");
       },
       {"Turn state: after /b (travel checked; Riftlane /a comes after the host's movement)",
        "after /b"}},
      {"after /a",
       [&] {
         ASSERT_TRUE(MoveShipsLikeHost(dir));
         phase("/a");
       },
       {"Turn state: after /a (turn finished: ships moved to their bases, reports written, "
        "travel states removed)",
        "after /a"}},
      {"after the next /s",
       [&] { phase("/s"); },
       {"Turn state: after /s (wormholes selected; Riftlane /b comes before the host's movement)",
        "after /s"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.run();
    Json doc;
    State shown = Shown(dir, doc);
    EXPECT_EQ(shown.line, step.state.line);
    EXPECT_EQ(shown.turn, step.state.turn);
    if (doc.kind == Json::OBJECT && std::string(step.name) != "before /s") {
      EXPECT_EQ(doc["state"]["last_run"].text.substr(doc["state"]["last_run"].text.size() - 5),
                " m /a");
    }
  }
  RemoveTree(parent);
}

// /a stopped by a status file cut to 1000 bytes: the turn still stands
// after /b, the failure named with its code and the file's problem, and
// the file present but broken, in text and JSON.
TEST(ShowState, FailedAfterMovementAndACutOffRun) {
  TempMatch match;
  ASSERT_TRUE(WriteExampleMatch(match.path));
  ASSERT_EQ(RunPhase(match.path, "/s").process.exit_code, 0);
  ASSERT_EQ(RunPhase(match.path, "/b").process.exit_code, 0);
  Bytes status = ReadBytes(match.path + "Riftlane.Sta");
  status.resize(1000);
  WriteBytes(match.path + "Riftlane.Sta", status);
  ASSERT_EQ(RunPhase(match.path, "/a").process.exit_code, 26);

  const std::string failure =
      "/a failed with 26: Error reading file 'Riftlane.Sta'. (Riftlane.Sta: has 1000 bytes, not "
      "2000)";
  Json doc;
  State shown = Shown(match.path, doc);
  EXPECT_EQ(shown.line, "Turn state: after /b; " + failure);
  EXPECT_EQ(shown.turn, "after /b");
  ASSERT_EQ(doc.kind, Json::OBJECT);
  EXPECT_EQ(doc["state"]["failure"].text, failure);
  EXPECT_TRUE(doc["state"]["last_run_aborted"].boolean);
  EXPECT_TRUE(doc["status"]["file_present"].boolean);
  EXPECT_FALSE(doc["status"]["readable"].boolean);
  EXPECT_EQ(doc["status"]["problem"].text, "has 1000 bytes, not 2000");
  ASSERT_EQ(doc["problems"].items.size(), 1u);
  EXPECT_EQ(doc["problems"].items[0]["file"].text, "Riftlane.Sta");
  EXPECT_FALSE(doc["state"]["cut_off"].boolean);

  // A journal of changes left behind: named in the state, text and JSON.
  Journal journal;
  journal.phases = kPhaseDrag;
  FileStep erase;
  erase.file = GF_STATUS;
  erase.kind = kChangeErase;
  erase.before = {true, kStatusFileSize, 1};
  journal.files.push_back(erase);
  WriteBytes(match.path + "Riftlane.Jnl", EncodeJournal(journal));
  FinishedProgram text = RunProgram(ShowBinaryPath(), {match.path, "status"});
  EXPECT_NE(std::find(text.out_lines.begin(), text.out_lines.end(),
                      "Journal: " + match.path +
                          "Riftlane.Jnl: a run of /a was cut off, and a file changed since "
                          "(Riftlane.Sta changed since): the next run stops with 60; restore the "
                          "turn's files from the host's copy, or move Riftlane.Jnl away to go on "
                          "without its changes"),
            text.out_lines.end())
      << text.out;
  Json again;
  Shown(match.path, again);
  ASSERT_EQ(again.kind, Json::OBJECT);
  EXPECT_TRUE(again["state"]["cut_off"].boolean);
}

// --json prints one JSON document also when there is no match to show.
TEST(ShowState, JsonOnAFolderThatHoldsNoMatch) {
  TempMatch empty;
  struct Case {
    std::string path, problem;
  };
  const Case cases[] = {
      {empty.path + "missing", "no such folder"},
      {empty.path, "holds no match (no Ship.Hst)"},
  };
  for (const Case& c : cases) {
    FinishedProgram r = RunProgram(ShowBinaryPath(), {"--json", c.path});
    EXPECT_EQ(r.exit_code, 1);
    Json doc;
    ASSERT_TRUE(ParseJson(r.out, doc)) << r.out;
    EXPECT_EQ(doc["state"].kind, Json::NUL);
    ASSERT_EQ(doc["problems"].items.size(), 1u);
    EXPECT_EQ(doc["problems"].items[0]["file"].text, c.path);
    EXPECT_EQ(doc["problems"].items[0]["problem"].text, c.problem);
  }
}

namespace {

// Why a run cannot be killed here at a chosen system call, or "".
std::string KillsUnavailable() {
  if (RunsWindowsBuild()) return "the Windows build runs under Wine";
  FinishedProgram probe =
      RunProgram("strace", {"-qq", "-o", "/dev/null", "-e", "trace=none", "true"});
  if (probe.exit_code != 0) return "strace is not installed or cannot trace here";
  return "";
}

// Riftlane run with option on dir, killed with SIGKILL on entry to the
// when-th call of one of calls (the call is not made), as kill -9 would.
void RunKilled(const std::string& dir, const std::string& option, const std::string& calls,
               int when) {
  SpawnOptions input;
  input.stdin_mode = STDIN_BYTES;
  input.input = "x";
  FinishedProgram r = RunProgram("strace",
                                 {"-f", "-qq", "-o", "/dev/null", "-e", "trace=" + calls, "-e",
                                  "inject=" + calls + ":signal=KILL:when=" + std::to_string(when),
                                  RiftlaneBinaryPath(), option, dir},
                                 input);
  EXPECT_NE(r.exit_code, 0) << option << " was not killed";
}

}  // namespace

// A run killed with kill -9 leaves the log as if it had ended; its journal
// (or the journal's aside file) tells it was cut off. The state is the one
// the next run will leave, and the next run does as the viewer said.
TEST(ShowState, AKilledRunIsShownCutOffNeverEndedNormally) {
  std::string why = KillsUnavailable();
  if (!why.empty()) GTEST_SKIP() << why;
  const std::string kRemove = "?unlink,unlinkat", kRename = "?rename,renameat,renameat2";
  struct Case {
    const char* name;
    std::vector<std::string> before;  // phases run before, with the host between
    const char* killed;
    std::string calls;    // killed at a call of these
    int when;             // the when-th
    const char* line;     // the state line
    const char* journal;  // the journal line, after "Journal: <path>"
    const char* turn;     // after the next run of the same phase
  };
  const Case cases[] = {
      // The first erase is of a journal's aside left behind; the second
      // comes once the journal is in place and the files changed.
      {"/a killed once its changes were made, before the journal went",
       {"/s", "orders", "/b", "move"},
       "/a",
       kRemove,
       2,
       "Turn state: after /a; /a was cut off; the next run on this match completes its changes",
       "Riftlane.Jnl: a run of /a was cut off before its changes were all made; the next run on "
       "this match makes them (Mess.Ext as after, MessPnt.Ext as after, Riftlane.Sta as after, "
       "Ship.Hst as after, Riftlane.Chk as after)",
       "after /a"},
      {"/a killed before its journal was in place",
       {"/s", "orders", "/b", "move"},
       "/a",
       kRename,
       1,
       "Turn state: after /b; /a was cut off; it changed no file, and the next run goes on from "
       "here",
       "Riftlane.Jnw: a run was cut off while writing its journal: no game file was changed; the "
       "next run removes this file",
       "after /a"},
      {"the next turn's /s killed before its journal was in place",
       {"/s", "orders", "/b", "move", "/a"},
       "/s",
       kRename,
       1,
       "Turn state: after /a; /s was cut off; it changed no file, and the next run goes on from "
       "here",
       "Riftlane.Jnw: a run was cut off while writing its journal: no game file was changed; the "
       "next run removes this file",
       "after /s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempMatch match;
    ASSERT_TRUE(WriteExampleMatch(match.path));
    for (const std::string& step : c.before) {
      if (step == "orders") ASSERT_TRUE(ApplyOrdersLikeHost(match.path));
      else if (step == "move") ASSERT_TRUE(MoveShipsLikeHost(match.path));
      else ASSERT_EQ(RunPhase(match.path, step).process.exit_code, 0) << step;
    }
    RunKilled(match.path, c.killed, c.calls, c.when);
    FinishedProgram text = RunProgram(ShowBinaryPath(), {match.path, "status"});
    ASSERT_FALSE(text.out_lines.empty());
    EXPECT_EQ(text.out_lines[0], c.line);
    ASSERT_GE(text.out_lines.size(), 3u) << text.out;
    EXPECT_EQ(text.out_lines[1], std::string("Last run: 'Riftlane ") + c.killed + " " + match.path +
                                     "', cut off before it ended");
    EXPECT_EQ(text.out.find("ended normally"), std::string::npos) << text.out;
    EXPECT_EQ(text.out_lines[2], "Journal: " + match.path + c.journal) << text.out;
    Json doc;
    Shown(match.path, doc);
    ASSERT_EQ(doc.kind, Json::OBJECT);
    EXPECT_EQ(doc["state"]["last_run_ended"].text, "cut off");
    EXPECT_FALSE(doc["state"]["last_run_aborted"].boolean);
    EXPECT_TRUE(doc["state"]["cut_off"].boolean);

    // The same phase run again finishes the cut-off run: the turn then
    // stands where the viewer said it would, and the run ended normally.
    ASSERT_EQ(RunPhase(match.path, c.killed).process.exit_code, 0);
    Json after;
    State shown = Shown(match.path, after);
    EXPECT_EQ(shown.turn, c.turn);
    EXPECT_EQ(after["state"]["last_run_ended"].text, "normally");
    EXPECT_FALSE(after["state"]["cut_off"].boolean);
  }
}

// The ordinal of the first file opened once the journal of a clean run of
// option is in place (renamed into place), counted in a run on a copy of
// dir; 0 when there is none.
int FirstOpenAfterTheJournal(const std::string& dir, const std::string& option) {
  TempMatch copy;
  for (const std::string& name : DirEntries(dir))
    WriteBytes(copy.path + name, ReadBytes(dir + name));
  std::string trace = copy.path + "trace";
  RunProgram("strace", {"-f", "-qq", "-o", trace, "-e", "trace=openat,?rename,renameat,renameat2",
                        RiftlaneBinaryPath(), option, copy.path});
  int opens = 0;
  bool renamed = false;
  for (const std::string& line : SplitLines(ReadText(trace))) {
    if (line.find("rename") != std::string::npos && line.find("Riftlane.Jnl") != std::string::npos)
      renamed = true;
    if (line.find("openat(") == std::string::npos) continue;
    opens++;
    if (renamed) return opens;
  }
  return 0;
}

// The ships as the viewer shows them, from their heading on.
std::vector<std::string> ShipsShown(const std::string& dir) {
  FinishedProgram r = RunProgram(ShowBinaryPath(), {dir, "ships"});
  auto from = std::find_if(r.out_lines.begin(), r.out_lines.end(), [](const std::string& line) {
    return line.rfind("Ships with wormhole business", 0) == 0;
  });
  return std::vector<std::string>(from, r.out_lines.end());
}

// Each phase of a turn killed once its journal is in place, before it
// changed a game file: the viewer shows the turn and the ships as the
// completion will leave them, word for word what it shows once the same
// phase has run again to complete it.
TEST(ShowState, ACutOffRunIsShownAsItsCompletionWillLeaveTheFiles) {
  std::string why = KillsUnavailable();
  if (!why.empty()) GTEST_SKIP() << why;
  TempMatch match;
  ASSERT_TRUE(WriteExampleMatch(match.path));
  struct Step {
    const char* option;
    const char* host;  // the host's step before it, or null
    const char* turn;  // the turn state once it is complete
  };
  const Step steps[] = {{"/s", nullptr, "after /s"},
                        {"/b", "orders", "after /b"},
                        {"/a", "move", "after /a"},
                        {"/s", nullptr, "after /s"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string("killed ") + step.option + " then");
    if (step.host != nullptr && std::string(step.host) == "orders") {
      ASSERT_TRUE(ApplyOrdersLikeHost(match.path));
    }
    if (step.host != nullptr && std::string(step.host) == "move") {
      ASSERT_TRUE(MoveShipsLikeHost(match.path));
    }
    int when = FirstOpenAfterTheJournal(match.path, step.option);
    ASSERT_GT(when, 0);
    RunKilled(match.path, step.option, "openat", when);
    FinishedProgram cut = RunProgram(ShowBinaryPath(), {match.path, "ships"});
    ASSERT_FALSE(cut.out_lines.empty());
    EXPECT_EQ(cut.out_lines[0], std::string("Turn state: ") + step.turn + "; " + step.option +
                                    " was cut off; the next run on this match completes its "
                                    "changes");
    std::vector<std::string> cut_ships = ShipsShown(match.path);

    ASSERT_EQ(RunPhase(match.path, step.option).process.exit_code, 0);
    FinishedProgram done = RunProgram(ShowBinaryPath(), {"--json", match.path, "status"});
    Json doc;
    ASSERT_TRUE(ParseJson(done.out, doc)) << done.out;
    EXPECT_EQ(doc["state"]["turn"].text, step.turn);
    EXPECT_FALSE(doc["state"]["cut_off"].boolean);
    std::vector<std::string> done_ships = ShipsShown(match.path);
    ASSERT_GT(done_ships.size(), 5u);
    EXPECT_EQ(cut_ships, done_ships);
  }
}
