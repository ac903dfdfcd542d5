// The table of error codes and messages. Codes 56 and 58 name the turn file
// being read; codes not in the table get a composed "not documented" text.
#include "data/run_error.h"

#include "data/report.h"

struct ErrorEntry {
  ErrorCode code;
  const char* message;
};

static const ErrorEntry kErrors[] = {
    {E_UNKNOWN_SWITCH,
     "Unknown command switch. Usage: Riftlane [/p] [/c] [/r] [/a] [/m] <Match dir>"},
    {E_SECOND_DIRECTORY,
     "Specify 1 directory only! Usage: Riftlane [/p] [/c] [/r] [/a] [/m] <Match dir>"},
    {E_PARAMETERS,
     "Serious parameter errors. Usage: Riftlane [/p] [/c] [/r] [/a] [/m] <Match dir>"},
    {E_NOTHING_TO_DO, "Nothing to do. Call Riftlane /? for help."},
    {E_SHIP_OPEN, "Error opening file 'Ship.Hst'."},
    {E_SHIP_READ, "Error reading file 'Ship.Hst'."},
    {E_SHIP_WRITE, "Error writing to file 'Ship.Hst'."},
    {E_SHIP_CLOSE, "Error closing file 'Ship.Hst'."},
    {E_LOG_CLOSE, "Error closing file 'Riftlane.Log'."},
    {E_LOG_OPEN, "Error opening file 'Riftlane.Log'. Call Riftlane /? for help."},
    {E_LOG_WRITE, "Error writing to file 'Riftlane.Log'."},
    {E_ORIGINAL_OPEN, "Error opening file 'Wormhole.Ori'."},
    {E_ORIGINAL_READ, "Error reading file 'Wormhole.Ori'."},
    {E_ORIGINAL_CLOSE, "Error closing file 'Wormhole.Ori'."},
    {E_NO_WORMHOLE, "Error: No Wormhole found in wormhole file. Must have at least one Wormhole!"},
    {E_STATUS_SEEK, "Error seeking position in 'Riftlane.Sta'."},
    {E_STATUS_CREATE, "Error creating file 'Riftlane.Sta'."},
    {E_STATUS_READ, "Error reading file 'Riftlane.Sta'."},
    {E_STATUS_WRITE, "Error writing to file 'Riftlane.Sta'."},
    {E_STATUS_CLOSE, "Error closing file 'Riftlane.Sta'."},
    {E_STATUS_OPEN, "Error opening file 'Riftlane.Sta'."},
    {E_INDEX_CREATE, "Error creating file 'MessPnt.Ext'."},
    {E_INDEX_READ, "Error reading file 'MessPnt.Ext'."},
    {E_INDEX_WRITE, "Error writing to file 'MessPnt.Ext'."},
    {E_INDEX_CLOSE, "Error closing file 'MessPnt.Ext'."},
    {E_INDEX_OPEN, "Error opening file 'MessPnt.Ext'."},
    {E_TEXT_CREATE, "Error creating file 'Mess.Ext'."},
    {E_TEXT_READ, "Error reading file 'Mess.Ext'."},
    {E_TEXT_WRITE, "Error writing to file 'Mess.Ext'."},
    {E_TEXT_CLOSE, "Error closing file 'Mess.Ext'."},
    {E_TEXT_OPEN, "Error opening file 'Mess.Ext'."},
    {E_SELECTED_CREATE, "Error creating file 'Wormhole.Txt'."},
    {E_SELECTED_READ, "Error reading file 'Wormhole.Txt'."},
    {E_SELECTED_WRITE, "Error writing to file 'Wormhole.Txt'."},
    {E_SELECTED_CLOSE, "Error closing file 'Wormhole.Txt'."},
    {E_SELECTED_OPEN, "Error opening file 'Wormhole.Txt'."},
    {E_PLANET_CREATE, "Error creating file 'XYPlan.Dat'."},
    {E_PLANET_READ, "Error reading file 'XYPlan.Dat'."},
    {E_PLANET_WRITE, "Error writing to file 'XYPlan.Dat'."},
    {E_PLANET_CLOSE, "Error closing file 'XYPlan.Dat'."},
    {E_PLANET_OPEN, "Error opening file 'XYPlan.Dat'."},
    {E_BASE_CREATE, "Error creating file 'BData.Hst'."},
    {E_BASE_READ, "Error reading file 'BData.Hst'."},
    {E_BASE_WRITE, "Error writing to file 'BData.Hst'."},
    {E_BASE_CLOSE, "Error closing file 'BData.Hst'."},
    {E_BASE_OPEN, "Error opening file 'BData.Hst'."},
    {E_JOURNAL_REPLAY, "Error completing the run that was cut off ('Riftlane.Jnl')."},
    {E_LOCK, "Error locking the match directory."},
    {E_JOURNAL_WRITE, "Error writing file 'Riftlane.Jnl'."},
    {E_JOURNAL_ERASE, "Error erasing file 'Riftlane.Jnl'."},
    {E_CHECK_RECORD_WRITE, "Error writing file 'Riftlane.Chk'."},
    {E_CHECK_RECORD_ERASE, "Error erasing file 'Riftlane.Chk'."},
};

std::string ErrorMessage(int16_t code, const std::string& file) {
  std::string message;
  if (code == 0 || code == -1) {
    message = "";
  } else if (code == E_TURN_READ) {
    message = "Error reading file '" + file + "'.";
  } else if (code == E_TURN_CLOSE) {
    message = "Error closing file '" + file + "'.";
  } else {
    message = "Error " + NumStr(code) + ": This error is not documented.";
    for (const ErrorEntry& entry : kErrors)
      if (entry.code == code) message = entry.message;
  }
  if (message.size() > kMaxErrorMessage) message.resize(kMaxErrorMessage);
  return message;
}

void Raise(const RunError& error) { throw error; }

void Raise(int16_t code) {
  RunError error;
  error.code = code;
  throw error;
}

void RaiseFile(int16_t code, const std::string& name, const FileFailure& failure, uint64_t needed) {
  RunError error;
  error.code = code;
  error.file = name;
  error.path = failure.path;
  error.reason = FailureReason(failure, needed);
  throw error;
}
