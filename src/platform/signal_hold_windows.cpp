// Holding the ending events on Windows: while held, a console control handler
// takes Ctrl-C, Ctrl-Break and the close events and only records them; on
// release the handler goes, and a recorded event ends the process as the
// default handler would have.
#include <windows.h>

#include "platform/signal_hold.h"

namespace {

constexpr UINT kControlCExit = 0xC000013A;  // STATUS_CONTROL_C_EXIT

volatile LONG event_recorded = 0;
HANDLE released = nullptr;  // set on release; a close event waits for it

BOOL WINAPI HoldingHandler(DWORD event) {
  InterlockedExchange(&event_recorded, 1);
  // The system ends the process once the handler of a close, logoff or
  // shutdown event returns; waiting here gives the writes their time.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && released != nullptr)
    WaitForSingleObject(released, INFINITE);
  return TRUE;
}

bool holding = false;

}  // namespace

void HoldEndingSignals(SignalHold& hold) {
  if (hold.held) return;
  if (released == nullptr) released = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (released != nullptr) ResetEvent(released);
  InterlockedExchange(&event_recorded, 0);
  SetConsoleCtrlHandler(HoldingHandler, TRUE);
  holding = true;
  hold.held = true;
}

void ReleaseEndingSignals(SignalHold& hold) {
  if (!hold.held) return;
  hold.held = false;
  holding = false;
  SetConsoleCtrlHandler(HoldingHandler, FALSE);
  if (released != nullptr) SetEvent(released);
  if (InterlockedExchange(&event_recorded, 0) != 0) ExitProcess(kControlCExit);
}

void EndHoldForExit(SignalHold& hold) { ReleaseEndingSignals(hold); }

bool EndingSignalPending(const SignalHold& hold) {
  return hold.held && InterlockedCompareExchange(&event_recorded, 0, 0) != 0;
}

// Takes the same path as an event from the console: recorded while held,
// otherwise the end of the process.
void RaiseEndingSignal(int which) {
  if (which < 1 || which > 4) return;
  if (holding) InterlockedExchange(&event_recorded, 1);
  else ExitProcess(kControlCExit);
}
