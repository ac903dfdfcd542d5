// Text files of the match directory, read and written line by line (see
// files.h), the system reached only through the file's table.
#include <cerrno>
#include <cstring>

#include "platform/file_common.h"
#include "platform/files.h"
#include "platform/os_files.h"

TextFile::~TextFile() { ReleaseHandle(OpsOf(*this), handle); }

static void ResetTextState(TextFile& file, MatchFolder& folder, const std::string& name) {
  ReleaseHandle(OpsOf(file), file.handle);
  file.name = name;
  file.folder = &folder;
  file.ops = folder.ops;
  file.failure = FileFailure();
  file.filled = file.next = 0;
  file.data_ended = file.text_ended = file.read_failed = false;
  file.size_known = false;
  file.unread = 0;
}

enum TextOpenKind { TEXT_READ, TEXT_APPEND, TEXT_CREATE };

static bool OpenText(TextFile& file, MatchFolder& folder, const std::string& name,
                     TextOpenKind kind, bool device_ok = false) {
  ResetTextState(file, folder, name);
  const FileOps& ops = *folder.ops;
  NamedOp named = BeginNamedOp(folder, name, file.failure);
  if (!named.resolved) {
    NoteError(file.failure, named.error);
    return false;
  }
  OsOpenMode mode = kind == TEXT_READ     ? OS_READ_ONLY
                    : kind == TEXT_APPEND ? OS_APPEND
                                          : OS_CREATE_READ_WRITE;
  file.handle = ops.open(ops.context, folder.handle, named.path, mode,
                         device_ok ? OS_REGULAR_OR_DEVICE : OS_REGULAR_ONLY);
  if (file.handle < 0) {
    NoteError(file.failure, ops.last_error(ops.context));
    return false;
  }
  if (kind == TEXT_CREATE) NoteCreated(folder, named.path);
  // A file read to the size it had at the open has ended: no further read
  // is made to be told so. The size is the open's own (no extra call).
  uint32_t size = 0;
  if (kind == TEXT_READ && ops.size(ops.context, file.handle, size)) {
    file.unread = size;
    file.size_known = true;
  }
  return true;
}

bool TextOpenRead(TextFile& file, MatchFolder& folder, const std::string& name) {
  return OpenText(file, folder, name, TEXT_READ);
}

bool TextOpenAppend(TextFile& file, MatchFolder& folder, const std::string& name, bool device_ok) {
  return OpenText(file, folder, name, TEXT_APPEND, device_ok);
}

bool TextCreate(TextFile& file, MatchFolder& folder, const std::string& name, bool device_ok) {
  return OpenText(file, folder, name, TEXT_CREATE, device_ok);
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
  if (file.size_known && file.unread == 0) {
    file.filled = file.next = 0;
    file.data_ended = true;
    return true;
  }
  const FileOps& ops = OpsOf(file);
  uint32_t count = kTextBufferSize;
  if (file.size_known && file.unread < count) count = file.unread;
  // Uninitialised: only the bytes a read puts there are ever looked at.
  if (!file.buffer) file.buffer.reset(new uint8_t[kTextBufferSize]);
  int64_t got =
      file.handle >= 0 ? ops.read(ops.context, file.handle, file.buffer.get(), count) : -1;
  if (got < 0) {
    NoteError(file.failure, file.handle >= 0 ? ops.last_error(ops.context) : EBADF);
    file.read_failed = true;
    return false;
  }
  file.filled = static_cast<uint32_t>(got);
  file.next = 0;
  file.unread = file.filled < file.unread ? file.unread - file.filled : 0;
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

// PeekByte, with the usual case (a byte in the buffer, not code 26) inline.
static inline int NextByte(TextFile& file) {
  if (!file.text_ended && file.next < file.filled) {
    int c = file.buffer[file.next];
    if (c != 26) return c;
  }
  return PeekByte(file);
}

bool TextEnded(TextFile& file) {
  if (file.read_failed) return false;  // the next read reports the failure
  return NextByte(file) < 0 && !file.read_failed;
}

// The first line end ('\n' or '\r') or code 26 in buffer[from .. to - 1],
// else to: each byte looked for in turn, up to the first found so far.
static uint32_t LineStop(const uint8_t* buffer, uint32_t from, uint32_t to) {
  for (int stop_byte : {int{'\n'}, int{'\r'}, 26}) {
    const void* found = std::memchr(buffer + from, stop_byte, to - from);
    if (found != nullptr) to = static_cast<uint32_t>(static_cast<const uint8_t*>(found) - buffer);
  }
  return to;
}

bool TextReadLine(TextFile& file, std::string& line) {
  line.clear();
  BeforeOp(file.folder);
  if (file.handle < 0 || file.read_failed) return false;
  for (;;) {
    int c = NextByte(file);
    if (c < 0) return !file.read_failed;
    if (c == '\n' || c == '\r') {
      file.next++;  // a line end
      if (c == '\r' && NextByte(file) == '\n') file.next++;
      return !file.read_failed;
    }
    // The bytes up to the next line end or code 26 in the buffer go in as
    // one piece (the line keeping its first 255 characters only).
    uint32_t stop = LineStop(file.buffer.get(), file.next, file.filled);
    size_t most = static_cast<size_t>(kMaxTextLine);
    size_t room = most > line.size() ? most - line.size() : 0;
    size_t piece = stop - file.next < room ? stop - file.next : room;
    line.append(reinterpret_cast<const char*>(file.buffer.get() + file.next), piece);
    file.next = stop;
  }
}

bool TextSeek(TextFile& file, uint32_t position) {
  BeforeOp(file.folder);
  const FileOps& ops = OpsOf(file);
  file.filled = file.next = 0;
  file.data_ended = file.text_ended = false;
  file.size_known = false;  // read on to the file's end as it is then
  file.read_failed = true;  // until the handle stands at position
  if (file.handle < 0) return false;
  if (!ops.seek(ops.context, file.handle, position)) {
    NoteError(file.failure, ops.last_error(ops.context));
    return false;
  }
  file.read_failed = false;
  return true;
}

bool TextSize(TextFile& file, uint32_t& size) {
  BeforeOp(file.folder);
  const FileOps& ops = OpsOf(file);
  if (file.handle < 0) return false;
  if (!ops.size(ops.context, file.handle, size)) {
    NoteError(file.failure, ops.last_error(ops.context));
    return false;
  }
  return true;
}

bool TextWriteLine(TextFile& file, const std::string& line) {
  size_t written = 0;
  return TextWriteLines(file, LinesOf({line}), written);
}

bool TextWriteLines(TextFile& file, const LineBatch& lines, size_t& written) {
  written = 0;
  BeforeOp(file.folder);
  const FileOps& ops = OpsOf(file);
  if (file.handle < 0) return false;
  // The batch holds the lines with their CR LF: its text is the file's bytes.
  uint32_t count = static_cast<uint32_t>(lines.text.size());
  uint32_t done = 0;
  bool ok = WriteAll(ops, file.handle, reinterpret_cast<const uint8_t*>(lines.text.data()), count,
                     file.failure, &done);
  // The lines whose bytes, line end included, all went out.
  while (written < LineCount(lines) && lines.ends[written] <= done) written++;
  return ok;
}

bool TextClose(TextFile& file) {
  BeforeOp(file.folder);
  const FileOps& ops = OpsOf(file);
  if (file.handle < 0) return false;
  bool closed = ops.close(ops.context, file.handle);
  if (!closed) NoteError(file.failure, ops.last_error(ops.context));
  file.handle = -1;
  return closed;
}
