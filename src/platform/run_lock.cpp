// Taking and letting go of the run's lock through the folder's table
// (file_ops.h), so that a test's layer can fail the taking.
#include "platform/run_lock.h"

#include "platform/file_ops.h"

LockResult TakeRunLock(RunLock& lock, const std::string& directory, void (*on_wait)(void* context),
                       void* context, const FileOps& ops) {
  ReleaseRunLock(lock);
  LockResult result = ops.take_lock(ops.context, lock, directory, on_wait, context);
  if (lock.held) lock.ops = &ops;
  return result;
}

void ReleaseRunLock(RunLock& lock) {
  if (lock.ops == nullptr) return;  // not held
  lock.ops->release_lock(lock.ops->context, lock);
  lock.ops = nullptr;
}
