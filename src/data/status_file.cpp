// Loading, creating and rewriting the status file. A status file that exists
// but will not open is never recreated empty: that would lose the states.
#include "data/status_file.h"

#include "app/abort.h"
#include "app/command_line.h"
#include "app/write_log.h"
#include "data/little_endian.h"
#include "data/needs.h"
#include "data/tables.h"

static BinaryFile status_handle;

void ResetStatusFile() { BinRelease(status_handle); }

static void PackPairs(uint8_t* buffer) {
  for (int k = 1; k <= kShips; k++) {
    PutI16(buffer + 4 * (k - 1), ShipTable[k].travel_status);
    PutI16(buffer + 4 * (k - 1) + 2, ShipTable[k].wormhole_link);
  }
}

void LoadStatusFile() {
  if (!ships_loaded) Needs("s");
  uint8_t pairs[kStatusFileSize];
  OpenResult opened;
  if (OpenAt(status_handle, "Riftlane.Sta", 0, &opened)) {
    if (!BinRead(status_handle, pairs, kStatusFileSize)) Abort(26);
    for (int k = 1; k <= kShips; k++) {
      ShipTable[k].travel_status = GetI16(pairs + 4 * (k - 1));
      ShipTable[k].wormhole_link = GetI16(pairs + 4 * (k - 1) + 2);
    }
  } else if (opened == OPEN_FAILED) {
    Abort(29);
  } else {
    WriteLog("Status file not found. Creating it.");
    if (!BinCreate(status_handle, MatchDir + "Riftlane.Sta")) Abort(25);
    PackPairs(pairs);
    if (!BinWrite(status_handle, pairs, kStatusFileSize)) Abort(27);
  }
  status_open = true;
}

void WriteStatusFile() {
  if (!BinSeek(status_handle, 0)) Abort(24);
  uint8_t pairs[kStatusFileSize];
  PackPairs(pairs);
  if (!BinWrite(status_handle, pairs, kStatusFileSize)) Abort(27);
  status_open = false;
  if (!BinClose(status_handle)) Abort(28);
}

bool CloseStatusHandle() { return BinClose(status_handle); }

bool EraseStatusFile() { return FileErase(MatchDir + "Riftlane.Sta"); }
