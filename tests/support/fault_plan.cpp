// Counting and failing file operations on request (see fault_plan.h).
#include "support/fault_plan.h"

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

// The table beneath is asked as well: a refusal by either refuses.
bool BeginOp(void* c, FileOpKind kind, const std::string& name) {
  const FileOps& below = *LayerOf(c).below;
  bool permitted = FaultPlanPermits(Plan(c), kind, name);
  return below.begin_op(below.context, kind, name) && permitted;
}

uint32_t RefusedWritePart(void* c, uint32_t count) {
  uint32_t part = Plan(c).short_write_bytes;
  return part < count ? part : count;
}

}  // namespace

void WrapWithFaults(FileLayer& layer, FileFaultPlan& plan, const FileOps& below) {
  WrapFileOps(layer, below, &plan);
  layer.ops.begin_op = BeginOp;
  layer.ops.refused_write_part = RefusedWritePart;
}
