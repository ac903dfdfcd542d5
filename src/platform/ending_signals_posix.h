// The signals that end a run from outside, on POSIX: held while game files
// are written (signal_hold_posix.cpp) and caught during the key wait to give
// the terminal its mode back (console_posix.cpp).
#pragma once

#include <signal.h>

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];
