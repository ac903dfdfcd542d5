// Counting and failing file operations on request (see file_faults.h).
#include "platform/file_faults.h"

#include "platform/signal_hold.h"

static FileFaultPlan* installed_plan = nullptr;

void SetFileFaults(FileFaultPlan* plan) { installed_plan = plan; }
FileFaultPlan* ActiveFileFaults() { return installed_plan; }

// With fail_at 3 and fail_also holding 5, operations 3 and 5 are refused while 1, 2 and 4 go
// ahead.
bool FileOpPermitted(FileOpKind kind, const std::string& name) {
  if (installed_plan == nullptr) return true;
  FileFaultPlan& plan = *installed_plan;
  // Counting comes before the comparisons, so the first operation is number 1 and a fail_at of 0
  // refuses nothing. Refused operations use up a number too, which keeps the later numbers in
  // fail_also in step with the run.
  plan.op_count++;
  // Recorded before the verdict, so the list holds refused operations as well.
  if (plan.record) plan.ops.push_back({kind, name});
  // The signal arrives first; the operation itself then goes ahead.
  if (plan.signal_at != 0 && plan.op_count == plan.signal_at) RaiseEndingSignal(plan.signal_which);
  for (uint32_t n : plan.fail_also)
    if (plan.op_count == n) return false;
  return plan.op_count != plan.fail_at;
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
    case FOP_SYNC: return "sync";
    case FOP_SYNC_FOLDER: return "sync folder";
    case FOP_TEXT_SYNC: return "text sync";
  }
  // Reached only by a value outside the enumerators, as each of them has its case above.
  return "?";
}
