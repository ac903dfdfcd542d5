// Power cuts: a run whose machine loses power at any file operation, on a
// disk that keeps what was forced onto it and, of the rest, any choice of
// sectors. The next run on the match (here one that runs no phase, so that
// only the completion of the cut-off run acts) leaves the game files as they
// were before the phase or as one clean run leaves them, all five as a set;
// and a cut during that completion changes nothing of this.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/journal.h"
#include "platform/file_ops.h"
#include "support/crash_layer.h"
#include "support/fault_plan.h"
#include "support/forked_child.h"
#include "support/match_builder.h"
#include "support/phase_run.h"
#include "support/test_console.h"
#include "support/walk_matches.h"

namespace {

const char* const kGameFiles[] = {"Ship.Hst", "Riftlane.Sta", "MessPnt.Ext", "Mess.Ext",
                                  "Wormhole.Txt"};

using Files = std::map<std::string, std::optional<Bytes>>;

Files GameFiles(const std::string& dir) {
  Files files;
  for (const char* name : kGameFiles)
    files[name] =
        FileExists(dir + name) ? std::optional<Bytes>(ReadBytes(dir + name)) : std::nullopt;
  return files;
}

// The files that differ, by name.
std::string Differing(const Files& want, const Files& got) {
  std::string names;
  for (const auto& [name, bytes] : want)
    if (got.at(name) != bytes) names += " " + name;
  return names;
}

// A fault plan over the power-cut layer that counts the run's calls and,
// on reaching the chosen one, cuts the power before it goes ahead: the disk
// is put back to what it kept and the process vanishes.
struct CutPlan {
  uint32_t at = 0;  // 1-based; 0 counts only
  uint32_t seed = 0;
  uint32_t journal_created = 0;  // the call that creates the journal
  CrashLayer* crash = nullptr;
};

void CountOrCut(void* context, const FileOpRecord& op, uint32_t number) {
  CutPlan& plan = *static_cast<CutPlan*>(context);
  if (plan.journal_created == 0 && op.kind == FOP_CREATE && op.name == "Riftlane.Jnw")
    plan.journal_created = number;
  if (number == plan.at) {
    PowerCut(*plan.crash, plan.seed);
    _exit(0);
  }
}

struct CutLayers {
  CrashLayer crash;
  FileLayer crash_layer;
  CutPlan plan;
  FileFaultPlan counting;
  FileLayer cut_layer;
  CutLayers(uint32_t at, uint32_t seed) {
    WrapWithCrash(crash_layer, crash);
    plan.at = at;
    plan.seed = seed;
    plan.crash = &crash;
    counting.observe = CountOrCut;
    counting.observer = &plan;
    WrapWithFaults(cut_layer, counting, crash_layer.ops);
  }
};

// The operations of a run of params, counted as the cut counts them, and
// the one that creates its journal.
uint32_t OperationsOf(const std::vector<std::string>& params, uint32_t* journal = nullptr) {
  CutLayers layers(0, 0);
  RunResult run = RunInProcess(params, layers.cut_layer.ops);
  RemoveTestConsole();
  EXPECT_EQ(run.exit_code, 0);
  if (journal != nullptr) *journal = layers.plan.journal_created;
  return layers.counting.op_count;
}

// Runs params in a child cut off at operation at; false when the child did
// not end as a cut (the run ended before it, or the child failed).
bool RunCutOff(const std::vector<std::string>& params, uint32_t at, uint32_t seed) {
  int status = RunInChild(
      [&] {
        CutLayers layers(at, seed);
        RunInProcess(params, layers.cut_layer.ops);
        return 3;  // not cut
      },
      60);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Phase {
  const char* option;
  MatchFiles (*match)();
};

const Phase kPhases[] = {{"/s", SelectionMatch},
                         {"/b", BeforeMovementMatch},
                         {"/a", AfterMovementMatch},
                         {"/sba", AllPhasesMatch}};

constexpr uint32_t kDraws = 6;  // sector choices per cut point, besides dropping all

}  // namespace

TEST(PowerCutPosix, TheNextRunLeavesTheFilesAsBeforeOrAfterThePhase) {
  for (const Phase& phase : kPhases) {
    SCOPED_TRACE(phase.option);
    TempMatch clean(phase.match());
    const Files before = GameFiles(clean.path);
    uint32_t journal = 0;
    const uint32_t operations = OperationsOf({phase.option, clean.path}, &journal);
    const Files after = GameFiles(clean.path);
    ASSERT_NE(Differing(before, after), "");
    ASSERT_GT(journal, 5u);
    int as_before = 0, as_after = 0;
    // The reading takes most of the operations and writes nothing: a sample
    // of it, and every operation from the last few reads on.
    for (uint32_t at = 1; at <= operations; at++) {
      bool dense = at + 5 >= journal;
      if (!dense && at % 97 != 1) continue;
      for (uint32_t seed = 0; seed <= (dense ? kDraws : 0); seed++) {
        SCOPED_TRACE("cut at operation " + std::to_string(at) + ", draw " + std::to_string(seed));
        TempMatch match(phase.match());
        ASSERT_TRUE(RunCutOff({phase.option, match.path}, at, seed));
        RunResult next = RunInProcess({match.path});
        RemoveTestConsole();
        ASSERT_EQ(next.exit_code, 0);
        Files got = GameFiles(match.path);
        bool is_before = Differing(before, got).empty(), is_after = Differing(after, got).empty();
        EXPECT_TRUE(is_before || is_after) << "differ from before:" << Differing(before, got)
                                           << "; from after:" << Differing(after, got);
        as_before += is_before;
        as_after += is_after;
      }
    }
    // Both ends are met: the cuts fall before and after the journal.
    EXPECT_GT(as_before, 0);
    EXPECT_GT(as_after, 0);
  }
}

// A second cut, while the next run completes the first one's changes, and
// then a run that completes them: the same two outcomes.
TEST(PowerCutPosix, ACutWhileCompletingACutOffRunChangesNothingOfThat) {
  const Phase& phase = kPhases[2];  // /a: every kind of change
  TempMatch clean(phase.match());
  const Files before = GameFiles(clean.path);
  const uint32_t operations = OperationsOf({phase.option, clean.path});
  const Files after = GameFiles(clean.path);
  // Cut just before the journal is erased: everything is to be completed.
  for (uint32_t first = operations - 6; first <= operations; first++) {
    TempMatch probe(phase.match());
    ASSERT_TRUE(RunCutOff({phase.option, probe.path}, first, 0));
    if (!FileExists(probe.path + "Riftlane.Jnl")) continue;
    const uint32_t completing = OperationsOf({probe.path});
    for (uint32_t second = 1; second <= completing; second++) {
      SCOPED_TRACE("cut at " + std::to_string(first) + ", then at " + std::to_string(second));
      TempMatch match(phase.match());
      ASSERT_TRUE(RunCutOff({phase.option, match.path}, first, 0));
      ASSERT_TRUE(RunCutOff({match.path}, second, 1 + second % 5));
      ASSERT_EQ(RunInProcess({match.path}).exit_code, 0);
      RemoveTestConsole();
      Files got = GameFiles(match.path);
      EXPECT_TRUE(Differing(before, got).empty() || Differing(after, got).empty())
          << "differ from after:" << Differing(after, got);
    }
    return;
  }
  FAIL() << "no cut left a journal to complete";
}
