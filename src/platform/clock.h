// The local date and time.
#pragma once

struct ClockReading {
  int year, month, day;  // month 1 to 12
  int hour, minute, second;
};

ClockReading PlatformClock();

// The clock in use; nullptr restores the real one.
void SetClock(ClockReading (*read)());
ClockReading ReadClock();
