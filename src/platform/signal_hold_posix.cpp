// Holding the ending signals on POSIX: while held, each is caught by a
// handler that only notes the first that came, so that the look for one
// (before every file operation) reads a variable instead of asking the
// system. A signal the run found ignored stays ignored, and one blocked
// before the hold stays blocked (and pending) through it. The release puts
// the earlier actions back and raises the noted signal, which then takes the
// course it would have taken without the hold: normally the end of the
// process by that signal. A hold ended for the exit leaves the handler in
// place, which from then on passes each signal on to its earlier action.
#include <signal.h>

#include <cstring>

#include "platform/ending_signals_posix.h"
#include "platform/signal_hold.h"

namespace {

// What a hold found in force, kept in SignalHold::saved. The mask is not
// part of it: a hold leaves the mask as it is.
struct EarlierState {
  struct sigaction actions[kEndingSignalCount];
};
static_assert(sizeof(EarlierState) <= sizeof(SignalHold::saved), "the earlier state must fit");

// The first ending signal caught while held; 0 for none. Only the handler
// sets it; the release reads and clears it.
volatile sig_atomic_t noted_signal = 0;

// Set once a hold ended for the exit (EndHoldForExit): the handler then puts
// the signal's earlier action back and raises it again, which takes effect
// as the handler returns. The earlier actions are copied here first.
volatile sig_atomic_t hold_ended = 0;
struct sigaction ended_hold_actions[kEndingSignalCount];

// The actions the latest hold found, as the system handed them back while
// it set the handler: a signal found ignored is ignored by the handler too
// in the moment before its ignoring action is put back.
struct sigaction found_actions[kEndingSignalCount];

void NoteSignal(int signal_number) {
  int which = 0;
  while (which + 1 < kEndingSignalCount && kEndingSignals[which] != signal_number) which++;
  if (hold_ended) {
    sigaction(signal_number, &ended_hold_actions[which], nullptr);
    raise(signal_number);
    return;
  }
  if (found_actions[which].sa_handler == SIG_IGN) return;
  if (noted_signal == 0) noted_signal = signal_number;
}

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kEndingSignals) sigaddset(&set, signal_number);
  return set;
}

}  // namespace

void HoldEndingSignals(SignalHold& hold) {
  if (hold.held) return;
  // The mask stays as it is: a signal that comes before its handler is set
  // takes its course as before the hold, one that comes after is noted.
  bool after_ended_hold = hold_ended != 0;
  hold_ended = 0;
  struct sigaction noting {};
  noting.sa_handler = NoteSignal;
  noting.sa_mask = EndingSignals();  // the others wait while one is noted
  noting.sa_flags = SA_RESTART;
  EarlierState earlier;
  for (int i = 0; i < kEndingSignalCount; i++) {
    int signal_number = kEndingSignals[i];
    sigaction(signal_number, &noting, &found_actions[i]);
    // The handler a hold ended for the exit left stands for what it found.
    if (after_ended_hold && found_actions[i].sa_handler == NoteSignal)
      found_actions[i] = ended_hold_actions[i];
    earlier.actions[i] = found_actions[i];
    if (earlier.actions[i].sa_handler == SIG_IGN)
      sigaction(signal_number, &earlier.actions[i], nullptr);
  }
  std::memcpy(hold.saved, &earlier, sizeof earlier);
  hold.held = true;
}

void ReleaseEndingSignals(SignalHold& hold) {
  if (!hold.held) return;
  hold.held = false;
  EarlierState earlier;
  std::memcpy(&earlier, hold.saved, sizeof earlier);
  // Blocked while the actions change back, so that none arrives half-way.
  sigset_t ending = EndingSignals();
  sigset_t mask;
  sigprocmask(SIG_BLOCK, &ending, &mask);
  for (int i = 0; i < kEndingSignalCount; i++)
    sigaction(kEndingSignals[i], &earlier.actions[i], nullptr);
  int noted = noted_signal;
  noted_signal = 0;
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  // Raised under the earlier action: a default one ends the process by it,
  // a handler of the caller's runs (a hold around this one notes it again).
  if (noted != 0) raise(noted);
}

void EndHoldForExit(SignalHold& hold) {
  if (!hold.held) return;
  EarlierState earlier;
  std::memcpy(&earlier, hold.saved, sizeof earlier);
  std::memcpy(ended_hold_actions, earlier.actions, sizeof ended_hold_actions);
  // From here a signal passes on at once; one noted before (the look made
  // again once the handler passes them on) goes the way of the release,
  // the first one noted first.
  if (noted_signal == 0) {
    hold_ended = 1;
    if (noted_signal == 0) {
      hold.held = false;
      return;
    }
    hold_ended = 0;
  }
  ReleaseEndingSignals(hold);
}

bool EndingSignalPending(const SignalHold& hold) { return hold.held && noted_signal != 0; }

void RaiseEndingSignal(int which) {
  if (which >= 1 && which <= kEndingSignalCount) raise(kEndingSignals[which - 1]);
}
