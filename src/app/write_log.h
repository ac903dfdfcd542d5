// Report lines: the one line writer WriteLog (screen, and the log once it is
// open), the log opening with its five opening lines, and NumStr.
#pragma once

#include <cstdint>
#include <string>

constexpr size_t kMaxLine = 255;

extern const char* const MonthNames[13];  // 1 to 12

std::string NumStr(int16_t value, int16_t width);
// Cuts a composed text to the 255 characters of a report line.
std::string CutLine(std::string text);

void WriteLog(const std::string& line);
void OpenLog();       // the step of Needs for the letter l
bool CloseLogFile();  // closes the log handle; the caller clears log_open first

// While Abort reports a failed log write, a second failure is not reported.
extern bool reporting_log_failure;

void ResetLogState();
