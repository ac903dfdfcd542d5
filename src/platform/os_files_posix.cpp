// POSIX file calls. The file system matches names by their exact bytes; the
// case-blind lookup of the match folder is built on OsListNames
// (match_folder.cpp). Given the run's folder handle, every call reaches the
// file relative to it by name (openat and its kin).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/os_files.h"

namespace {

// Where a call goes: the folder's handle and the name in it, or the path
// as it is (AT_FDCWD) when the run holds no handle.
struct At {
  int folder;
  const char* name;
};

At AtOf(int folder, const std::string& path) {
  if (folder < 0) return {AT_FDCWD, path.c_str()};
  size_t cut = path.find_last_of('/');
  return {folder, cut == std::string::npos ? path.c_str() : path.c_str() + cut + 1};
}

// The size the open's own status call found, for the first size asked of
// that handle: a file is sized right after it is opened, and a second
// status call would tell the same. Forgotten at the next open, at any write
// (through whichever handle), at the handle's close, and once it is taken:
// any later size is asked of the system.
struct OpenedSize {
  int handle = -1;
  uint32_t size = 0;
};
OpenedSize opened_size;

uint32_t SizeOf(const struct stat& info) {
  return info.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(info.st_size);
}

void ForgetSize(int handle) {
  if (opened_size.handle == handle) opened_size.handle = -1;
}

// The folder itself: its handle again, or dir opened ("" the current one).
int OpenFolder(int folder, const std::string& dir) {
  int handle;
  do {
    handle = folder >= 0
                 ? fcntl(folder, F_DUPFD_CLOEXEC, 0)
                 : open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (handle < 0 && errno == EINTR);
  return handle;
}

// The listing's own entries, which name no file.
bool IsFolderItself(const char* name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

#ifdef __linux__
// The entries read straight from the folder's handle, from its start: the
// run's handle is read by nothing else, so its place in the listing may
// move; a folder without one is opened for the listing alone.
bool ListEntries(int folder, const std::string& dir, std::vector<std::string>& names, int& error) {
  int handle = folder;
  if (folder < 0) {
    handle = OpenFolder(kNoFolder, dir);
  } else if (lseek(folder, 0, SEEK_SET) != 0) {
    error = errno;
    return false;
  }
  if (handle < 0) {
    error = errno;
    return false;
  }
  alignas(dirent64) char entries[8192];
  error = 0;
  for (;;) {
    ssize_t got = getdents64(handle, entries, sizeof entries);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = errno;
      break;
    }
    for (ssize_t at = 0; at < got;) {
      const dirent64* entry = reinterpret_cast<const dirent64*>(entries + at);
      if (!IsFolderItself(entry->d_name)) names.push_back(entry->d_name);
      at += entry->d_reclen;
    }
  }
  if (handle != folder) close(handle);
  return error == 0;
}
#else
bool ListEntries(int folder, const std::string& dir, std::vector<std::string>& names, int& error) {
  int handle = OpenFolder(folder, dir);
  DIR* listing = handle >= 0 ? fdopendir(handle) : nullptr;
  if (listing == nullptr) {
    error = errno;
    if (handle >= 0) close(handle);
    return false;
  }
  // A copy of the run's handle shares its place in the listing.
  rewinddir(listing);
  errno = 0;
  while (dirent* entry = readdir(listing)) {
    if (!IsFolderItself(entry->d_name)) names.push_back(entry->d_name);
    errno = 0;
  }
  error = errno;
  closedir(listing);
  return error == 0;
}
#endif

}  // namespace

bool OsMatchesCaseBlind() { return false; }

bool OsListNames(int folder, const std::string& dir, std::vector<std::string>& names, int& error) {
  names.clear();
  return ListEntries(folder, dir, names, error);
}

int OsLastError() { return errno; }

std::string OsErrorText(int error) {
  if (error == kErrorNotRegularFile) return "not a regular file";
  return std::strerror(error);
}

bool OsExists(int folder, const std::string& path) {
  struct stat info;
  At at = AtOf(folder, path);
  return fstatat(at.folder, at.name, &info, AT_SYMLINK_NOFOLLOW) == 0;
}

int OsOpen(int folder, const std::string& path, OsOpenMode mode, OsFileKind kind) {
  int flags = 0;
  switch (mode) {
    case OS_READ_WRITE: flags = O_RDWR; break;
    case OS_READ_ONLY: flags = O_RDONLY; break;
    case OS_CREATE_READ_WRITE: flags = O_RDWR | O_CREAT | O_TRUNC; break;
    case OS_CREATE_NEW: flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW; break;
    case OS_APPEND: flags = O_WRONLY | O_APPEND; break;
  }
  At at = AtOf(folder, path);
  int handle;
  if (mode == OS_CREATE_NEW) {
    // Made by this open where no entry was, never through a link: an empty
    // regular file, with nothing to wait for and nothing to check.
    do {
      handle = openat(at.folder, at.name, flags | O_CLOEXEC, 0644);
    } while (handle < 0 && errno == EINTR);
    if (handle >= 0) opened_size = {handle, 0};
    return handle;
  }
  do {
    // O_NONBLOCK: opening a FIFO without a writer would wait for one.
    handle = openat(at.folder, at.name, flags | O_CLOEXEC | O_NONBLOCK, 0644);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return -1;
  // A folder of that name opens read-only on POSIX; it is no file.
  struct stat info;
  int refusal = 0;
  if (fstat(handle, &info) != 0 || S_ISDIR(info.st_mode)) refusal = EISDIR;
  else if (!S_ISREG(info.st_mode) && !(kind == OS_REGULAR_OR_DEVICE && S_ISCHR(info.st_mode)))
    refusal = kErrorNotRegularFile;
  // Reads and writes of the file itself wait as they always do. The status
  // flags are the ones the open was given (F_SETFL takes only those, such as
  // O_APPEND), so they need not be asked for first.
  if (refusal == 0 && fcntl(handle, F_SETFL, flags) != 0) refusal = errno;
  if (refusal != 0) {
    close(handle);
    errno = refusal;
    return -1;
  }
  opened_size = {handle, SizeOf(info)};
  return handle;
}

bool OsSeek(int handle, uint32_t position) {
  off_t at = lseek(handle, static_cast<off_t>(position), SEEK_SET);
  if (at == static_cast<off_t>(position)) return true;
  if (at >= 0) errno = EIO;  // landed elsewhere without an error of its own
  return false;
}

int64_t OsRead(int handle, uint8_t* buffer, uint32_t count) {
  ssize_t got;
  do {
    got = read(handle, buffer, count);
  } while (got < 0 && errno == EINTR);
  return got;
}

int64_t OsWrite(int handle, const uint8_t* buffer, uint32_t count) {
  opened_size.handle = -1;
  ssize_t put;
  do {
    put = write(handle, buffer, count);
  } while (put < 0 && errno == EINTR);
  return put;
}

bool OsSize(int handle, uint32_t& size) {
  if (opened_size.handle == handle) {
    opened_size.handle = -1;
    size = opened_size.size;
    return true;
  }
  struct stat info;
  if (fstat(handle, &info) != 0) return false;
  size = SizeOf(info);
  return true;
}

bool OsSync(int handle) {
  int done;
  do {
    done = fsync(handle);
  } while (done != 0 && errno == EINTR);
  return done == 0;
}

bool OsSyncFolder(int folder, const std::string& dir) {
  if (folder >= 0) return OsSync(folder);
  int handle = OpenFolder(kNoFolder, dir);
  if (handle < 0) return false;
  bool synced = OsSync(handle);
  int error = errno;
  close(handle);
  errno = error;
  return synced;
}

bool OsClose(int handle) {
  ForgetSize(handle);
  return close(handle) == 0;
}

bool OsErase(int folder, const std::string& path) {
  At at = AtOf(folder, path);
  return unlinkat(at.folder, at.name, 0) == 0;
}

bool OsRename(int folder, const std::string& from, const std::string& to) {
  At source = AtOf(folder, from);
  At target = AtOf(folder, to);
  return renameat(source.folder, source.name, target.folder, target.name) == 0;
}
