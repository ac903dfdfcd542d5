// Local date and time from the Windows clock.
#include <windows.h>

#include "platform/clock.h"

ClockReading PlatformClock() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}
