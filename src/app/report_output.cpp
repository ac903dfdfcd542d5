// The line writer: gathered lines to the log and the screen.
#include "app/report_output.h"

#include <utility>

#include "data/report.h"
#include "data/run_error.h"
#include "platform/console.h"

static void GatherLine(void* context, std::string_view text) {
  LineBatch& pending = static_cast<RunState*>(context)->pending_lines;
  if (pending.ends.capacity() == 0) {  // most batches fit, and grow without a copy
    pending.text.reserve(64 * 1024);
    pending.ends.reserve(1024);
  }
  AddLine(pending, text);
}

static void BeforeFileOp(void* context) { FlushReport(*static_cast<RunState*>(context)); }

void AttachReport(RunState& run) {
  run.report.line = GatherLine;
  run.report.context = &run;
  run.folder.before_op = BeforeFileOp;
  run.folder.context = &run;
}

void WriteLog(RunState& run, const std::string& line) { Report(run, line); }

void FlushReport(RunState& run) {
  if (run.flushing || LineCount(run.pending_lines) == 0) return;
  run.flushing = true;
  LineBatch lines;
  std::swap(lines, run.pending_lines);
  bool failed = false;
  if (run.log_open && !run.reporting_log_failure) {
    size_t written = 0;
    if (!TextWriteLines(run.log_file, lines, written)) {
      failed = true;
      // The screen stops at the line the log refused.
      KeepLines(lines, written + 1);
    }
  }
  Console().write_lines(lines);
  run.flushing = false;
  ClearLines(lines);
  if (LineCount(run.pending_lines) == 0)
    std::swap(run.pending_lines, lines);  // keeps the room it had
  if (failed) RaiseFile(E_LOG_WRITE, kLogFileName, run.log_file.failure);
}

bool CloseLogFile(RunState& run) { return TextClose(run.log_file); }
