// Binary and text files on top of the operating system calls of os_files.h.
// Each public operation is one counted operation of the fault seam; when the
// seam refuses it, the operation fails without touching the disk (a refused
// close still releases the handle, so nothing leaks).
#include "platform/files.h"

#include <cstring>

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

static bool FlushBinary(BinaryFile& file);

// Releases the handle; pending writes still reach the file, as they would
// have without the buffer.
static void ReleaseBinary(BinaryFile& file) {
  if (file.handle >= 0) FlushBinary(file);
  ReleaseHandle(file.handle);
  file.position = file.buffer_start = 0;
  file.buffer_count = 0;
  file.buffer_pending = false;
  file.os_position = -1;
  file.seek_failed = false;
  file.batching = false;
}

BinaryFile::~BinaryFile() { ReleaseBinary(*this); }
TextFile::~TextFile() { ReleaseHandle(handle); }

// Moves exactly count bytes or fails; a transfer that stops short fails.
static bool WriteAll(int handle, const uint8_t* buffer, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    int64_t put = OsWrite(handle, buffer + done, count - done);
    if (put <= 0) return false;
    done += static_cast<uint32_t>(put);
  }
  return true;
}

// Puts the handle at a file offset, skipping the call when it stands there.
static bool PlaceHandle(BinaryFile& file, uint64_t at) {
  if (file.os_position >= 0 && static_cast<uint64_t>(file.os_position) == at) return true;
  if (at > 0xFFFFFFFFu || !OsSeek(file.handle, static_cast<uint32_t>(at))) {
    file.os_position = -1;
    return false;
  }
  file.os_position = static_cast<int64_t>(at);
  return true;
}

static bool WriteAt(BinaryFile& file, uint64_t at, const uint8_t* data, uint32_t count) {
  if (!PlaceHandle(file, at)) return false;
  bool ok = WriteAll(file.handle, data, count);
  file.os_position = ok ? static_cast<int64_t>(at + count) : -1;
  return ok;
}

// Passes pending writes on to the file. The buffer is empty afterwards even
// when the write fails: the failure is reported once, by the caller.
static bool FlushBinary(BinaryFile& file) {
  if (!file.buffer_pending) return true;
  bool ok = WriteAt(file, file.buffer_start, file.buffer, file.buffer_count);
  file.buffer_pending = false;
  file.buffer_count = 0;
  return ok;
}

// One read of the operating system at the program's position, into the
// caller's bytes or, for small requests, into the buffer as read-ahead.
static int64_t ReadFromFile(BinaryFile& file, uint8_t* into, uint32_t count) {
  if (!PlaceHandle(file, file.position)) return -1;
  int64_t got = OsRead(file.handle, into, count);
  if (got < 0) file.os_position = -1;
  else file.os_position += got;
  return got;
}

static OpenResult OpenExisting(BinaryFile& file, const std::string& path, OsOpenMode mode) {
  ReleaseBinary(file);
  file.name = BaseName(path);
  std::string real = OsResolvePath(path);
  // A refused open of a file that is not there is a missing file, as the
  // system would report it: callers then create it rather than giving up.
  if (!FileOpPermitted(FOP_OPEN, file.name)) return OsExists(real) ? OPEN_FAILED : OPEN_MISSING;
  file.handle = OsOpen(real, mode);
  if (file.handle >= 0) {
    file.os_position = 0;
    return OPEN_OK;
  }
  return OsExists(real) ? OPEN_FAILED : OPEN_MISSING;
}

OpenResult BinOpenExisting(BinaryFile& file, const std::string& path) {
  return OpenExisting(file, path, OS_READ_WRITE);
}

OpenResult BinOpenReadOnly(BinaryFile& file, const std::string& path) {
  return OpenExisting(file, path, OS_READ_ONLY);
}

bool BinCreate(BinaryFile& file, const std::string& path) {
  ReleaseBinary(file);
  file.name = BaseName(path);
  if (!FileOpPermitted(FOP_CREATE, file.name)) return false;
  file.handle = OsOpen(OsResolvePath(path), OS_CREATE_READ_WRITE);
  if (file.handle >= 0) file.os_position = 0;
  return file.handle >= 0;
}

// A failed positioning is often not tested by the caller (OpenAt): the next
// read or write then fails instead of moving bytes at the wrong place.
bool BinSeek(BinaryFile& file, uint32_t position) {
  file.seek_failed = true;
  if (!FileOpPermitted(FOP_SEEK, file.name)) return false;
  if (file.handle < 0 || !FlushBinary(file)) return false;
  if (!PlaceHandle(file, position)) return false;
  file.position = position;
  file.seek_failed = false;
  return true;
}

bool BinRead(BinaryFile& file, uint8_t* buffer, uint32_t count) {
  if (!FileOpPermitted(FOP_READ, file.name)) return false;
  if (file.handle < 0 || file.seek_failed || !FlushBinary(file)) return false;
  uint32_t done = 0;
  while (done < count) {
    uint64_t held_end = file.buffer_start + file.buffer_count;
    if (file.position >= file.buffer_start && file.position < held_end) {
      uint32_t offset = static_cast<uint32_t>(file.position - file.buffer_start);
      uint32_t n = file.buffer_count - offset;
      if (n > count - done) n = count - done;
      std::memcpy(buffer + done, file.buffer + offset, n);
      done += n;
      file.position += n;
      continue;
    }
    uint32_t rest = count - done;
    if (rest >= kBinaryBufferSize) {
      int64_t got = ReadFromFile(file, buffer + done, rest);
      if (got <= 0) return false;  // a short read fails
      done += static_cast<uint32_t>(got);
      file.position += static_cast<uint64_t>(got);
      continue;
    }
    file.buffer_count = 0;
    int64_t got = ReadFromFile(file, file.buffer, kBinaryBufferSize);
    if (got <= 0) return false;
    file.buffer_start = file.position;
    file.buffer_count = static_cast<uint32_t>(got);
  }
  return true;
}

bool BinWrite(BinaryFile& file, const uint8_t* buffer, uint32_t count) {
  if (!FileOpPermitted(FOP_WRITE, file.name)) return false;
  if (file.handle < 0 || file.seek_failed) return false;
  if (!file.batching) {
    if (!FlushBinary(file)) return false;
    file.buffer_count = 0;  // read-ahead bytes may be about to change
    if (!WriteAt(file, file.position, buffer, count)) return false;
    file.position += count;
    return true;
  }
  if (!file.buffer_pending) {
    file.buffer_count = 0;  // read-ahead bytes may be about to change
  } else if (file.buffer_start + file.buffer_count != file.position ||
             file.buffer_count + count > kBinaryBufferSize) {
    if (!FlushBinary(file)) return false;
  }
  if (count >= kBinaryBufferSize) {
    if (!WriteAt(file, file.position, buffer, count)) return false;
    file.position += count;
    return true;
  }
  if (!file.buffer_pending) {
    file.buffer_pending = true;
    file.buffer_start = file.position;
    file.buffer_count = 0;
  }
  std::memcpy(file.buffer + file.buffer_count, buffer, count);
  file.buffer_count += count;
  file.position += count;
  return true;
}

bool BinSize(BinaryFile& file, uint32_t& size) {
  if (!FileOpPermitted(FOP_SIZE, file.name)) return false;
  if (file.handle < 0 || !FlushBinary(file)) return false;
  return OsSize(file.handle, size);
}

void BinBeginBatch(BinaryFile& file) { file.batching = true; }

bool BinEndBatch(BinaryFile& file) {
  file.batching = false;
  return file.handle >= 0 && FlushBinary(file);
}

bool BinClose(BinaryFile& file) {
  bool permitted = FileOpPermitted(FOP_CLOSE, file.name);
  if (file.handle < 0) return false;
  // Even a refused close passes on what earlier writes left pending: those
  // writes succeeded, and their bytes would be on disk without the buffer.
  bool flushed = FlushBinary(file);
  bool closed = OsClose(file.handle);
  file.handle = -1;
  ReleaseBinary(file);
  return permitted && flushed && closed;
}

// Pending writes still reach the file: without the buffer they would be there.
void BinRelease(BinaryFile& file) { ReleaseBinary(file); }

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

void TextRelease(TextFile& file) { ReleaseHandle(file.handle); }
