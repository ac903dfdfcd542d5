// The game files a run changes, in the order the step changes them, with the
// code of each operation on them. The journal names a file by its place in
// this table; the commit, the completion and the clean-up after a failure
// all take their codes from it.
#pragma once

#include <cstdint>

enum GameFile : uint8_t {
  GF_SELECTED_LIST = 1,  // Wormhole.Txt, created anew
  GF_MESSAGE_TEXT,       // Mess.Ext, text behind the counted part
  GF_MESSAGE_INDEX,      // MessPnt.Ext, records behind the counted ones and the count
  GF_STATUS,             // Riftlane.Sta, its 2000 bytes of pairs, or its erase
  GF_SHIPS,              // Ship.Hst, ship records at their own places
  GF_CHECK_RECORD,       // Riftlane.Chk, created anew, or its erase
};
constexpr uint8_t kFirstGameFile = GF_SELECTED_LIST;
constexpr uint8_t kLastGameFile = GF_CHECK_RECORD;

struct GameFileInfo {
  const char* name;
  // The codes of a failed open, create, read (of its state before the
  // step), positioning for a write, write (or sync), close and erase; an
  // erase code of 0 is not tested (a file already gone is gone).
  int16_t open, create, read, seek, write, close, erase;
};

bool IsGameFile(uint8_t file);
const GameFileInfo& GameFileOf(uint8_t file);  // file must be IsGameFile
