// Counting and failing file operations on request (see fault_plan.h).
#include "support/fault_plan.h"

#include <cerrno>

#include "platform/signal_hold.h"

bool FaultPlanPermits(FileFaultPlan& plan, FileOpKind kind, const std::string& name) {
  plan.op_count++;
  if (plan.record) plan.ops.push_back({kind, name});
  // The signal arrives first; the operation itself then goes ahead.
  if (plan.signal_at != 0 && plan.op_count == plan.signal_at) RaiseEndingSignal(plan.signal_which);
  for (uint32_t n : plan.fail_also)
    if (plan.op_count == n) return false;
  return plan.op_count != plan.fail_at;
}

namespace {

FileFaultPlan& Plan(void* c) { return *static_cast<FileFaultPlan*>(LayerOf(c).state); }
const FileOps& Below(void* c) { return *LayerOf(c).below; }

bool IsWrite(FileOpKind kind) { return kind == FOP_WRITE || kind == FOP_TEXT_WRITE_LINE; }

// The table beneath is asked as well: a refusal by either refuses. A write
// that is to fail goes on to the system's call, which then fails as a disk
// that fills does: short_write_bytes of it reach the file first.
bool BeginOp(void* c, FileOpKind kind, const std::string& name) {
  FileFaultPlan& plan = Plan(c);
  plan.write_refused = false;
  plan.error = 0;
  bool permitted = FaultPlanPermits(plan, kind, name);
  bool below = Below(c).begin_op(Below(c).context, kind, name);
  if (!permitted && IsWrite(kind)) {
    plan.write_refused = true;
    plan.write_part = plan.short_write_bytes;
    return below;
  }
  return below && permitted;
}

int64_t Write(void* c, int handle, const uint8_t* buffer, uint32_t count) {
  FileFaultPlan& plan = Plan(c);
  if (!plan.write_refused) return Below(c).write(Below(c).context, handle, buffer, count);
  uint32_t part = plan.write_part < count ? plan.write_part : count;
  plan.write_part -= part;
  int64_t put = part > 0 ? Below(c).write(Below(c).context, handle, buffer, part) : 0;
  // A short write tells its bytes, and the write of the rest fails; one
  // that passed on all it was given fails itself.
  if (put > 0 && put < count) return put;
  plan.error = EIO;
  return -1;
}

// This layer's own refusal is told once, to the file layer that met it.
int LastError(void* c) {
  FileFaultPlan& plan = Plan(c);
  int error = plan.error;
  plan.error = 0;
  return error != 0 ? error : Below(c).last_error(Below(c).context);
}

}  // namespace

void WrapWithFaults(FileLayer& layer, FileFaultPlan& plan, const FileOps& below) {
  WrapFileOps(layer, below, &plan);
  layer.ops.begin_op = BeginOp;
  layer.ops.write = Write;
  layer.ops.last_error = LastError;
}
