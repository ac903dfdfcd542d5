// The run lock on POSIX: flock on the match directory itself. The lock ends
// with the process in any case, so a run that dies leaves no stale lock.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/sysmacros.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/os_files.h"
#include "platform/run_lock.h"

LockResult OsTakeRunLock(RunLock& lock, const std::string& directory,
                         void (*on_wait)(void* context), void* context) {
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

int RunLockFolderHandle(const RunLock& lock) { return lock.held ? lock.fd : kNoFolder; }

#ifdef __linux__
// Looks the directory up in /proc/locks: 1 when a FLOCK is held on its
// inode, 0 when none is, -1 when the table cannot be read. Reading the table
// takes no lock, so a run that starts at this moment never has to wait.
static int FlockListed(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return -1;
  FILE* table = fopen("/proc/locks", "re");
  if (table == nullptr) return -1;
  char line[256];
  int found = 0;
  while (found == 0 && fgets(line, sizeof line, table) != nullptr) {
    if (strstr(line, "->") != nullptr) continue;  // a waiter, not a holder
    char kind[16];
    unsigned major_number, minor_number;
    unsigned long long inode;
    if (sscanf(line, "%*d: %15s %*s %*s %*d %x:%x:%llu", kind, &major_number, &minor_number,
               &inode) != 4)
      continue;
    if (strcmp(kind, "FLOCK") == 0 && inode == static_cast<unsigned long long>(info.st_ino) &&
        major_number == major(info.st_dev) && minor_number == minor(info.st_dev))
      found = 1;
  }
  fclose(table);
  return found;
}
#endif

bool RunLockHeldElsewhere(const std::string& directory) {
  int fd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool held;
#ifdef __linux__
  int listed = FlockListed(fd);
  if (listed >= 0) {
    close(fd);
    return listed == 1;
  }
#endif
  // Elsewhere the lock itself is tried for a moment: a run that asks for it
  // in that moment says it waits, then goes on.
  int done;
  do {
    done = flock(fd, LOCK_EX | LOCK_NB);
  } while (done != 0 && errno == EINTR);
  held = done != 0 && errno == EWOULDBLOCK;
  if (done == 0) flock(fd, LOCK_UN);
  close(fd);
  return held;
}

void OsReleaseRunLock(RunLock& lock) {
  if (lock.fd >= 0) {
    // Unlocked explicitly: a forked child may still hold a copy of the
    // descriptor, and closing ours alone would leave the lock in force.
    flock(lock.fd, LOCK_UN);
    close(lock.fd);
  }
  lock.fd = -1;
  lock.held = false;
}

void LeaveRunLockToExit(RunLock& lock) {
  lock.fd = -1;
  lock.held = false;
  lock.ops = nullptr;  // nothing left for the table to let go
}
