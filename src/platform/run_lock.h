// The lock that lets only one run at a time work in a match directory. A
// second run on the same directory waits until the first has ended, then goes
// on as if it had been started after it. One implementation file per platform.
#pragma once

#include <string>

struct FileOps;
const FileOps& PlatformFileOps();

struct RunLock {
#ifdef _WIN32
  void* mutex = nullptr;  // a named mutex made from the folder's identity
#else
  int fd = -1;  // the directory itself, held under flock
#endif
  bool held = false;
  int error = 0;  // why the lock could not be taken (LOCK_FAILED), the system's number
  const FileOps* ops = nullptr;  // the table it was taken through, which lets it go
};

// LOCK_NOT_TAKEN: the directory cannot be opened for the lock, and the run
// goes on to fail where it always did. LOCK_FAILED: the directory is there
// but the system would not lock it (no lock daemon, say): the run must end
// before it touches anything.
enum LockResult { LOCK_TAKEN, LOCK_TAKEN_AFTER_WAIT, LOCK_NOT_TAKEN, LOCK_FAILED };

// Takes the lock of `directory` (as the program holds it: ending with the
// separator, or empty for the current directory). Blocks while another run
// holds it, calling on_wait(context) once just before the wait begins.
// LOCK_NOT_TAKEN when the directory cannot be opened for the lock;
// LOCK_FAILED, with lock.error set, when locking it fails otherwise. The
// lock is taken through ops (its take_lock), and let go through the same
// table, which must outlive it. A lock already held by `lock` is released
// first.
LockResult TakeRunLock(RunLock& lock, const std::string& directory, void (*on_wait)(void* context),
                       void* context, const FileOps& ops = PlatformFileOps());

// Why LOCK_FAILED, as the operator reads it.
std::string LockFailureReason(const RunLock& lock);

// The locked folder's handle for the file calls (os_files.h), valid until
// the lock is given up; kNoFolder where the lock holds none (Windows).
int RunLockFolderHandle(const RunLock& lock);

// Gives the lock up; nothing happens when it is not held.
void ReleaseRunLock(RunLock& lock);
// Leaves the lock to the end of the process, which exits right after: on
// POSIX the exit closes the folder's handle and with it the lock (the
// handle is close-on-exec, and Riftlane starts no other process that could
// hold a copy), so no system call is made for it now.
void LeaveRunLockToExit(RunLock& lock);

// The platform's own taking and letting go, under the table (file_ops.cpp).
LockResult OsTakeRunLock(RunLock& lock, const std::string& directory,
                         void (*on_wait)(void* context), void* context);
void OsReleaseRunLock(RunLock& lock);

// Whether another run holds the lock of `directory` now, found without
// waiting (for a viewer: the lock is taken and given up again at once when
// it is free). False when the directory cannot be locked at all.
bool RunLockHeldElsewhere(const std::string& directory);
