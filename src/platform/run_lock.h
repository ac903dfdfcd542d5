// The lock that lets only one run at a time work in a match directory. A
// second run on the same directory waits until the first has ended, then goes
// on as if it had been started after it. One implementation file per platform.
#pragma once

#include <string>

struct RunLock {
#ifdef _WIN32
  void* mutex = nullptr;  // a named mutex made from the directory's full path
#else
  int fd = -1;  // the directory itself, held under flock
#endif
  bool held = false;
};

enum LockResult { LOCK_TAKEN, LOCK_TAKEN_AFTER_WAIT, LOCK_NOT_TAKEN };

// Takes the lock of `directory` (as the program holds it: ending with the
// separator, or empty for the current directory). Blocks while another run
// holds it, calling on_wait(context) once just before the wait begins.
// LOCK_NOT_TAKEN when the directory cannot be opened for the lock, or the
// fault seam refuses the operation; the run then goes on without the lock.
// A lock already held by `lock` is released first.
LockResult TakeRunLock(RunLock& lock, const std::string& directory, void (*on_wait)(void* context),
                       void* context);

// Gives the lock up; nothing happens when it is not held.
void ReleaseRunLock(RunLock& lock);
