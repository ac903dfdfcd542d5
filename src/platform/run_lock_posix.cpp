// The run lock on POSIX: flock on the match directory itself. The lock ends
// with the process in any case, so a run that dies leaves no stale lock.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os_files.h"
#include "platform/run_lock.h"

LockResult TakeRunLock(RunLock& lock, const std::string& directory, void (*on_wait)(void* context),
                       void* context, const FileOps& ops) {
  ReleaseRunLock(lock);
  if (!ops.begin_op(ops.context, FOP_LOCK, "")) {
    lock.error = EIO;
    return LOCK_FAILED;
  }
  const char* path = directory.empty() ? "." : directory.c_str();
  int fd;
  do {
    fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return LOCK_NOT_TAKEN;

  LockResult result = LOCK_TAKEN;
  int done;
  do {
    done = flock(fd, LOCK_EX | LOCK_NB);
  } while (done != 0 && errno == EINTR);
  if (done != 0 && errno == EWOULDBLOCK) {
    if (on_wait) on_wait(context);
    result = LOCK_TAKEN_AFTER_WAIT;
    do {
      done = flock(fd, LOCK_EX);
    } while (done != 0 && errno == EINTR);
  }
  if (done != 0) {
    lock.error = errno;
    close(fd);
    return LOCK_FAILED;
  }
  lock.fd = fd;
  lock.held = true;
  return result;
}

std::string LockFailureReason(const RunLock& lock) { return OsErrorText(lock.error); }

void ReleaseRunLock(RunLock& lock) {
  if (lock.fd >= 0) {
    // Unlocked explicitly: a forked child may still hold a copy of the
    // descriptor, and closing ours alone would leave the lock in force.
    flock(lock.fd, LOCK_UN);
    close(lock.fd);
  }
  lock.fd = -1;
  lock.held = false;
}
