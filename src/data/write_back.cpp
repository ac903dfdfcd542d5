// Shutdown writes back what was loaded for update, in a fixed order: the
// message count, the status pairs, the ships, then closes the log. Each flag
// is cleared after its content is written and before its file is closed, so
// that Abort never closes a file a second time.
#include "data/write_back.h"

#include "app/abort.h"
#include "app/write_log.h"
#include "data/needs.h"
#include "data/status_file.h"
#include "data/tables.h"
#include "messages/message_files.h"

void WriteShips() {
  BinaryFile file;
  if (!OpenAt(file, "Ship.Hst", kShipFileHeader)) Abort(10);
  bool ok = true;
  BinBeginBatch(file);
  for (int k = 1; k <= kShips; k++)
    if (ok) ok = BinWrite(file, ShipTable[k].record, kShipRecordSize);
  if (!BinEndBatch(file)) ok = false;
  if (!ok) Abort(12);
  ships_loaded = false;
  if (!BinClose(file)) Abort(13);
}

void Shutdown() {
  if (messages_open) CloseMessageFiles();
  if (status_open) WriteStatusFile();
  if (ships_loaded) WriteShips();
  if (log_open) {
    log_open = false;
    if (!CloseLogFile()) Abort(14);
  }
}
