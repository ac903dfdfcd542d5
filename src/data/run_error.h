// The fatal errors of Riftlane: one code per file and operation, with their
// messages, in one table (RIFTLANE_ERRORS below). A layer below the entry raises a
// RunError; the entry alone reports it, closes what is open and ends the run
// with the code as exit code.
#pragma once

#include <cstdint>
#include <string>

#include "data/layouts.h"
#include "platform/files.h"

// The error table: each code's name, number, the file it names and its
// message as the report shows it, byte for byte. The codes of the turn files
// name kAnyTurnFile, which the message carries in place of the file given.
// A code missing here has a composed "not documented" message.
constexpr char kAnyTurnFile[] = "PlayerN.TRN";
#define RIFTLANE_USAGE " Usage: Riftlane [/p] [/c] [/r] [/a] [/m] <Match dir>"
#define RIFTLANE_ERRORS(X)                                                                         \
  X(E_UNKNOWN_SWITCH, 1, "", "Unknown command switch." RIFTLANE_USAGE)                             \
  X(E_SECOND_DIRECTORY, 2, "", "Specify 1 directory only!" RIFTLANE_USAGE)                         \
  X(E_PARAMETERS, 3, "", "Serious parameter errors." RIFTLANE_USAGE)                               \
  X(E_NOTHING_TO_DO, 4, "", "Nothing to do. Call Riftlane /? for help.")                           \
  X(E_SHIP_OPEN, 10, kShipFileName, "Error opening file 'Ship.Hst'.")                              \
  X(E_SHIP_READ, 11, kShipFileName, "Error reading file 'Ship.Hst'.")                              \
  X(E_SHIP_WRITE, 12, kShipFileName, "Error writing to file 'Ship.Hst'.")                          \
  X(E_SHIP_CLOSE, 13, kShipFileName, "Error closing file 'Ship.Hst'.")                             \
  X(E_LOG_CLOSE, 14, kLogFileName, "Error closing file 'Riftlane.Log'.")                           \
  X(E_LOG_OPEN, 15, kLogFileName, "Error opening file 'Riftlane.Log'. Call Riftlane /? for help.") \
  X(E_LOG_WRITE, 16, kLogFileName, "Error writing to file 'Riftlane.Log'.")                        \
  X(E_ORIGINAL_OPEN, 17, kOriginalListName, "Error opening file 'Wormhole.Ori'.")                  \
  X(E_ORIGINAL_READ, 18, kOriginalListName, "Error reading file 'Wormhole.Ori'.")                  \
  X(E_ORIGINAL_CLOSE, 19, kOriginalListName, "Error closing file 'Wormhole.Ori'.")                 \
  X(E_NO_WORMHOLE, 20, "",                                                                         \
    "Error: No Wormhole found in wormhole file. Must have at least one Wormhole!")                 \
  X(E_STATUS_SEEK, 24, kStatusFileName, "Error seeking position in 'Riftlane.Sta'.")               \
  X(E_STATUS_CREATE, 25, kStatusFileName, "Error creating file 'Riftlane.Sta'.")                   \
  X(E_STATUS_READ, 26, kStatusFileName, "Error reading file 'Riftlane.Sta'.")                      \
  X(E_STATUS_WRITE, 27, kStatusFileName, "Error writing to file 'Riftlane.Sta'.")                  \
  X(E_STATUS_CLOSE, 28, kStatusFileName, "Error closing file 'Riftlane.Sta'.")                     \
  X(E_STATUS_OPEN, 29, kStatusFileName, "Error opening file 'Riftlane.Sta'.")                      \
  X(E_INDEX_CREATE, 30, kMessageIndexName, "Error creating file 'MessPnt.Ext'.")                   \
  X(E_INDEX_READ, 31, kMessageIndexName, "Error reading file 'MessPnt.Ext'.")                      \
  X(E_INDEX_WRITE, 32, kMessageIndexName, "Error writing to file 'MessPnt.Ext'.")                  \
  X(E_INDEX_CLOSE, 33, kMessageIndexName, "Error closing file 'MessPnt.Ext'.")                     \
  X(E_INDEX_OPEN, 34, kMessageIndexName, "Error opening file 'MessPnt.Ext'.")                      \
  X(E_TEXT_CREATE, 35, kMessageTextName, "Error creating file 'Mess.Ext'.")                        \
  X(E_TEXT_READ, 36, kMessageTextName, "Error reading file 'Mess.Ext'.") /* raised by none */      \
  X(E_TEXT_WRITE, 37, kMessageTextName, "Error writing to file 'Mess.Ext'.")                       \
  X(E_TEXT_CLOSE, 38, kMessageTextName, "Error closing file 'Mess.Ext'.")                          \
  X(E_TEXT_OPEN, 39, kMessageTextName, "Error opening file 'Mess.Ext'.")                           \
  X(E_SELECTED_CREATE, 40, kSelectedListName, "Error creating file 'Wormhole.Txt'.")               \
  X(E_SELECTED_READ, 41, kSelectedListName, "Error reading file 'Wormhole.Txt'.")                  \
  X(E_SELECTED_WRITE, 42, kSelectedListName, "Error writing to file 'Wormhole.Txt'.")              \
  X(E_SELECTED_CLOSE, 43, kSelectedListName, "Error closing file 'Wormhole.Txt'.")                 \
  X(E_SELECTED_OPEN, 44, kSelectedListName, "Error opening file 'Wormhole.Txt'.")                  \
  X(E_PLANET_CREATE, 45, kPlanetFileName, "Error creating file 'XYPlan.Dat'.") /* by none */       \
  X(E_PLANET_READ, 46, kPlanetFileName, "Error reading file 'XYPlan.Dat'.")                        \
  X(E_PLANET_WRITE, 47, kPlanetFileName, "Error writing to file 'XYPlan.Dat'.") /* by none */      \
  X(E_PLANET_CLOSE, 48, kPlanetFileName, "Error closing file 'XYPlan.Dat'.")                       \
  X(E_PLANET_OPEN, 49, kPlanetFileName, "Error opening file 'XYPlan.Dat'.")                        \
  X(E_BASE_CREATE, 50, kBaseFileName, "Error creating file 'BData.Hst'.") /* by none */            \
  X(E_BASE_READ, 51, kBaseFileName, "Error reading file 'BData.Hst'.")                             \
  X(E_BASE_WRITE, 52, kBaseFileName, "Error writing to file 'BData.Hst'.") /* by none */           \
  X(E_BASE_CLOSE, 53, kBaseFileName, "Error closing file 'BData.Hst'.")                            \
  X(E_BASE_OPEN, 54, kBaseFileName, "Error opening file 'BData.Hst'.")                             \
  X(E_TURN_READ, 56, kAnyTurnFile, "Error reading file 'PlayerN.TRN'.")                            \
  X(E_TURN_CLOSE, 58, kAnyTurnFile, "Error closing file 'PlayerN.TRN'.")                           \
  X(E_JOURNAL_REPLAY, 60, kJournalFileName,                                                        \
    "Error completing the run that was cut off ('Riftlane.Jnl').")                                 \
  X(E_LOCK, 61, "", "Error locking the match directory.")                                          \
  X(E_JOURNAL_WRITE, 62, kJournalFileName, "Error writing file 'Riftlane.Jnl'.")                   \
  X(E_JOURNAL_ERASE, 63, kJournalFileName, "Error erasing file 'Riftlane.Jnl'.")                   \
  X(E_CHECK_RECORD_WRITE, 64, kCheckRecordName, "Error writing file 'Riftlane.Chk'.")              \
  X(E_CHECK_RECORD_ERASE, 65, kCheckRecordName, "Error erasing file 'Riftlane.Chk'.")              \
  X(E_NEEDS_UNAVAILABLE, 99, "", "Error: Demand to open unavailable file in procedure 'Needs'!")

#define RIFTLANE_ERROR_CODE(name, code, file, message) name = code,
enum ErrorCode : int16_t { RIFTLANE_ERRORS(RIFTLANE_ERROR_CODE) };
#undef RIFTLANE_ERROR_CODE

struct ErrorEntry {
  ErrorCode code;
  const char* name;     // "E_SHIP_OPEN"
  const char* file;     // the file of the match the code is about; "" for none
  const char* message;  // as shown, with kAnyTurnFile for the turn file given
};

// The entry of a code; nullptr for a code not in the table.
const ErrorEntry* FindError(int16_t code);
// Every entry, in the order of their codes.
const ErrorEntry* ErrorTableBegin();
const ErrorEntry* ErrorTableEnd();

// A fatal error as raised: the code, the file's name as Riftlane spells it
// (for the messages that name it), the path as opened, and what went wrong.
struct RunError {
  int16_t code = 0;
  std::string file;    // e.g. "Player3.TRN"; empty when the code names no file
  std::string path;    // the path as opened; empty when there is none
  std::string reason;  // the system's reason, or the sizes found and needed
};

constexpr size_t kMaxErrorMessage = 84;

// The message of a code as the report shows it, cut to kMaxErrorMessage.
// Codes 56 and 58 name the turn file given; codes not in the table get a
// composed "not documented" text; 0 and -1 (the help screen) none.
std::string ErrorMessage(int16_t code, const std::string& file = "");

[[noreturn]] void Raise(const RunError& error);
[[noreturn]] void Raise(int16_t code);
// A failed operation on a file of the match directory: the path and the
// system's reason from the file's last failure; needed, when not 0, is the
// size a read that stopped short wanted the file to have.
[[noreturn]] void RaiseFile(int16_t code, const std::string& name, const FileFailure& failure,
                            uint64_t needed = 0);
