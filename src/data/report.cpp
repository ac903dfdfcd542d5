// The report's pending lines, their flush to the log and the screen, and
// the numbers of the lines.
#include "data/report.h"

#include <utility>

#include "data/run_error.h"
#include "platform/console.h"
#include "platform/signal_hold.h"

// The lines gather in a room of fixed size: a line that would not fit
// sends the ones before it out first (to the log, then the screen), so a
// phase's thousand lines take 32 KiB instead of a block as large as the
// report. Each stream receives the lines in the order they were gathered,
// and an ending signal still takes effect at the next file operation.
constexpr size_t kReportTextRoom = 32 * 1024;
constexpr size_t kReportLineRoom = 1024;

// Room for a line of bytes (with its end): the room made at the first line,
// or the lines before it sent out. Apart, as most lines find room.
[[gnu::noinline]] void MakeReportRoom(RunState& run, size_t bytes) {
  LineBatch& pending = run.pending_lines;
  if (pending.ends.capacity() == 0) {
    pending.text.reserve(kReportTextRoom);
    pending.ends.reserve(kReportLineRoom);
  }
  if (LineCount(pending) > 0 && (pending.text.size() + bytes > pending.text.capacity() ||
                                 pending.ends.size() == pending.ends.capacity()))
    FlushReport(run);  // the room it had comes back with it
}

static inline LineBatch& RoomFor(RunState& run, size_t bytes) {
  LineBatch& pending = run.pending_lines;
  if (pending.text.size() + bytes > pending.text.capacity() ||
      pending.ends.size() == pending.ends.capacity())
    MakeReportRoom(run, bytes);
  return pending;
}

void WriteLog(RunState& run, std::string_view line) {
  AddLine(RoomFor(run, line.size() + kBatchLineEndSize), line);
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
    run.writing_report = true;
    bool ok = TextWriteLines(run.log_file, lines, written);
    run.writing_report = false;
    if (!ok) {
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
  if (run.writing_report) return;  // the lines' own write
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
