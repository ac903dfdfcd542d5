// The run sequence. Abort and the help screen end the run by unwinding to
// here as a ProgramExit.
#include "app/run.h"

#include "app/abort.h"
#include "app/command_line.h"
#include "app/write_log.h"
#include "data/needs.h"
#include "data/status_file.h"
#include "data/tables.h"
#include "data/turn_files.h"
#include "data/write_back.h"
#include "messages/message_files.h"
#include "travel/phases.h"
#include "travel/random_draw.h"

void ResetRunState() {
  ResetCommandLine();
  ResetLogState();
  ResetLoadFlags();
  ResetTables();
  ResetStatusFile();
  ResetTurnFiles();
  ResetMessageFiles();
  ResetRandom();
}

int RunRiftlane(const std::vector<std::string>& params) {
  try {
    ParseCommandLine(params);
    if (HasOption('d')) DeleteLog();
    Needs("l");
    if (HasOption('s')) SelectWormholes();
    if (HasOption('b')) CheckTravel();
    if (HasOption('a')) DragShips();
    Shutdown();
    EndProgram(0);
  } catch (const ProgramExit& end) {
    return end.code;
  }
}
