// In-process tests of single procedures: a fresh run state on a temporary
// match directory, the test console, a fault plan over the folder's table,
// and a way to run a step and see the code it ended with.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/abort.h"
#include "app/command_line.h"
#include "app/log_opening.h"
#include "app/run.h"
#include "data/report.h"
#include "data/run_state.h"
#include "platform/signal_hold.h"
#include "support/fault_plan.h"
#include "support/match_builder.h"
#include "support/test_console.h"

// A fresh run state whose match directory is dir, its report connected to
// the test console; the log is not open.
std::unique_ptr<RunState> NewRunState(const std::string& dir);
void PrepareRunState(RunState& run, const std::string& dir);

struct InProcessMatch {
  std::string dir;
  FileFaultPlan faults;
  FileLayer fault_layer;  // counts into faults; the table of run's folder
  std::unique_ptr<RunState> state;
  RunState& run;

  InProcessMatch() : dir(MakeTempDir()), state(NewRunState(dir)), run(*state) {
    WrapWithFaults(fault_layer, faults);
    run.folder.ops = &fault_layer.ops;
    InstallTestConsole();
  }
  ~InProcessMatch() {
    // A step that began writing game files holds the ending signals; the
    // test process must not keep them blocked for the tests after it.
    ReleaseEndingSignals(state->signals);
    state.reset();  // closes whatever the test left open
    RemoveTestConsole();
    RemoveTree(dir);
  }
  InProcessMatch(const InProcessMatch&) = delete;
  InProcessMatch& operator=(const InProcessMatch&) = delete;

  std::string Path(const std::string& name) const { return dir + name; }
  // A whole run on a fresh state of its own, under the same fault plan.
  RunResult RunInProcess(const std::vector<std::string>& params) const {
    return ::RunInProcess(params, fault_layer.ops);
  }
  // A second run on the same folder: a fresh state in the same place, so
  // that run stays valid, and the fault plan cleared.
  RunState& NextRun() {
    std::destroy_at(state.get());
    std::construct_at(state.get());
    state->folder.ops = &fault_layer.ops;
    PrepareRunState(*state, dir);
    faults = FileFaultPlan();
    return *state;
  }
};

inline int ScreenCount(const std::string& line) {
  int n = 0;
  for (const std::string& s : test_console.screen)
    if (s == line) n++;
  return n;
}

// The files of the recorded calls, each once, in the order first met (the
// folder's own calls, its listing and its lock, left out).
inline std::vector<std::string> FilesInOrder(const std::vector<FileOpRecord>& ops) {
  std::vector<std::string> names;
  for (const FileOpRecord& op : ops) {
    bool seen = op.name == kFolderOpName;
    for (const std::string& n : names) seen = seen || n == op.name;
    if (!seen) names.push_back(op.name);
  }
  return names;
}

// The 1-based number of the index-th (0-based) operation of that kind on that file,
// or 0 when there is none.
inline uint32_t OpNumber(const std::vector<FileOpRecord>& ops, FileOpKind kind,
                         const std::string& name, int index = 0) {
  for (size_t i = 0; i < ops.size(); i++)
    if (ops[i].kind == kind && ops[i].name == name && index-- == 0)
      return static_cast<uint32_t>(i + 1);
  return 0;
}
