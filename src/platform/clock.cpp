// The clock in use: the platform's, unless a test installed its own.
#include "platform/clock.h"

static ClockReading (*clock_override)() = nullptr;

void SetClock(ClockReading (*read)()) { clock_override = read; }

ClockReading ReadClock() { return clock_override ? clock_override() : PlatformClock(); }
