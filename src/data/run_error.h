// The fatal errors of Riftlane: one code per file and operation, with their
// messages in one table (error_codes.cpp). A layer below the entry raises a
// RunError; the entry alone reports it, closes what is open and ends the run
// with the code as exit code.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"

enum ErrorCode : int16_t {
  E_UNKNOWN_SWITCH = 1,
  E_SECOND_DIRECTORY = 2,
  E_PARAMETERS = 3,
  E_NOTHING_TO_DO = 4,
  E_SHIP_OPEN = 10,
  E_SHIP_READ = 11,
  E_SHIP_WRITE = 12,
  E_SHIP_CLOSE = 13,
  E_LOG_CLOSE = 14,
  E_LOG_OPEN = 15,
  E_LOG_WRITE = 16,
  E_ORIGINAL_OPEN = 17,
  E_ORIGINAL_READ = 18,
  E_ORIGINAL_CLOSE = 19,
  E_NO_WORMHOLE = 20,
  E_STATUS_SEEK = 24,
  E_STATUS_CREATE = 25,
  E_STATUS_READ = 26,
  E_STATUS_WRITE = 27,
  E_STATUS_CLOSE = 28,
  E_STATUS_OPEN = 29,
  E_INDEX_CREATE = 30,
  E_INDEX_READ = 31,
  E_INDEX_WRITE = 32,
  E_INDEX_CLOSE = 33,
  E_INDEX_OPEN = 34,
  E_TEXT_CREATE = 35,
  E_TEXT_READ = 36,  // in the table, raised by no phase
  E_TEXT_WRITE = 37,
  E_TEXT_CLOSE = 38,
  E_TEXT_OPEN = 39,
  E_SELECTED_CREATE = 40,
  E_SELECTED_READ = 41,
  E_SELECTED_WRITE = 42,
  E_SELECTED_CLOSE = 43,
  E_SELECTED_OPEN = 44,
  E_PLANET_CREATE = 45,  // in the table, raised by no phase
  E_PLANET_READ = 46,
  E_PLANET_WRITE = 47,  // in the table, raised by no phase
  E_PLANET_CLOSE = 48,
  E_PLANET_OPEN = 49,
  E_BASE_CREATE = 50,  // in the table, raised by no phase
  E_BASE_READ = 51,
  E_BASE_WRITE = 52,  // in the table, raised by no phase
  E_BASE_CLOSE = 53,
  E_BASE_OPEN = 54,
  E_TURN_READ = 56,
  E_TURN_CLOSE = 58,
  E_JOURNAL_REPLAY = 60,  // a journal left by a run that was cut off
  E_LOCK = 61,
  E_JOURNAL_WRITE = 62,
  E_JOURNAL_ERASE = 63,
  E_CHECK_RECORD_WRITE = 64,  // Riftlane.Chk, the check's record of the turn
  E_CHECK_RECORD_ERASE = 65,
};

// A fatal error as raised: the code, the file's name as Riftlane spells it
// (for the messages that name it), the path as opened, and what went wrong.
struct RunError {
  int16_t code = 0;
  std::string file;    // e.g. "Player3.TRN"; empty when the code names no file
  std::string path;    // the path as opened; empty when there is none
  std::string reason;  // the system's reason, or the sizes found and needed
};

constexpr size_t kMaxErrorMessage = 84;

// The message of a code as the report shows it. Codes 56 and 58 name the
// turn file given; codes not in the table get a composed "not documented" text.
std::string ErrorMessage(int16_t code, const std::string& file = "");

[[noreturn]] void Raise(const RunError& error);
[[noreturn]] void Raise(int16_t code);
// A failed operation on a file of the match directory: the path and the
// system's reason from the file's last failure; needed, when not 0, is the
// size a read that stopped short wanted the file to have.
[[noreturn]] void RaiseFile(int16_t code, const std::string& name, const FileFailure& failure,
                            uint64_t needed = 0);
