// Holding the ending signals on POSIX: they are blocked, so one that arrives
// stays pending and is delivered, with whatever disposition is then in force,
// when the old mask comes back.
#include <signal.h>

#include <cstring>

#include "platform/ending_signals_posix.h"
#include "platform/signal_hold.h"

static_assert(sizeof(sigset_t) <= sizeof(SignalHold::old_mask), "sigset_t must fit the hold");

namespace {

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kEndingSignals) sigaddset(&set, signal_number);
  return set;
}

}  // namespace

void HoldEndingSignals(SignalHold& hold) {
  if (hold.held) return;
  sigset_t ending = EndingSignals();
  sigset_t old;
  if (sigprocmask(SIG_BLOCK, &ending, &old) != 0) return;
  std::memcpy(hold.old_mask, &old, sizeof old);
  hold.held = true;
}

void ReleaseEndingSignals(SignalHold& hold) {
  if (!hold.held) return;
  hold.held = false;
  sigset_t old;
  std::memcpy(&old, hold.old_mask, sizeof old);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

bool EndingSignalPending(const SignalHold& hold) {
  if (!hold.held) return false;
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  for (int signal_number : kEndingSignals)
    if (sigismember(&pending, signal_number) == 1) return true;
  return false;
}

void RaiseEndingSignal(int which) {
  if (which >= 1 && which <= kEndingSignalCount) raise(kEndingSignals[which - 1]);
}
