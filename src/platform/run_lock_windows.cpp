// The run lock on Windows: a named mutex whose name is the match directory's
// full path in upper case, so every spelling of one directory meets the same
// mutex. A run that dies leaves the mutex abandoned, which the next run takes.
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/os_files.h"
#include "platform/run_lock.h"

namespace {

constexpr size_t kMaxNameChars = 200;  // object names are limited to MAX_PATH

// The mutex name for a directory's full path: one case, no backslashes (not
// allowed in a name after the namespace), and no trailing separator, so that
// "C:\\Game" and "c:\\game\\" are the same lock. A very long path keeps its
// beginning and gets a hash of the whole in place of the rest.
std::string MutexName(std::string full) {
  while (full.size() > 3 && (full.back() == '\\' || full.back() == '/')) full.pop_back();
  if (!full.empty()) CharUpperBuffA(full.data(), static_cast<DWORD>(full.size()));
  for (char& c : full)
    if (c == '\\') c = '/';
  if (full.size() > kMaxNameChars) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : full) hash = (hash ^ c) * 16777619u;
    char tail[16];
    std::snprintf(tail, sizeof tail, "#%08X", static_cast<unsigned>(hash));
    full = full.substr(0, kMaxNameChars - 9) + tail;
  }
  return "Local\\riftlane-run-lock:" + full;
}

}  // namespace

LockResult TakeRunLock(RunLock& lock, const std::string& directory, void (*on_wait)(void* context),
                       void* context, const FileOps& ops) {
  ReleaseRunLock(lock);
  if (!ops.begin_op(ops.context, FOP_LOCK, "")) {
    lock.error = EIO;
    return LOCK_FAILED;
  }
  const char* path = directory.empty() ? "." : directory.c_str();
  char full[MAX_PATH];
  DWORD length = GetFullPathNameA(path, MAX_PATH, full, nullptr);
  if (length == 0 || length >= MAX_PATH) return LOCK_NOT_TAKEN;
  // The mutex needs no directory; one that is not there is not locked, as on POSIX.
  DWORD attributes = GetFileAttributesA(full);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return LOCK_NOT_TAKEN;

  HANDLE mutex = CreateMutexA(nullptr, FALSE, MutexName(full).c_str());
  if (mutex == nullptr) {
    lock.error = EACCES;
    return LOCK_FAILED;
  }
  LockResult result = LOCK_TAKEN;
  DWORD state = WaitForSingleObject(mutex, 0);
  if (state == WAIT_TIMEOUT) {
    if (on_wait) on_wait(context);
    result = LOCK_TAKEN_AFTER_WAIT;
    state = WaitForSingleObject(mutex, INFINITE);
  }
  // An abandoned mutex belonged to a run that ended without releasing it.
  if (state != WAIT_OBJECT_0 && state != WAIT_ABANDONED) {
    CloseHandle(mutex);
    lock.error = EIO;
    return LOCK_FAILED;
  }
  lock.mutex = mutex;
  lock.held = true;
  return result;
}

std::string LockFailureReason(const RunLock& lock) { return OsErrorText(lock.error); }

// A mutex is no folder: files are reached by their paths.
int RunLockFolderHandle(const RunLock&) { return kNoFolder; }

bool RunLockHeldElsewhere(const std::string& directory) {
  char full[MAX_PATH];
  DWORD length =
      GetFullPathNameA(directory.empty() ? "." : directory.c_str(), MAX_PATH, full, nullptr);
  if (length == 0 || length >= MAX_PATH) return false;
  // No mutex of that name: no run holds the match, and none is made here.
  HANDLE mutex = OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, MutexName(full).c_str());
  if (mutex == nullptr) return false;
  DWORD state = WaitForSingleObject(mutex, 0);
  if (state == WAIT_OBJECT_0 || state == WAIT_ABANDONED) ReleaseMutex(mutex);
  CloseHandle(mutex);
  return state == WAIT_TIMEOUT;
}

void ReleaseRunLock(RunLock& lock) {
  if (lock.mutex != nullptr) {
    if (lock.held) ReleaseMutex(static_cast<HANDLE>(lock.mutex));
    CloseHandle(static_cast<HANDLE>(lock.mutex));
  }
  lock.mutex = nullptr;
  lock.held = false;
}
