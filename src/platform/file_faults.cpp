// Counting and failing file operations on request (see file_faults.h).
#include "platform/file_faults.h"

#include "platform/signal_hold.h"

FileFaultPlan FileFaults;

void ResetFileFaults() { FileFaults = FileFaultPlan(); }

bool FileOpPermitted(FileOpKind kind, const std::string& name) {
  FileFaults.op_count++;
  if (FileFaults.record) FileFaults.ops.push_back({kind, name});
  // The signal arrives first; the operation itself then goes ahead.
  if (FileFaults.signal_at != 0 && FileFaults.op_count == FileFaults.signal_at)
    RaiseEndingSignal(FileFaults.signal_which);
  for (uint32_t n : FileFaults.fail_also)
    if (FileFaults.op_count == n) return false;
  return FileFaults.op_count != FileFaults.fail_at;
}

const char* FileOpKindName(FileOpKind kind) {
  switch (kind) {
    case FOP_OPEN: return "open";
    case FOP_CREATE: return "create";
    case FOP_SEEK: return "seek";
    case FOP_READ: return "read";
    case FOP_WRITE: return "write";
    case FOP_SIZE: return "size";
    case FOP_CLOSE: return "close";
    case FOP_ERASE: return "erase";
    case FOP_TEXT_OPEN_READ: return "text open read";
    case FOP_TEXT_OPEN_APPEND: return "text open append";
    case FOP_TEXT_CREATE: return "text create";
    case FOP_TEXT_READ_LINE: return "text read line";
    case FOP_TEXT_WRITE_LINE: return "text write line";
    case FOP_TEXT_CLOSE: return "text close";
    case FOP_LOCK: return "lock";
  }
  return "?";
}
