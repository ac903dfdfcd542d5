// The line writer: gathered lines to the log and the screen.
#include "app/report_output.h"

#include <utility>

#include "data/report.h"
#include "data/run_error.h"
#include "platform/console.h"

static void GatherLine(void* context, std::string&& text) {
  std::vector<std::string>& pending = static_cast<RunState*>(context)->pending_lines;
  if (pending.capacity() == 0) pending.reserve(1024);  // most batches fit
  pending.push_back(std::move(text));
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
  if (run.flushing || run.pending_lines.empty()) return;
  run.flushing = true;
  std::vector<std::string> lines;
  lines.swap(run.pending_lines);
  bool failed = false;
  if (run.log_open && !run.reporting_log_failure) {
    size_t written = 0;
    if (!TextWriteLines(run.log_file, lines, written)) {
      failed = true;
      // The screen stops at the line the log refused.
      if (written < lines.size()) lines.resize(written + 1);
    }
  }
  Console().write_lines(lines);
  run.flushing = false;
  lines.clear();
  if (run.pending_lines.empty()) run.pending_lines.swap(lines);  // keeps the room it had
  if (failed) RaiseFile(E_LOG_WRITE, kLogFileName, run.log_file.failure);
}

bool CloseLogFile(RunState& run) { return TextClose(run.log_file); }
