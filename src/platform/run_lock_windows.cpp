// The run lock on Windows: a named mutex made from the match folder's
// identity, its volume serial number and file index, so that every spelling
// of one folder (another case, a short 8.3 name, another drive letter or a
// network path) meets the same mutex. It lives in the Global\ namespace, so
// that runs of different logons (a service, a remote desktop) meet too;
// where a Global\ object may not be made, the logon's own Local\ one serves.
// A run that dies leaves the mutex abandoned, which the next run takes.
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/os_files.h"
#include "platform/run_lock.h"

namespace {

// The folder's identity as the mutex's name after its namespace; false when
// the folder cannot be opened (not there, not a folder, no access).
bool FolderIdentity(const std::string& directory, std::string& identity) {
  const char* path = directory.empty() ? "." : directory.c_str();
  // FILE_FLAG_BACKUP_SEMANTICS: the only way to open a folder itself.
  HANDLE folder = CreateFileA(path, FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool known = GetFileInformationByHandle(folder, &info) != 0 &&
               (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  CloseHandle(folder);
  if (!known) return false;
  char name[64];
  std::snprintf(name, sizeof name, "riftlane-run-lock-%08lX-%08lX%08lX",
                static_cast<unsigned long>(info.dwVolumeSerialNumber),
                static_cast<unsigned long>(info.nFileIndexHigh),
                static_cast<unsigned long>(info.nFileIndexLow));
  identity = name;
  return true;
}

// The mutex of the folder, made or opened; Local\ when Global\ is refused.
HANDLE FolderMutex(const std::string& identity) {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, ("Global\\" + identity).c_str());
  if (mutex == nullptr && GetLastError() == ERROR_ACCESS_DENIED)
    mutex = CreateMutexA(nullptr, FALSE, ("Local\\" + identity).c_str());
  return mutex;
}

}  // namespace

LockResult OsTakeRunLock(RunLock& lock, const std::string& directory,
                         void (*on_wait)(void* context), void* context) {
  // A folder that cannot be opened is not locked, as on POSIX.
  std::string identity;
  if (!FolderIdentity(directory, identity)) return LOCK_NOT_TAKEN;
  HANDLE mutex = FolderMutex(identity);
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
  std::string identity;
  if (!FolderIdentity(directory, identity)) return false;
  // No mutex of that name: no run holds the match, and none is made here.
  HANDLE mutex = nullptr;
  for (const char* space : {"Global\\", "Local\\"}) {
    if (mutex == nullptr)
      mutex = OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, (space + identity).c_str());
  }
  if (mutex == nullptr) return false;
  DWORD state = WaitForSingleObject(mutex, 0);
  if (state == WAIT_OBJECT_0 || state == WAIT_ABANDONED) ReleaseMutex(mutex);
  CloseHandle(mutex);
  return state == WAIT_TIMEOUT;
}

void OsReleaseRunLock(RunLock& lock) {
  if (lock.mutex != nullptr) {
    if (lock.held) ReleaseMutex(static_cast<HANDLE>(lock.mutex));
    CloseHandle(static_cast<HANDLE>(lock.mutex));
  }
  lock.mutex = nullptr;
  lock.held = false;
}

void LeaveRunLockToExit(RunLock& lock) { ReleaseRunLock(lock); }
