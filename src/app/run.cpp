// The run sequence. Abort and the help screen end the run by unwinding to
// here as a ProgramExit; a RunError raised below is reported here.
#include "app/run.h"

#include <memory>

#include "app/abort.h"
#include "app/command_line.h"
#include "app/help.h"
#include "app/log_opening.h"
#include "app/printable_text.h"
#include "data/commit.h"
#include "data/report.h"
#include "data/status_file.h"
#include "messages/message_files.h"
#include "platform/console.h"
#include "platform/run_lock.h"
#include "platform/signal_hold.h"
#include "travel/phases.h"

void Shutdown(RunState& run) {
  if (run.messages_open) CloseMessageFiles(run);
  if (run.status_open) CloseStatusFile(run);
  CommitRun(run);
  FlushReport(run);
  if (run.log_open) {
    run.log_open = false;
    if (!CloseLogFile(run)) RaiseFile(E_LOG_CLOSE, kLogFileName, run.log_file.failure);
  }
  if (run.process_exits_after) EndHoldForExit(run.signals);
  else ReleaseEndingSignals(run.signals);
}

static void SayWaiting(void* context) {
  const RunState& run = *static_cast<const RunState*>(context);
  std::string dir = run.params.match_dir.empty() ? "." : run.params.match_dir;
  run.console->write_error_line(
      PrintableText("riftlane: waiting for the run that holds " + dir + " to end"));
}

static void RunPhases(RunState& run, const std::vector<std::string>& params) {
  ParseCommandLine(run.params, params);
  SetMatchFolder(run.folder, run.params.match_dir);
  AttachReport(run);
  if (TakeRunLock(run.lock, run.params.match_dir, SayWaiting, &run, *run.folder.ops) ==
      LOCK_FAILED) {
    RunError error;
    error.code = E_LOCK;
    error.path = run.params.match_dir.empty() ? "." : run.params.match_dir;
    error.reason = LockFailureReason(run.lock);
    Raise(error);
  }
  // Every file of the run is reached through the folder it locked.
  run.folder.handle = RunLockFolderHandle(run.lock);
  // Held from here to the end: a signal ends the run at the next file
  // operation outside the game's changes, its report lines written first.
  HoldEndingSignals(run.signals);
  if (HasOption(run.params, 'd')) DeleteLog(run);
  OpenLog(run);
  CompleteCutOffRun(run);
  // The same phases run again after a cut-off run finish it: its changes
  // now made, they are not made once more (the drag would move the ships
  // the selection reads, a second drag find no status file).
  uint16_t phases = PhaseBitsOf(run.params);
  bool done = run.earlier.completed && run.earlier.completed_phases == phases;
  if (!done) {
    if (HasOption(run.params, 's')) SelectWormholes(run);
    if (HasOption(run.params, 'b')) CheckTravel(run);
    if (HasOption(run.params, 'a')) DragShips(run);
  }
  Shutdown(run);
  if (phases == 0 && !HasOption(run.params, 'd') && !run.earlier.completed)
    run.console->write_error_line(
        "riftlane: nothing done: no phase letter given (/s, /b or /a) and no cut-off run to "
        "complete");
}

int RunStep(RunState& run, const std::function<void()>& step) {
  try {
    try {
      step();
      FlushReport(run);
    } catch (const RunError& error) {
      Abort(run, error);
    }
  } catch (const ProgramExit& end) {
    return end.code;
  }
  return -1;
}

int RunRiftlane(RunState& run, const std::vector<std::string>& params) {
  switch (FindOperatorRequest(params)) {
    case REQUEST_USAGE: ShowUsage(*run.console); return 0;
    case REQUEST_VERSION: ShowVersion(*run.console); return 0;
    case REQUEST_NONE: break;
  }
  // A normal end returns: nothing is thrown.
  int code = RunStep(run, [&] { RunPhases(run, params); });
  // Whatever way the run ended, the signals and the folder are let go; by
  // the exit itself when the process ends now (a failed run let go of both
  // before its key wait).
  run.folder.handle = kNoFolder;
  if (run.process_exits_after) {
    EndHoldForExit(run.signals);
    LeaveRunLockToExit(run.lock);
  } else {
    ReleaseEndingSignals(run.signals);
    ReleaseRunLock(run.lock);
  }
  return code < 0 ? 0 : code;
}

int RunRiftlane(const std::vector<std::string>& params) {
  // Default-initialised: the tables and buffers are filled before they are
  // read, so their pages are not cleared (or touched) in vain at every start.
  std::unique_ptr<RunState> run(new RunState);
  run->process_exits_after = true;
  return RunRiftlane(*run, params);
}
