// Holding the signals that end a run (interrupt, terminate, hang-up, quit)
// while the game's files are written, so that a run is never cut off with
// its files half written. One that arrives meanwhile takes effect on release.
// No OS header here: the file layer's fault seam raises signals through this.
#pragma once

#include <cstdint>

struct SignalHold {
  bool held = false;
  // What was in force before the hold: on POSIX the ending signals'
  // actions (signal_hold_posix.cpp), kept opaque.
  alignas(16) unsigned char saved[1024] = {};
};

// Idempotent: a second hold keeps what the first found in force.
void HoldEndingSignals(SignalHold& hold);
// Restores what was in force before the hold; an ending signal that arrived
// meanwhile now takes effect (normally the process ends by it).
void ReleaseEndingSignals(SignalHold& hold);
// The same for a process that exits as soon as the hold ends: an ending
// signal that arrived meanwhile takes effect as on release, and one that
// comes from now on takes at once the course it had before the hold; what
// was in force is not put back, as the exit ends it anyway (on POSIX no
// system call is made unless a signal came). A hold made after this one
// finds in force what this one found.
void EndHoldForExit(SignalHold& hold);

// Whether an ending signal arrived while held and waits for the release.
// Asked before every file operation, so it makes no system call.
bool EndingSignalPending(const SignalHold& hold);

// Raises an ending signal as if it came from outside: which = 1 interrupt,
// 2 terminate, 3 hang-up, 4 quit; any other value does nothing.
void RaiseEndingSignal(int which);
