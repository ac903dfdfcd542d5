// The table of error codes and messages. Codes 56 and 58 name the turn file
// being read; codes not in the table get a composed "not documented" text.
#include "data/run_error.h"

#include "data/report.h"

struct ErrorEntry {
  int16_t code;
  const char* message;
};

static const ErrorEntry kErrors[] = {
    {1, "Unknown command switch. Usage: Riftlane [/p] [/c] [/r] [/a] [/m] <Match dir>"},
    {2, "Specify 1 directory only! Usage: Riftlane [/p] [/c] [/r] [/a] [/m] <Match dir>"},
    {3, "Serious parameter errors. Usage: Riftlane [/p] [/c] [/r] [/a] [/m] <Match dir>"},
    {4, "Nothing to do. Call Riftlane /? for help."},
    {10, "Error opening file 'Ship.Hst'."},
    {11, "Error reading file 'Ship.Hst'."},
    {12, "Error writing to file 'Ship.Hst'."},
    {13, "Error closing file 'Ship.Hst'."},
    {14, "Error closing file 'Riftlane.Log'."},
    {15, "Error opening file 'Riftlane.Log'. Call Riftlane /? for help."},
    {16, "Error writing to file 'Riftlane.Log'."},
    {17, "Error opening file 'Wormhole.Ori'."},
    {18, "Error reading file 'Wormhole.Ori'."},
    {19, "Error closing file 'Wormhole.Ori'."},
    {20, "Error: No Wormhole found in wormhole file. Must have at least one Wormhole!"},
    {24, "Error seeking position in 'Riftlane.Sta'."},
    {25, "Error creating file 'Riftlane.Sta'."},
    {26, "Error reading file 'Riftlane.Sta'."},
    {27, "Error writing to file 'Riftlane.Sta'."},
    {28, "Error closing file 'Riftlane.Sta'."},
    {29, "Error opening file 'Riftlane.Sta'."},
    {30, "Error creating file 'MessPnt.Ext'."},
    {31, "Error reading file 'MessPnt.Ext'."},
    {32, "Error writing to file 'MessPnt.Ext'."},
    {33, "Error closing file 'MessPnt.Ext'."},
    {34, "Error opening file 'MessPnt.Ext'."},
    {35, "Error creating file 'Mess.Ext'."},
    {36, "Error reading file 'Mess.Ext'."},
    {37, "Error writing to file 'Mess.Ext'."},
    {38, "Error closing file 'Mess.Ext'."},
    {39, "Error opening file 'Mess.Ext'."},
    {40, "Error creating file 'Wormhole.Txt'."},
    {41, "Error reading file 'Wormhole.Txt'."},
    {42, "Error writing to file 'Wormhole.Txt'."},
    {43, "Error closing file 'Wormhole.Txt'."},
    {44, "Error opening file 'Wormhole.Txt'."},
    {45, "Error creating file 'XYPlan.Dat'."},
    {46, "Error reading file 'XYPlan.Dat'."},
    {47, "Error writing to file 'XYPlan.Dat'."},
    {48, "Error closing file 'XYPlan.Dat'."},
    {49, "Error opening file 'XYPlan.Dat'."},
    {50, "Error creating file 'BData.Hst'."},
    {51, "Error reading file 'BData.Hst'."},
    {52, "Error writing to file 'BData.Hst'."},
    {53, "Error closing file 'BData.Hst'."},
    {54, "Error opening file 'BData.Hst'."},
    {60, "Error completing the run that was cut off ('Riftlane.Jnl')."},
    {61, "Error locking the match directory."},
    {62, "Error writing file 'Riftlane.Jnl'."},
    {63, "Error erasing file 'Riftlane.Jnl'."},
    {99, "Error: Demand to open unavailable file in procedure 'Needs'!"},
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
