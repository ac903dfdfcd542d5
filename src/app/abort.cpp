// Abort and its close sequence. A nested Abort raised while closing takes
// over: its ProgramExit passes through the running call, which never resumes.
#include "app/abort.h"

#include "app/command_line.h"
#include "app/error_codes.h"
#include "app/help.h"
#include "app/write_log.h"
#include "data/needs.h"
#include "data/status_file.h"
#include "messages/message_files.h"
#include "platform/console.h"

void EndProgram(int16_t code) { throw ProgramExit{static_cast<uint8_t>(code)}; }

int16_t ReadKeyCode() {
  int c = Console().read_key();
  if (c != 0) return static_cast<int16_t>(c);
  return static_cast<int16_t>(-Console().read_key());
}

// Closes the status file, the message files and the log, whichever is open,
// never again the one whose failed close is being reported.
static void CloseSequence(int16_t code) {
  bool log_failure = code == 14 || code == 16;
  if (status_open && code != 28) {
    status_open = false;
    if (!CloseStatusHandle() && !log_failure) Abort(28);
  }
  bool messages_were_open = messages_open;
  if (messages_open && code != 38) {
    if (!CloseMessHandle() && !log_failure) Abort(38);
  }
  messages_open = false;
  if (messages_were_open && code != 33) {
    if (!CloseMessPntHandle() && !log_failure) Abort(33);
  }
  if (log_open && code != 14) {
    log_open = false;
    if (!CloseLogFile() && code != 16) Abort(14);
  }
}

void Abort(int16_t code) {
  std::string message = ErrorMessage(code);
  if (code == 15 && ParamErrors != 0) {
    if (ParamErrors & PE_HELP) ShowHelp();
    Abort(static_cast<int16_t>(ParamErrors));
  }
  if (code <= 0) EndProgram(code);

  reporting_log_failure = code == 16;
  WriteLog("");
  WriteLog(code >= 100 ? "Error: " + message : message);
  CloseSequence(code);
  WriteLog("*** Program aborted! ***");
  Console().write_line("Press any key to continue ...");
  Console().tone(800, 200);

  KeyWaitGuard key_mode;
  for (int poll = 0; poll < kAbortPolls; poll++)
    if (!Console().key_waiting()) Console().wait_ms(kAbortPollMs);
  if (Console().key_waiting()) ReadKeyCode();
  EndProgram(code);
}
