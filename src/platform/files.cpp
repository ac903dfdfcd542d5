// Binary and text files on top of the operating system calls of os_files.h.
// Each public operation is one counted operation of the fault seam; when the
// seam refuses it, the operation fails without touching the disk (a refused
// close still releases the handle, so nothing leaks).
#include "platform/files.h"

#include "platform/file_faults.h"
#include "platform/os_files.h"

std::string BaseName(const std::string& path) {
  size_t cut = path.find_last_of("/\\:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

static void ReleaseHandle(int& handle) {
  if (handle >= 0) OsClose(handle);
  handle = -1;
}

BinaryFile::~BinaryFile() { ReleaseHandle(handle); }
TextFile::~TextFile() { ReleaseHandle(handle); }

// Moves exactly count bytes or fails; a transfer that stops short fails.
static bool ReadAll(int handle, uint8_t* buffer, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    int64_t got = OsRead(handle, buffer + done, count - done);
    if (got <= 0) return false;
    done += static_cast<uint32_t>(got);
  }
  return true;
}

static bool WriteAll(int handle, const uint8_t* buffer, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    int64_t put = OsWrite(handle, buffer + done, count - done);
    if (put <= 0) return false;
    done += static_cast<uint32_t>(put);
  }
  return true;
}

OpenResult BinOpenExisting(BinaryFile& file, const std::string& path) {
  ReleaseHandle(file.handle);
  file.name = BaseName(path);
  if (!FileOpPermitted(FOP_OPEN, file.name)) return OPEN_FAILED;
  std::string real = OsResolvePath(path);
  file.handle = OsOpen(real, OS_READ_WRITE);
  if (file.handle >= 0) return OPEN_OK;
  return OsExists(real) ? OPEN_FAILED : OPEN_MISSING;
}

bool BinCreate(BinaryFile& file, const std::string& path) {
  ReleaseHandle(file.handle);
  file.name = BaseName(path);
  if (!FileOpPermitted(FOP_CREATE, file.name)) return false;
  file.handle = OsOpen(OsResolvePath(path), OS_CREATE_READ_WRITE);
  return file.handle >= 0;
}

bool BinSeek(BinaryFile& file, uint32_t position) {
  if (!FileOpPermitted(FOP_SEEK, file.name)) return false;
  return file.handle >= 0 && OsSeek(file.handle, position);
}

bool BinRead(BinaryFile& file, uint8_t* buffer, uint32_t count) {
  if (!FileOpPermitted(FOP_READ, file.name)) return false;
  return file.handle >= 0 && ReadAll(file.handle, buffer, count);
}

bool BinWrite(BinaryFile& file, const uint8_t* buffer, uint32_t count) {
  if (!FileOpPermitted(FOP_WRITE, file.name)) return false;
  return file.handle >= 0 && WriteAll(file.handle, buffer, count);
}

bool BinSize(BinaryFile& file, uint32_t& size) {
  if (!FileOpPermitted(FOP_SIZE, file.name)) return false;
  return file.handle >= 0 && OsSize(file.handle, size);
}

bool BinClose(BinaryFile& file) {
  bool permitted = FileOpPermitted(FOP_CLOSE, file.name);
  if (file.handle < 0) return false;
  bool closed = OsClose(file.handle);
  file.handle = -1;
  return permitted && closed;
}

bool FileErase(const std::string& path) {
  if (!FileOpPermitted(FOP_ERASE, BaseName(path))) return false;
  return OsErase(OsResolvePath(path));
}

static void ResetTextState(TextFile& file, const std::string& path) {
  ReleaseHandle(file.handle);
  file.name = BaseName(path);
  file.filled = file.next = 0;
  file.data_ended = file.text_ended = file.read_failed = false;
}

bool TextOpenRead(TextFile& file, const std::string& path) {
  ResetTextState(file, path);
  if (!FileOpPermitted(FOP_TEXT_OPEN_READ, file.name)) return false;
  file.handle = OsOpen(OsResolvePath(path), OS_READ_ONLY);
  return file.handle >= 0;
}

bool TextOpenAppend(TextFile& file, const std::string& path) {
  ResetTextState(file, path);
  if (!FileOpPermitted(FOP_TEXT_OPEN_APPEND, file.name)) return false;
  std::string real = OsResolvePath(path);
  if (!OsExists(real)) return false;
  file.handle = OsOpen(real, OS_APPEND);
  return file.handle >= 0;
}

bool TextCreate(TextFile& file, const std::string& path) {
  ResetTextState(file, path);
  if (!FileOpPermitted(FOP_TEXT_CREATE, file.name)) return false;
  file.handle = OsOpen(OsResolvePath(path), OS_CREATE_READ_WRITE);
  return file.handle >= 0;
}

// Makes at least one unread byte available unless the data has ended.
static bool FillBuffer(TextFile& file) {
  if (file.next < file.filled || file.data_ended) return true;
  int64_t got = file.handle >= 0 ? OsRead(file.handle, file.buffer, kTextBufferSize) : -1;
  if (got < 0) {
    file.read_failed = true;
    return false;
  }
  file.filled = static_cast<uint32_t>(got);
  file.next = 0;
  if (got == 0) file.data_ended = true;
  return true;
}

// Looks at the next byte; -1 at the end of the text or on a failed read.
static int PeekByte(TextFile& file) {
  if (file.text_ended || !FillBuffer(file) || file.data_ended) return -1;
  int c = file.buffer[file.next];
  if (c == 26) {
    file.text_ended = true;
    return -1;
  }
  return c;
}

bool TextEnded(TextFile& file) {
  if (file.read_failed) return false;  // the next read reports the failure
  return PeekByte(file) < 0 && !file.read_failed;
}

bool TextReadLine(TextFile& file, std::string& line) {
  line.clear();
  if (!FileOpPermitted(FOP_TEXT_READ_LINE, file.name)) return false;
  if (file.handle < 0 || file.read_failed) return false;
  for (;;) {
    int c = PeekByte(file);
    if (c < 0) return !file.read_failed;
    file.next++;
    if (c == '\n') return true;
    if (c == '\r') {
      if (PeekByte(file) == '\n') file.next++;
      return !file.read_failed;
    }
    if (line.size() < kMaxTextLine) line.push_back(static_cast<char>(c));
  }
}

bool TextWriteLine(TextFile& file, const std::string& line) {
  if (!FileOpPermitted(FOP_TEXT_WRITE_LINE, file.name)) return false;
  if (file.handle < 0) return false;
  std::string bytes = line + "\r\n";
  return WriteAll(file.handle, reinterpret_cast<const uint8_t*>(bytes.data()),
                  static_cast<uint32_t>(bytes.size()));
}

bool TextClose(TextFile& file) {
  bool permitted = FileOpPermitted(FOP_TEXT_CLOSE, file.name);
  if (file.handle < 0) return false;
  bool closed = OsClose(file.handle);
  file.handle = -1;
  return permitted && closed;
}
