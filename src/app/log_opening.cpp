// The log opening and its lines.
#include "app/log_opening.h"

#include "app/command_line.h"
#include "app/help.h"
#include "data/report.h"
#include "data/run_error.h"
#include "platform/clock.h"

// Starts a run's log and reports the parameter errors collected earlier, once there is a log to
// hold them. DeleteLog has to run before OpenLog, which reads its log_erase_failed to choose
// between appending and starting anew. Errors leave by Raise or RaiseFile.
static const char* const MonthNames[13] = {"",        "January",  "February", "March",  "April",
                                           "May",     "June",     "July",     "August", "September",
                                           "October", "November", "December"};

static std::string TodayLine() {
  ClockReading now = ReadClock();
  // Month 13 would index past the table's last entry, 12.
  int month = now.month >= 1 && now.month <= 12 ? now.month : 1;
  auto n = [](int v) { return NumStr(static_cast<int16_t>(v)); };
  return "Today is " + std::string(MonthNames[month]) + " " + n(now.day) + ", " + n(now.year) +
         ". Time is " + n(now.hour) + ":" + n(now.minute) + ":" + n(now.second) + ".";
}

void DeleteLog(RunState& run) {
  TextFile log;
  if (!TextOpenRead(log, run.folder, kLogFileName)) return;
  // Neither result ends the run; a log that stays is created afresh by the
  // log opening instead of being appended to.
  TextClose(log);
  if (!FileErase(run.folder, kLogFileName)) run.params.log_erase_failed = true;
}

void OpenLog(RunState& run) {
  bool opened =
      !run.params.log_erase_failed && TextOpenAppend(run.log_file, run.folder, kLogFileName, true);
  if (!opened && !TextCreate(run.log_file, run.folder, kLogFileName, true))
    RaiseFile(E_LOG_OPEN, kLogFileName, run.log_file.failure);
  // Set before the first line, so that CloseSequence closes the log even if that write fails.
  run.log_open = true;
  WriteLog(run, "");
  WriteLog(run, kLogBanner);
  WriteLog(run, TodayLine());
  WriteLog(run, EncodeCallLine(run.params.given));
  WriteLog(run, "");
  // Help goes first and never returns: /? gives 128 + 1 = 129, since '?' is also an unknown
  // letter. Raise then sees only 1 to 4.
  if (run.params.param_errors & PE_HELP) ShowHelp(run);
  if (run.params.param_errors != 0) Raise(static_cast<int16_t>(run.params.param_errors));
}
