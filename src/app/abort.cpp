// Abort and its close sequence.
#include "app/abort.h"

#include "app/command_line.h"
#include "app/help.h"
#include "app/parameter_hints.h"
#include "app/printable_text.h"
#include "data/commit.h"
#include "data/report.h"
#include "platform/console.h"
#include "platform/run_lock.h"
#include "platform/signal_hold.h"

int16_t ReadKeyCode(const ConsoleOps& console) {
  int c = console.read_key();
  if (c != 0) return static_cast<int16_t>(c);
  return static_cast<int16_t>(-console.read_key());
}

// Closes the status file, the message files and the log, whichever is open,
// never again the one whose failed close is being reported. A close that
// fails raises its error, which Abort then reports in turn.
static void CloseSequence(RunState& run, int16_t code) {
  bool log_failure = code == E_LOG_CLOSE || code == E_LOG_WRITE;
  // A status or message file that was missing at its load has no handle:
  // it is made only with the run's other changes.
  if (run.status_open && code != E_STATUS_CLOSE) {
    run.status_open = false;
    BinaryFile& status = run.status_file.file;
    if (status.handle >= 0 && !BinClose(status) && !log_failure)
      RaiseFile(E_STATUS_CLOSE, kStatusFileName, status.failure);
  }
  bool messages_were_open = run.messages_open;
  if (run.messages_open && code != E_TEXT_CLOSE) {
    BinaryFile& text = run.message_text.file;
    if (text.handle >= 0 && !BinClose(text) && !log_failure)
      RaiseFile(E_TEXT_CLOSE, kMessageTextName, text.failure);
  }
  run.messages_open = false;
  if (messages_were_open && code != E_INDEX_CLOSE) {
    BinaryFile& index = run.message_index.file;
    if (index.handle >= 0 && !BinClose(index) && !log_failure)
      RaiseFile(E_INDEX_CLOSE, kMessageIndexName, index.failure);
  }
  if (run.log_open && code != E_LOG_CLOSE) {
    run.log_open = false;
    if (!CloseLogFile(run) && code != E_LOG_WRITE)
      RaiseFile(E_LOG_CLOSE, kLogFileName, run.log_file.failure);
  }
}

// One failure as the operator's line on standard error tells it: code,
// message, and for a file the path as opened and what went wrong; when a
// mistyped parameter explains the error, the hint of parameter_hints.h
// instead.
static std::string FailureText(const RunError& error, const std::string& message,
                               const std::string& hint) {
  std::string text = "error " + NumStr(error.code) + ": " + message;
  if (!hint.empty()) {
    text += " (" + hint + ")";
  } else if (!error.path.empty() || !error.reason.empty()) {
    text += " (";
    if (!error.path.empty()) text += error.path + ": ";
    text += error.reason + ")";
  }
  return text;
}

static void WaitForKey(const ConsoleOps& console) {
  KeyWaitGuard key_mode(console);
  for (int poll = 0; poll < kAbortPolls; poll++) {
    if (console.key_waiting() || console.input_ended()) break;
    console.wait_ms(kAbortPollMs);
  }
  if (console.key_waiting()) ReadKeyCode(console);
}

void Abort(RunState& run, int16_t code) {
  RunError error;
  error.code = code;
  Abort(run, error);
}

// earlier: the failures this one took over from, as the error line tells
// them, first one first; a failure while reporting (the log full as well)
// must not hide its cause.
[[noreturn]] static void AbortAfter(RunState& run, const RunError& error,
                                    const std::string& earlier) {
  int16_t code = error.code;
  std::string message;
  try {
    if (code == E_LOG_OPEN && run.params.param_errors != 0) {
      if (run.params.param_errors & PE_HELP) ShowHelp(run);
      Abort(run, static_cast<int16_t>(run.params.param_errors));
    }
    if (code <= 0) {
      FlushReport(run);
      EndProgram(code);
    }
    message = ErrorMessage(code, error.file);
    // A game file the run left half made is completed from the journal by
    // the next run: nothing is erased for it. The handles of the step go, so
    // that the next run (or an erase of the journal) is not kept from a file.
    LetGoOfStepFiles(run);
    run.reporting_log_failure = code == E_LOG_WRITE;
    WriteLog(run, "");
    WriteLog(run, code >= 100 ? "Error: " + message : message);
    FlushReport(run);
    CloseSequence(run, code);
    WriteLog(run, kLogAbortLine);
    FlushReport(run);
  } catch (const RunError& nested) {
    if (message.empty()) message = ErrorMessage(code, error.file);
    AbortAfter(run, nested,
               earlier + FailureText(error, message, ParameterHint(run.params, error)) + "; then ");
  }
  const ConsoleOps& console = *run.console;
  console.write_line("Press any key to continue ...");
  console.write_error_line(PrintableText(
      "riftlane: " + earlier + FailureText(error, message, ParameterHint(run.params, error))));
  // Its files closed, the run lets go of the folder: a run waiting for it
  // need not wait out the key wait too.
  ReleaseEndingSignals(run.signals);
  run.folder.handle = kNoFolder;
  ReleaseRunLock(run.lock);
  console.tone(800, 200);
  WaitForKey(console);
  EndProgram(code);
}

void Abort(RunState& run, const RunError& error) { AbortAfter(run, error, ""); }
