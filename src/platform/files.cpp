// Binary and text files on top of the operating system calls of os_files.h.
// Each public operation is one counted operation of the fault seam; when the
// seam refuses it, the operation fails without touching the disk (a refused
// close still releases the handle, so nothing leaks; a refused write may
// pass part of its bytes on, as a disk that fills does).
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_faults.h"
#include "platform/os_files.h"

std::string BaseName(const std::string& path) {
  size_t cut = path.find_last_of("/\\:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string FolderOf(const std::string& path) {
  size_t cut = path.find_last_of("/\\:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// The match folder and its picture of names.

void SetMatchFolder(MatchFolder& folder, const std::string& dir) {
  folder = MatchFolder();
  folder.dir = dir;
}

static bool CaseBlindEqual(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x | 0x20);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y | 0x20);
    if (x != y) return false;
  }
  return true;
}

static void ListFolder(MatchFolder& folder) {
  if (folder.listed) return;
  folder.listed = true;
  int error = 0;
  if (!OsListNames(folder.dir, folder.names, error)) {
    folder.list_error = error != 0 ? error : EIO;
    folder.names.clear();
    return;
  }
  std::sort(folder.names.begin(), folder.names.end());
}

bool ResolveName(MatchFolder& folder, const std::string& name, std::string& path, int& error) {
  path = folder.dir + name;
  if (OsMatchesCaseBlind() || name.empty()) return true;
  ListFolder(folder);
  if (folder.list_error != 0) {
    error = folder.list_error;
    return false;
  }
  // The names are in byte order, so the first match is the one to use.
  for (const std::string& entry : folder.names)
    if (CaseBlindEqual(entry, name)) {
      path = folder.dir + entry;
      break;
    }
  return true;
}

static void NoteCreated(MatchFolder& folder, const std::string& path) {
  if (OsMatchesCaseBlind() || !folder.listed || folder.list_error != 0) return;
  std::string entry = BaseName(path);
  auto at = std::lower_bound(folder.names.begin(), folder.names.end(), entry);
  if (at == folder.names.end() || *at != entry) folder.names.insert(at, entry);
}

static void NoteErased(MatchFolder& folder, const std::string& path) {
  if (OsMatchesCaseBlind() || !folder.listed || folder.list_error != 0) return;
  std::string entry = BaseName(path);
  auto at = std::lower_bound(folder.names.begin(), folder.names.end(), entry);
  if (at != folder.names.end() && *at == entry) folder.names.erase(at);
}

static void BeforeOp(MatchFolder* folder) {
  if (folder != nullptr && folder->before_op != nullptr) folder->before_op(folder->context);
}

// Failures and their reasons.

std::string FailureReason(const FileFailure& failure, uint64_t needed) {
  if (failure.error != 0) return OsErrorText(failure.error);
  std::string text = std::to_string(failure.found) + " bytes, ";
  return text + (needed > 0 ? std::to_string(needed) : std::string("more")) + " needed";
}

static void NoteError(FileFailure& failure, int error) { failure.error = error != 0 ? error : EIO; }

// Errors of the fault seam read as the disk failing.
static void NoteRefused(FileFailure& failure) { failure.error = EIO; }

static void NoteShort(FileFailure& failure, uint64_t found) {
  failure.error = 0;
  failure.found = found;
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

// Moves count bytes or fails; done tells how many reached the file.
static bool WriteAll(int handle, const uint8_t* buffer, uint32_t count, FileFailure& failure,
                     uint32_t* done_out = nullptr) {
  uint32_t done = 0;
  bool ok = true;
  while (done < count) {
    int64_t put = OsWrite(handle, buffer + done, count - done);
    if (put <= 0) {
      NoteError(failure, put < 0 ? OsLastError() : ENOSPC);
      ok = false;
      break;
    }
    done += static_cast<uint32_t>(put);
  }
  if (done_out) *done_out = done;
  return ok;
}

// A write the fault seam refused: the part a filling disk would still take.
static uint32_t RefusedWritePart(uint32_t count) {
  const FileFaultPlan* plan = ActiveFileFaults();
  uint32_t part = plan != nullptr ? plan->short_write_bytes : 0;
  return part < count ? part : count;
}

// Puts the handle at a file offset, skipping the call when it stands there.
static bool PlaceHandle(BinaryFile& file, uint64_t at) {
  if (file.os_position >= 0 && static_cast<uint64_t>(file.os_position) == at) return true;
  if (at > 0xFFFFFFFFu || !OsSeek(file.handle, static_cast<uint32_t>(at))) {
    NoteError(file.failure, at > 0xFFFFFFFFu ? EINVAL : OsLastError());
    file.os_position = -1;
    return false;
  }
  file.os_position = static_cast<int64_t>(at);
  return true;
}

static bool WriteAt(BinaryFile& file, uint64_t at, const uint8_t* data, uint32_t count) {
  if (!PlaceHandle(file, at)) return false;
  bool ok = WriteAll(file.handle, data, count, file.failure);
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
  if (got < 0) {
    NoteError(file.failure, OsLastError());
    file.os_position = -1;
  } else if (got == 0) {
    NoteShort(file.failure, file.position);
  } else {
    file.os_position += got;
  }
  return got;
}

static OpenResult OpenExisting(BinaryFile& file, MatchFolder& folder, const std::string& name,
                               OsOpenMode mode) {
  ReleaseBinary(file);
  file.name = name;
  file.folder = &folder;
  file.failure = FileFailure();
  BeforeOp(&folder);
  std::string real;
  int error = 0;
  bool resolved = ResolveName(folder, name, real, error);
  file.failure.path = real;
  // A refused open of a file that is not there is a missing file, as the
  // system would report it: callers then create it rather than giving up.
  if (!FileOpPermitted(FOP_OPEN, file.name)) {
    NoteRefused(file.failure);
    return resolved && !OsExists(real) ? OPEN_MISSING : OPEN_FAILED;
  }
  if (!resolved) {
    NoteError(file.failure, error);
    return OPEN_FAILED;
  }
  file.handle = OsOpen(real, mode);
  if (file.handle >= 0) {
    file.os_position = 0;
    return OPEN_OK;
  }
  NoteError(file.failure, OsLastError());
  return OsExists(real) ? OPEN_FAILED : OPEN_MISSING;
}

OpenResult BinOpenExisting(BinaryFile& file, MatchFolder& folder, const std::string& name) {
  return OpenExisting(file, folder, name, OS_READ_WRITE);
}

OpenResult BinOpenReadOnly(BinaryFile& file, MatchFolder& folder, const std::string& name) {
  return OpenExisting(file, folder, name, OS_READ_ONLY);
}

bool BinCreate(BinaryFile& file, MatchFolder& folder, const std::string& name) {
  ReleaseBinary(file);
  file.name = name;
  file.folder = &folder;
  file.failure = FileFailure();
  BeforeOp(&folder);
  std::string real;
  int error = 0;
  bool resolved = ResolveName(folder, name, real, error);
  file.failure.path = real;
  if (!FileOpPermitted(FOP_CREATE, file.name)) {
    NoteRefused(file.failure);
    return false;
  }
  if (!resolved) {
    NoteError(file.failure, error);
    return false;
  }
  file.handle = OsOpen(real, OS_CREATE_READ_WRITE);
  if (file.handle < 0) {
    NoteError(file.failure, OsLastError());
    return false;
  }
  file.os_position = 0;
  NoteCreated(folder, real);
  return true;
}

bool FileErase(MatchFolder& folder, const std::string& name, FileFailure* failure) {
  BeforeOp(&folder);
  FileFailure noted;
  std::string real;
  int error = 0;
  bool resolved = ResolveName(folder, name, real, error);
  noted.path = real;
  bool ok = false;
  if (!FileOpPermitted(FOP_ERASE, name)) {
    NoteRefused(noted);
  } else if (!resolved) {
    NoteError(noted, error);
  } else if (!OsErase(real)) {
    NoteError(noted, OsLastError());
  } else {
    NoteErased(folder, real);
    ok = true;
  }
  if (failure) *failure = noted;
  return ok;
}

// The path forms: a folder of the path's own, forgotten afterwards.
template <typename File, typename Operation>
static auto ByPath(File& file, const std::string& path, Operation operation) {
  MatchFolder folder;
  SetMatchFolder(folder, FolderOf(path));
  auto result = operation(file, folder, BaseName(path));
  file.folder = nullptr;
  return result;
}

OpenResult BinOpenExisting(BinaryFile& file, const std::string& path) {
  return ByPath(file, path, [](BinaryFile& f, MatchFolder& d, const std::string& n) {
    return BinOpenExisting(f, d, n);
  });
}

OpenResult BinOpenReadOnly(BinaryFile& file, const std::string& path) {
  return ByPath(file, path, [](BinaryFile& f, MatchFolder& d, const std::string& n) {
    return BinOpenReadOnly(f, d, n);
  });
}

bool BinCreate(BinaryFile& file, const std::string& path) {
  return ByPath(file, path, [](BinaryFile& f, MatchFolder& d, const std::string& n) {
    return BinCreate(f, d, n);
  });
}

bool FileErase(const std::string& path) {
  MatchFolder folder;
  SetMatchFolder(folder, FolderOf(path));
  return FileErase(folder, BaseName(path));
}

// A failed positioning is often not tested by the caller (OpenAt): the next
// read or write then fails instead of moving bytes at the wrong place.
bool BinSeek(BinaryFile& file, uint32_t position) {
  BeforeOp(file.folder);
  file.seek_failed = true;
  if (!FileOpPermitted(FOP_SEEK, file.name)) {
    NoteRefused(file.failure);
    return false;
  }
  if (file.handle < 0 || !FlushBinary(file)) return false;
  if (!PlaceHandle(file, position)) return false;
  file.position = position;
  file.seek_failed = false;
  return true;
}

bool BinRead(BinaryFile& file, uint8_t* buffer, uint32_t count) {
  BeforeOp(file.folder);
  if (!FileOpPermitted(FOP_READ, file.name)) {
    NoteRefused(file.failure);
    return false;
  }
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
  BeforeOp(file.folder);
  if (!FileOpPermitted(FOP_WRITE, file.name)) {
    NoteRefused(file.failure);
    uint32_t part = RefusedWritePart(count);
    if (part > 0 && file.handle >= 0 && !file.seek_failed && FlushBinary(file)) {
      file.buffer_count = 0;
      WriteAt(file, file.position, buffer, part);
      NoteRefused(file.failure);
    }
    return false;
  }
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
  BeforeOp(file.folder);
  if (!FileOpPermitted(FOP_SIZE, file.name)) {
    NoteRefused(file.failure);
    return false;
  }
  if (file.handle < 0 || !FlushBinary(file)) return false;
  if (OsSize(file.handle, size)) return true;
  NoteError(file.failure, OsLastError());
  return false;
}

void BinBeginBatch(BinaryFile& file) { file.batching = true; }

bool BinEndBatch(BinaryFile& file) {
  file.batching = false;
  return file.handle >= 0 && FlushBinary(file);
}

bool BinClose(BinaryFile& file) {
  BeforeOp(file.folder);
  bool permitted = FileOpPermitted(FOP_CLOSE, file.name);
  if (!permitted) NoteRefused(file.failure);
  if (file.handle < 0) return false;
  // Even a refused close passes on what earlier writes left pending: those
  // writes succeeded, and their bytes would be on disk without the buffer.
  bool flushed = FlushBinary(file);
  bool closed = OsClose(file.handle);
  if (!closed) NoteError(file.failure, OsLastError());
  file.handle = -1;
  ReleaseBinary(file);
  return permitted && flushed && closed;
}

// Pending writes still reach the file: without the buffer they would be there.
void BinRelease(BinaryFile& file) { ReleaseBinary(file); }

// Text files.

static void ResetTextState(TextFile& file, MatchFolder* folder, const std::string& name) {
  ReleaseHandle(file.handle);
  file.name = name;
  file.folder = folder;
  file.failure = FileFailure();
  file.filled = file.next = 0;
  file.data_ended = file.text_ended = file.read_failed = false;
}

enum TextOpenKind { TEXT_READ, TEXT_APPEND, TEXT_CREATE };

static bool OpenText(TextFile& file, MatchFolder& folder, const std::string& name,
                     TextOpenKind kind) {
  ResetTextState(file, &folder, name);
  BeforeOp(&folder);
  std::string real;
  int error = 0;
  bool resolved = ResolveName(folder, name, real, error);
  file.failure.path = real;
  FileOpKind op = kind == TEXT_READ     ? FOP_TEXT_OPEN_READ
                  : kind == TEXT_APPEND ? FOP_TEXT_OPEN_APPEND
                                        : FOP_TEXT_CREATE;
  if (!FileOpPermitted(op, file.name)) {
    NoteRefused(file.failure);
    return false;
  }
  if (!resolved) {
    NoteError(file.failure, error);
    return false;
  }
  if (kind == TEXT_APPEND && !OsExists(real)) {
    NoteError(file.failure, ENOENT);
    return false;
  }
  OsOpenMode mode = kind == TEXT_READ     ? OS_READ_ONLY
                    : kind == TEXT_APPEND ? OS_APPEND
                                          : OS_CREATE_READ_WRITE;
  file.handle = OsOpen(real, mode);
  if (file.handle < 0) {
    NoteError(file.failure, OsLastError());
    return false;
  }
  if (kind == TEXT_CREATE) NoteCreated(folder, real);
  return true;
}

bool TextOpenRead(TextFile& file, MatchFolder& folder, const std::string& name) {
  return OpenText(file, folder, name, TEXT_READ);
}

bool TextOpenAppend(TextFile& file, MatchFolder& folder, const std::string& name) {
  return OpenText(file, folder, name, TEXT_APPEND);
}

bool TextCreate(TextFile& file, MatchFolder& folder, const std::string& name) {
  return OpenText(file, folder, name, TEXT_CREATE);
}

static bool OpenTextByPath(TextFile& file, const std::string& path, TextOpenKind kind) {
  return ByPath(file, path, [kind](TextFile& f, MatchFolder& d, const std::string& n) {
    return OpenText(f, d, n, kind);
  });
}

bool TextOpenRead(TextFile& file, const std::string& path) {
  return OpenTextByPath(file, path, TEXT_READ);
}
bool TextOpenAppend(TextFile& file, const std::string& path) {
  return OpenTextByPath(file, path, TEXT_APPEND);
}
bool TextCreate(TextFile& file, const std::string& path) {
  return OpenTextByPath(file, path, TEXT_CREATE);
}

// Makes at least one unread byte available unless the data has ended.
static bool FillBuffer(TextFile& file) {
  if (file.next < file.filled || file.data_ended) return true;
  int64_t got = file.handle >= 0 ? OsRead(file.handle, file.buffer, kTextBufferSize) : -1;
  if (got < 0) {
    NoteError(file.failure, file.handle >= 0 ? OsLastError() : EBADF);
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
  BeforeOp(file.folder);
  if (!FileOpPermitted(FOP_TEXT_READ_LINE, file.name)) {
    NoteRefused(file.failure);
    return false;
  }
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
  size_t written = 0;
  return TextWriteLines(file, std::vector<std::string>{line}, written);
}

bool TextWriteLines(TextFile& file, const std::vector<std::string>& lines, size_t& written) {
  written = 0;
  BeforeOp(file.folder);
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string bytes;
  bytes.reserve(size);
  std::vector<size_t> ends;  // where each line's bytes end
  ends.reserve(lines.size());
  for (const std::string& line : lines) {
    bytes += line;
    bytes += "\r\n";
    ends.push_back(bytes.size());
  }
  bool permitted = FileOpPermitted(FOP_TEXT_WRITE_LINE, file.name);
  if (!permitted) NoteRefused(file.failure);
  if (file.handle < 0) return false;
  uint32_t count = static_cast<uint32_t>(bytes.size());
  if (!permitted) count = RefusedWritePart(count);
  uint32_t done = 0;
  bool ok = WriteAll(file.handle, reinterpret_cast<const uint8_t*>(bytes.data()), count,
                     file.failure, &done);
  while (written < ends.size() && ends[written] <= done) written++;
  if (!permitted) NoteRefused(file.failure);
  return ok && permitted;
}

bool TextClose(TextFile& file) {
  BeforeOp(file.folder);
  bool permitted = FileOpPermitted(FOP_TEXT_CLOSE, file.name);
  if (!permitted) NoteRefused(file.failure);
  if (file.handle < 0) return false;
  bool closed = OsClose(file.handle);
  if (!closed) NoteError(file.failure, OsLastError());
  file.handle = -1;
  return permitted && closed;
}

void TextRelease(TextFile& file) { ReleaseHandle(file.handle); }
