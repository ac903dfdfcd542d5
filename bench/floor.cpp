// bench-floor: the least a phase could cost. It reads each input file whole
// and writes each output file with as many bytes as the phase gave it, and
// does nothing else; linked static like Riftlane, so that the two start
// alike. bench-phases runs it beside each phase on the same match.
//
//   bench-floor <folder> [r:NAME]... [w:NAME:BYTES]... [a:NAME:BYTES]...
//               [e:NAME]... [o:BYTES]
//
//   r: read the file whole        w: create or empty it, write BYTES
//   a: append BYTES to the file   e: erase the file
//   o: write BYTES to standard output (the screen)
//   W:, A: as w: and a:, the file then forced to the disk before its close
//   f:. force the folder to the disk
//
// With W:, A: and f: it is the least a phase that keeps its changes through
// a power cut could cost: each changed file forced once, the folder once.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Each file goes through one buffer of this size, as a phase's files go
// through its own.
constexpr size_t kBufferBytes = 64 * 1024;

bool ReadWhole(const std::string& path, char* buffer) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  struct stat info;
  bool ok = fstat(fd, &info) == 0;
  size_t left = ok ? static_cast<size_t>(info.st_size) : 0;
  while (ok && left > 0) {
    ssize_t got = read(fd, buffer, left < kBufferBytes ? left : kBufferBytes);
    ok = got > 0;
    if (ok) left -= static_cast<size_t>(got);
  }
  return close(fd) == 0 && ok;
}

bool WriteBytes(int fd, const char* buffer, size_t bytes) {
  while (bytes > 0) {
    ssize_t put = write(fd, buffer, bytes < kBufferBytes ? bytes : kBufferBytes);
    if (put <= 0) return false;
    bytes -= static_cast<size_t>(put);
  }
  return true;
}

bool WriteFile(const std::string& path, const char* buffer, size_t bytes, bool append, bool sync) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0644);
  if (fd < 0) return false;
  bool ok = WriteBytes(fd, buffer, bytes) && (!sync || fsync(fd) == 0);
  return close(fd) == 0 && ok;
}

bool SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  bool ok = fsync(fd) == 0;
  return close(fd) == 0 && ok;
}

// "NAME:BYTES" split at its last colon.
bool NameAndBytes(const char* text, std::string& name, size_t& bytes) {
  const char* colon = std::strrchr(text, ':');
  if (colon == nullptr) return false;
  name.assign(text, colon);
  bytes = std::strtoul(colon + 1, nullptr, 10);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "Usage: bench-floor <folder> [r:|w:|a:|e:|o:|W:|A:|f:]...\n");
    return 2;
  }
  std::string folder = std::string(argv[1]) + "/";
  char buffer[kBufferBytes] = {};
  for (int i = 2; i < argc; i++) {
    const char* arg = argv[i];
    std::string name;
    size_t bytes = 0;
    bool ok = std::strlen(arg) > 2 && arg[1] == ':';
    if (ok && arg[0] == 'r') ok = ReadWhole(folder + (arg + 2), buffer);
    else if (ok && arg[0] == 'e') ok = unlink((folder + (arg + 2)).c_str()) == 0;
    else if (ok && arg[0] == 'o') ok = WriteBytes(1, buffer, std::strtoul(arg + 2, nullptr, 10));
    else if (ok && arg[0] == 'f') ok = SyncFolder(folder);
    else if (ok && std::strchr("waWA", arg[0]) != nullptr)
      ok = NameAndBytes(arg + 2, name, bytes) &&
           WriteFile(folder + name, buffer, bytes, arg[0] == 'a' || arg[0] == 'A',
                     arg[0] == 'W' || arg[0] == 'A');
    else ok = false;
    if (!ok) {
      std::fprintf(stderr, "bench-floor: %s failed\n", arg);
      return 1;
    }
  }
  return 0;
}
