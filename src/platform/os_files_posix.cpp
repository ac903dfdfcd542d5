// POSIX file calls. The game's files come from case-blind file systems, so a
// name in the match directory is matched without regard to ASCII case: the
// first matching entry in byte order is used; only when none exists is the
// name used as the program spells it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>
#include <cerrno>
#include <cstring>

#include "platform/os_files.h"

std::string OsResolvePath(const std::string& path) {
  size_t cut = path.find_last_of('/');
  std::string dir = cut == std::string::npos ? "." : path.substr(0, cut + 1);
  std::string prefix = cut == std::string::npos ? "" : path.substr(0, cut + 1);
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  if (name.empty()) return path;
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) return path;
  std::string best;
  while (dirent* entry = readdir(listing)) {
    if (strcasecmp(entry->d_name, name.c_str()) != 0) continue;
    if (best.empty() || std::strcmp(entry->d_name, best.c_str()) < 0) best = entry->d_name;
  }
  closedir(listing);
  return best.empty() ? path : prefix + best;
}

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

std::string OsErrorText(int error) { return std::strerror(error); }

bool OsExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

int OsOpen(const std::string& path, OsOpenMode mode) {
  int flags = 0;
  switch (mode) {
    case OS_READ_WRITE: flags = O_RDWR; break;
    case OS_READ_ONLY: flags = O_RDONLY; break;
    case OS_CREATE_READ_WRITE: flags = O_RDWR | O_CREAT | O_TRUNC; break;
    case OS_APPEND: flags = O_WRONLY | O_APPEND; break;
  }
  int handle;
  do {
    handle = open(path.c_str(), flags | O_CLOEXEC, 0644);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return -1;
  // A folder of that name opens read-only on POSIX; it is no file.
  struct stat info;
  if (fstat(handle, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(handle);
    errno = EISDIR;
    return -1;
  }
  return handle;
}

bool OsSeek(int handle, uint32_t position) {
  return lseek(handle, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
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

bool OsClose(int handle) { return close(handle) == 0; }

bool OsErase(const std::string& path) { return unlink(path.c_str()) == 0; }
