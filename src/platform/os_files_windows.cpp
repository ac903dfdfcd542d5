// Windows file calls through the C runtime, always in binary mode. Windows
// matches names without regard to case by itself, so the match folder never
// needs a listing. A folder handle is never held here (kNoFolder): a folder
// that a run holds open cannot be renamed on Windows.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/os_files.h"

bool OsMatchesCaseBlind() { return true; }

bool OsListNames(int, const std::string&, std::vector<std::string>& names, int& error) {
  names.clear();
  error = 0;
  return true;
}

int OsLastError() { return errno; }

std::string OsErrorText(int error) {
  if (error == kErrorNotRegularFile) return "not a regular file";
  return std::strerror(error);
}

bool OsExists(int, const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A file made anew: CREATE_NEW fails on any entry of the name, and a
// reparse point (a link) is opened as itself, never followed.
static int CreateNew(const std::string& path) {
  HANDLE made = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (made == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    errno = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? EEXIST
            : error == ERROR_ACCESS_DENIED                              ? EACCES
            : error == ERROR_PATH_NOT_FOUND                             ? ENOENT
                                                                        : EIO;
    return -1;
  }
  int handle = _open_osfhandle(reinterpret_cast<intptr_t>(made), _O_RDWR | _O_BINARY);
  if (handle < 0) CloseHandle(made);
  return handle;
}

int OsOpen(int, const std::string& path, OsOpenMode mode, OsFileKind kind) {
  int flags = 0;
  switch (mode) {
    case OS_READ_WRITE: flags = _O_RDWR; break;
    case OS_READ_ONLY: flags = _O_RDONLY; break;
    case OS_CREATE_READ_WRITE: flags = _O_RDWR | _O_CREAT | _O_TRUNC; break;
    case OS_CREATE_NEW: break;
    case OS_APPEND: flags = _O_WRONLY | _O_APPEND; break;
  }
  int handle = mode == OS_CREATE_NEW
                   ? CreateNew(path)
                   : _open(path.c_str(), flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  if (handle < 0) return -1;
  // A folder of that name is no file, whatever the runtime let through; a
  // pipe or a device is none either (the log may be the NUL device).
  struct _stati64 info;
  int refusal = 0;
  if (_fstati64(handle, &info) != 0 || (info.st_mode & _S_IFMT) == _S_IFDIR) {
    refusal = EISDIR;
  } else {
    DWORD type = GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(handle)));
    bool device_ok = kind == OS_REGULAR_OR_DEVICE && type == FILE_TYPE_CHAR;
    if (type != FILE_TYPE_DISK && !device_ok) refusal = kErrorNotRegularFile;
  }
  if (refusal != 0) {
    _close(handle);
    errno = refusal;
    return -1;
  }
  return handle;
}

bool OsSeek(int handle, uint32_t position) {
  __int64 at = _lseeki64(handle, static_cast<__int64>(position), SEEK_SET);
  if (at == static_cast<__int64>(position)) return true;
  if (at >= 0) errno = EIO;  // landed elsewhere without an error of its own
  return false;
}

int64_t OsRead(int handle, uint8_t* buffer, uint32_t count) {
  // The runtime moves at most INT_MAX bytes per call; the loop above asks again.
  unsigned int chunk = count > 0x40000000u ? 0x40000000u : count;
  return _read(handle, buffer, chunk);
}

int64_t OsWrite(int handle, const uint8_t* buffer, uint32_t count) {
  unsigned int chunk = count > 0x40000000u ? 0x40000000u : count;
  return _write(handle, buffer, chunk);
}

bool OsSize(int handle, uint32_t& size) {
  __int64 length = _filelengthi64(handle);
  if (length < 0) return false;
  size = length > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(length);
  return true;
}

bool OsSync(int handle) {
  if (FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(handle)))) return true;
  errno = EIO;
  return false;
}

// NTFS keeps its folder entries in its own log: nothing to force.
bool OsSyncFolder(int, const std::string&) { return true; }

bool OsClose(int handle) { return _close(handle) == 0; }

bool OsErase(int, const std::string& path) { return _unlink(path.c_str()) == 0; }

bool OsRename(int, const std::string& from, const std::string& to) {
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return false;
}
