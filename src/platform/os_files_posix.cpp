// POSIX file calls. The file system matches names by their exact bytes; the
// case-blind lookup of the match folder is built on OsListNames
// (match_folder.cpp).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/held_folder_posix.h"
#include "platform/os_files.h"

bool OsMatchesCaseBlind() { return false; }

bool OsListNames(const std::string& dir, std::vector<std::string>& names, int& error) {
  names.clear();
  DIR* listing = opendir(dir.empty() ? "." : dir.c_str());
  if (listing == nullptr) {
    error = errno;
    return false;
  }
  errno = 0;
  while (dirent* entry = readdir(listing)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names.push_back(entry->d_name);
    errno = 0;
  }
  error = errno;
  closedir(listing);
  return error == 0;
}

int OsLastError() { return errno; }

std::string OsErrorText(int error) {
  if (error == kErrorNotRegularFile) return "not a regular file";
  return std::strerror(error);
}

bool OsExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

int OsOpen(const std::string& path, OsOpenMode mode, OsFileKind kind) {
  int flags = 0;
  switch (mode) {
    case OS_READ_WRITE: flags = O_RDWR; break;
    case OS_READ_ONLY: flags = O_RDONLY; break;
    case OS_CREATE_READ_WRITE: flags = O_RDWR | O_CREAT | O_TRUNC; break;
    case OS_APPEND: flags = O_WRONLY | O_APPEND; break;
  }
  int handle;
  do {
    // O_NONBLOCK: opening a FIFO without a writer would wait for one.
    handle = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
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
  ssize_t put;
  do {
    put = write(handle, buffer, count);
  } while (put < 0 && errno == EINTR);
  return put;
}

bool OsSize(int handle, uint32_t& size) {
  struct stat info;
  if (fstat(handle, &info) != 0) return false;
  size = info.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(info.st_size);
  return true;
}

bool OsSync(int handle) {
  int done;
  do {
    done = fsync(handle);
  } while (done != 0 && errno == EINTR);
  return done == 0;
}

namespace {

struct HeldFolder {
  std::string dir;
  int handle = -1;
};
HeldFolder held_folder;

}  // namespace

void OsHoldFolderHandle(const std::string& dir, int handle) {
  held_folder.dir = dir;
  held_folder.handle = handle;
}

void OsLetGoFolderHandle(int handle) {
  if (held_folder.handle == handle) held_folder.handle = -1;
}

bool OsSyncFolder(const std::string& dir) {
  if (held_folder.handle >= 0 && dir == held_folder.dir) return OsSync(held_folder.handle);
  int handle;
  do {
    handle = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return false;
  bool synced = OsSync(handle);
  int error = errno;
  close(handle);
  errno = error;
  return synced;
}

bool OsClose(int handle) { return close(handle) == 0; }

bool OsErase(const std::string& path) { return unlink(path.c_str()) == 0; }

bool OsRename(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0;
}
