// Holding the ending signals on POSIX: they are blocked, so one that arrives
// stays pending and is delivered, with whatever disposition is then in force,
// when the old mask comes back.
#include <signal.h>

#include <cstring>

#include "platform/signal_hold.h"

static_assert(sizeof(sigset_t) <= sizeof(SignalHold::old_mask), "sigset_t must fit the hold");

namespace {

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGQUIT);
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

void RaiseEndingSignal(int which) {
  const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  if (which >= 1 && which <= 4) raise(signals[which - 1]);
}
