// The report's pending lines, their flush to the log and the screen, and
// the numbers of the lines.
#include "data/report.h"

#include <utility>

#include "data/run_error.h"
#include "platform/console.h"
#include "platform/signal_hold.h"

static LineBatch& PendingLines(RunState& run) {
  LineBatch& pending = run.pending_lines;
  if (pending.ends.capacity() == 0) {  // most batches fit, and grow without a copy
    pending.text.reserve(64 * 1024);
    pending.ends.reserve(1024);
  }
  return pending;
}

void WriteLog(RunState& run, std::string_view line) { AddLine(PendingLines(run), line); }

void WriteLogEnded(RunState& run, std::string_view line_and_end) {
  LineBatch& pending = PendingLines(run);
  pending.text.append(line_and_end.data(), line_and_end.size());
  pending.ends.push_back(static_cast<uint32_t>(pending.text.size()));
}

void FlushReport(RunState& run) {
  // The lines are taken out first: the log's own write, an operation of the
  // file layer, finds nothing pending when its hook flushes.
  if (LineCount(run.pending_lines) == 0) return;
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
  run.console->write_lines(lines);
  ClearLines(lines);
  if (LineCount(run.pending_lines) == 0)
    std::swap(run.pending_lines, lines);  // keeps the room it had
  if (failed) RaiseFile(E_LOG_WRITE, kLogFileName, run.log_file.failure);
}

void ReleaseReportRoom(RunState& run) {
  FlushReport(run);
  LineBatch none;
  std::swap(run.pending_lines, none);  // the room goes with none
}

void EndIfSignalled(RunState& run) {
  if (run.game_writes || !EndingSignalPending(run.signals)) return;
  FlushReport(run);
  ReleaseEndingSignals(run.signals);  // normally the end of the process
}

static void BeforeFileOp(void* context) {
  RunState& run = *static_cast<RunState*>(context);
  FlushReport(run);
  if (!run.record_reads) EndIfSignalled(run);
}

void AttachReport(RunState& run) {
  run.folder.before_op = BeforeFileOp;
  run.folder.context = &run;
}

bool CloseLogFile(RunState& run) { return TextClose(run.log_file); }

std::string Line(std::initializer_list<std::string_view> pieces) {
  size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::string line;
  line.reserve(size);
  for (std::string_view piece : pieces) line += piece;
  return line;
}

std::string NumStr(int16_t value, int16_t width) {
  std::string text = std::to_string(value);
  if (width <= 0) return text;
  size_t w = width > 20 ? 20 : static_cast<size_t>(width);
  if (text.size() <= w) return std::string(w - text.size(), ' ') + text;
  return std::string(w, '+');
}

std::string CutLine(std::string text) {
  if (text.size() > kMaxLine) text.resize(kMaxLine);
  return text;
}
