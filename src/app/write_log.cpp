// The line writer and the log opening.
#include "app/write_log.h"

#include "app/abort.h"
#include "app/command_line.h"
#include "app/help.h"
#include "data/needs.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"

const char* const MonthNames[13] = {"",       "January",  "February", "March",  "April",
                                    "May",    "June",     "July",     "August", "September",
                                    "October", "November", "December"};

static TextFile log_file;
bool reporting_log_failure = false;

void ResetLogState() {
  TextRelease(log_file);
  reporting_log_failure = false;
}

// A width of zero or less gives the bare digits; otherwise the number is right-aligned in at most
// 20 columns. One too long for its width becomes plus signs: 7 in width 3 gives two spaces and 7,
// 1234 gives +++.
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

// The screen comes first, so a line the log refuses has still been shown.
void WriteLog(const std::string& line) {
  Console().write_line(line);
  if (!log_open) return;
  if (!TextWriteLine(log_file, line) && !reporting_log_failure) Abort(16);
}

bool CloseLogFile() { return TextClose(log_file); }

static std::string TodayLine() {
  ClockReading now = ReadClock();
  // A month outside 1 to 12 counts as 1, which keeps the index inside MonthNames.
  int month = now.month >= 1 && now.month <= 12 ? now.month : 1;
  return "Today is " + std::string(MonthNames[month]) + " " + NumStr(now.day, 0) + ", " +
         NumStr(now.year, 0) + ". Time is " + NumStr(now.hour, 0) + ":" + NumStr(now.minute, 0) +
         ":" + NumStr(now.second, 0) + ".";
}

static std::string CallLine() {
  std::string call = "Riftlane";
  // Cutting after each parameter holds the call to 255 characters; the last cut then drops the
  // closing quote when the call is longer than 241.
  for (const std::string& p : ProgramParams) call = CutLine(call + " " + p);
  return CutLine("You called '" + call + "'.");
}

void OpenLog() {
  std::string path = MatchDir + "Riftlane.Log";
  bool opened = !LogEraseFailed && TextOpenAppend(log_file, path);
  if (!opened && !TextCreate(log_file, path)) Abort(15);
  // Set before the opening lines, since WriteLog skips the log while this is false.
  log_open = true;
  WriteLog("");
  WriteLog("This is Riftlane, Version 1.0 (December 1999) by the Riftlane authors.");
  WriteLog(TodayLine());
  WriteLog(CallLine());
  WriteLog("");
  // Tested only now, so that the log already holds the call that went wrong.
  if (ParamErrors & PE_HELP) ShowHelp();
  if (ParamErrors != 0) Abort(static_cast<int16_t>(ParamErrors));
}
