// The line writer and the log opening.
#include "app/report_output.h"

#include "app/abort.h"
#include "app/command_line.h"
#include "app/help.h"
#include "data/report.h"
#include "data/run_error.h"
#include "platform/clock.h"
#include "platform/console.h"

const char* const MonthNames[13] = {"",       "January",  "February", "March",  "April",
                                    "May",    "June",     "July",     "August", "September",
                                    "October", "November", "December"};

static void GatherLine(void* context, const std::string& text) {
  static_cast<RunState*>(context)->pending_lines.push_back(text);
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
  if (failed) RaiseFile(E_LOG_WRITE, "Riftlane.Log", run.log_file.failure);
}

bool CloseLogFile(RunState& run) { return TextClose(run.log_file); }

static std::string TodayLine() {
  ClockReading now = ReadClock();
  int month = now.month >= 1 && now.month <= 12 ? now.month : 1;
  auto n = [](int v) { return NumStr(static_cast<int16_t>(v)); };
  return "Today is " + std::string(MonthNames[month]) + " " + n(now.day) + ", " + n(now.year) +
         ". Time is " + n(now.hour) + ":" + n(now.minute) + ":" + n(now.second) + ".";
}

static std::string CallLine(const RunParams& params) {
  std::string call = "Riftlane";
  for (const std::string& p : params.given) call = CutLine(call + " " + p);
  return CutLine("You called '" + call + "'.");
}

void OpenLog(RunState& run) {
  static const char kLogName[] = "Riftlane.Log";
  bool opened = !run.params.log_erase_failed && TextOpenAppend(run.log_file, run.folder, kLogName);
  if (!opened && !TextCreate(run.log_file, run.folder, kLogName))
    RaiseFile(E_LOG_OPEN, kLogName, run.log_file.failure);
  run.log_open = true;
  WriteLog(run, "");
  WriteLog(run, "This is Riftlane, Version 1.0 (December 1999) by the Riftlane authors.");
  WriteLog(run, TodayLine());
  WriteLog(run, CallLine(run.params));
  WriteLog(run, "");
  if (run.params.param_errors & PE_HELP) ShowHelp(run);
  if (run.params.param_errors != 0) Raise(static_cast<int16_t>(run.params.param_errors));
}
