// Binary files of the match directory, through one buffer per file (see
// files.h). The system is reached only through the file's table.
#include <cerrno>
#include <cstring>

#include "platform/file_common.h"
#include "platform/files.h"
#include "platform/os_files.h"

static void ReleaseBinary(BinaryFile& file) {
  ReleaseHandle(OpsOf(file), file.handle);
  file.position = file.buffer_start = 0;
  file.buffer_count = 0;
  file.os_position = -1;
  file.seek_failed = false;
}

BinaryFile::~BinaryFile() { ReleaseBinary(*this); }

// Puts the handle at a file offset, skipping the call when it stands there.
static bool PlaceHandle(BinaryFile& file, uint64_t at) {
  if (file.os_position >= 0 && static_cast<uint64_t>(file.os_position) == at) return true;
  const FileOps& ops = OpsOf(file);
  if (at > 0xFFFFFFFFu || !ops.seek(ops.context, file.handle, static_cast<uint32_t>(at))) {
    NoteError(file.failure, at > 0xFFFFFFFFu ? EINVAL : ops.last_error(ops.context));
    file.os_position = -1;
    return false;
  }
  file.os_position = static_cast<int64_t>(at);
  return true;
}

static bool WriteAt(BinaryFile& file, uint64_t at, const uint8_t* data, uint32_t count) {
  if (!PlaceHandle(file, at)) return false;
  bool ok = WriteAll(OpsOf(file), file.handle, data, count, file.failure);
  file.os_position = ok ? static_cast<int64_t>(at + count) : -1;
  return ok;
}

// One read of the operating system at the program's position, into the
// caller's bytes or, for small requests, into the buffer as read-ahead.
static int64_t ReadFromFile(BinaryFile& file, uint8_t* into, uint32_t count) {
  if (!PlaceHandle(file, file.position)) return -1;
  const FileOps& ops = OpsOf(file);
  int64_t got = ops.read(ops.context, file.handle, into, count);
  if (got < 0) {
    NoteError(file.failure, ops.last_error(ops.context));
    file.os_position = -1;
  } else if (got == 0) {
    // The file ends before the position; a position beyond its end (a seek
    // past a header the file does not have) is not what the file holds.
    uint32_t size = 0;
    bool sized = ops.size(ops.context, file.handle, size) && size < file.position;
    NoteShort(file.failure, sized ? size : file.position);
  } else {
    file.os_position += got;
  }
  return got;
}

// A file object taken up for a new name: its earlier handle released, then
// the start of the operation on the name.
static NamedOp StartBinary(BinaryFile& file, MatchFolder& folder, const std::string& name) {
  ReleaseBinary(file);
  file.name = name;
  file.folder = &folder;
  file.ops = folder.ops;
  file.failure.error = 0;  // the path is the name's, just below
  file.failure.found = 0;
  return BeginNamedOp(folder, name, file.failure);
}

static OpenResult OpenExisting(BinaryFile& file, MatchFolder& folder, const std::string& name,
                               OsOpenMode mode) {
  NamedOp op = StartBinary(file, folder, name);
  const FileOps& ops = *folder.ops;
  if (!op.resolved) {
    NoteError(file.failure, op.error);
    return OPEN_FAILED;
  }
  file.handle = ops.open(ops.context, folder.handle, op.path, mode, OS_REGULAR_ONLY);
  if (file.handle >= 0) {
    file.os_position = 0;
    return OPEN_OK;
  }
  int error = ops.last_error(ops.context);
  NoteError(file.failure, error);
  // Neither the listing nor the system knows the name: it is missing, as a
  // look whether it exists would tell. Otherwise a failed open of a file
  // that is not there is a missing file too: callers then create it rather
  // than giving up.
  if (error == ENOENT && op.unlisted) return OPEN_MISSING;
  return ops.exists(ops.context, folder.handle, op.path) ? OPEN_FAILED : OPEN_MISSING;
}

OpenResult BinOpenExisting(BinaryFile& file, MatchFolder& folder, const std::string& name) {
  return OpenExisting(file, folder, name, OS_READ_WRITE);
}

OpenResult BinOpenReadOnly(BinaryFile& file, MatchFolder& folder, const std::string& name) {
  return OpenExisting(file, folder, name, OS_READ_ONLY);
}

static bool Create(BinaryFile& file, MatchFolder& folder, const std::string& name, bool anew) {
  NamedOp op = StartBinary(file, folder, name);
  const FileOps& ops = *folder.ops;
  if (!op.resolved) {
    NoteError(file.failure, op.error);
    return false;
  }
  // What stands under the name goes first, itself: a link is removed, never
  // followed to the file it leads to. A name the folder's listing does not
  // hold has nothing under it (the exclusive open would fail otherwise).
  if (anew && !op.unlisted && ops.exists(ops.context, folder.handle, op.path)) {
    if (!ops.erase(ops.context, folder.handle, op.path)) {
      NoteError(file.failure, ops.last_error(ops.context));
      return false;
    }
    NoteErased(folder, op.path);
  }
  file.handle = ops.open(ops.context, folder.handle, op.path,
                         anew ? OS_CREATE_NEW : OS_CREATE_READ_WRITE, OS_REGULAR_ONLY);
  if (file.handle < 0) {
    NoteError(file.failure, ops.last_error(ops.context));
    return false;
  }
  file.os_position = 0;
  NoteCreated(folder, op.path);
  return true;
}

bool BinCreate(BinaryFile& file, MatchFolder& folder, const std::string& name) {
  return Create(file, folder, name, false);
}

bool BinCreateNew(BinaryFile& file, MatchFolder& folder, const std::string& name) {
  return Create(file, folder, name, true);
}

bool FileErase(MatchFolder& folder, const std::string& name, FileFailure* failure) {
  FileFailure noted;
  NamedOp op = BeginNamedOp(folder, name, noted);
  const FileOps& ops = *folder.ops;
  bool ok = false;
  if (!op.resolved) {
    NoteError(noted, op.error);
  } else if (!ops.erase(ops.context, folder.handle, op.path)) {
    NoteError(noted, ops.last_error(ops.context));
  } else {
    NoteErased(folder, op.path);
    ok = true;
  }
  if (failure) *failure = noted;
  return ok;
}

bool FileRename(MatchFolder& folder, const std::string& from, const std::string& to,
                FileFailure* failure) {
  FileFailure noted;
  NamedOp source = BeginNamedOp(folder, from, noted);
  std::string target_path;
  int target_error = 0;
  bool target_resolved = ResolveName(folder, to, target_path, target_error);
  const FileOps& ops = *folder.ops;
  bool ok = false;
  if (!source.resolved || !target_resolved) {
    NoteError(noted, source.resolved ? target_error : source.error);
  } else if (!ops.rename(ops.context, folder.handle, source.path, target_path)) {
    NoteError(noted, ops.last_error(ops.context));
  } else {
    NoteErased(folder, source.path);
    NoteCreated(folder, target_path);
    ok = true;
  }
  if (failure) *failure = noted;
  return ok;
}

bool SyncFolderEntries(MatchFolder& folder, FileFailure* failure) {
  FileFailure noted;
  BeforeOp(&folder);
  noted.path = folder.dir.empty() ? std::string(".") : folder.dir;
  const FileOps& ops = *folder.ops;
  bool ok = ops.sync_folder(ops.context, folder.handle, folder.dir);
  if (!ok) NoteError(noted, ops.last_error(ops.context));
  if (failure) *failure = noted;
  return ok;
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
  if (file.handle < 0 || !PlaceHandle(file, position)) return false;
  file.position = position;
  file.seek_failed = false;
  return true;
}

// A read that the bytes read ahead do not hold whole: what they hold of it,
// then the file, in the caller's bytes or through the buffer.
static bool ReadThrough(BinaryFile& file, uint8_t* buffer, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    uint64_t held_end = file.buffer_start + file.buffer_count;
    if (file.position >= file.buffer_start && file.position < held_end) {
      uint32_t offset = static_cast<uint32_t>(file.position - file.buffer_start);
      uint32_t n = file.buffer_count - offset;
      if (n > count - done) n = count - done;
      std::memcpy(buffer + done, file.buffer.get() + offset, n);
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
    // Uninitialised: only the bytes a read puts there are ever looked at.
    if (!file.buffer) file.buffer.reset(new uint8_t[kBinaryBufferSize]);
    int64_t got = ReadFromFile(file, file.buffer.get(), kBinaryBufferSize);
    if (got <= 0) return false;
    file.buffer_start = file.position;
    file.buffer_count = static_cast<uint32_t>(got);
  }
  return true;
}

bool BinRead(BinaryFile& file, uint8_t* buffer, uint32_t count) {
  BeforeOp(file.folder);
  if (file.handle < 0 || file.seek_failed) return false;
  // Most reads are records that lie inside the bytes read ahead.
  if (file.buffer_count > 0 && file.position >= file.buffer_start &&
      file.position + count <= file.buffer_start + file.buffer_count) {
    std::memcpy(buffer, file.buffer.get() + (file.position - file.buffer_start), count);
    file.position += count;
    return true;
  }
  return ReadThrough(file, buffer, count);
}

// Every write reaches the file before BinWrite returns, so its failure is
// reported by that write; bytes read ahead may be about to change, so they
// are dropped.
bool BinWrite(BinaryFile& file, const uint8_t* buffer, uint32_t count) {
  BeforeOp(file.folder);
  if (file.handle < 0 || file.seek_failed) return false;
  file.buffer_count = 0;
  if (!WriteAt(file, file.position, buffer, count)) return false;
  file.position += count;
  return true;
}

bool BinSize(BinaryFile& file, uint32_t& size) {
  BeforeOp(file.folder);
  if (file.handle < 0) return false;
  const FileOps& ops = OpsOf(file);
  if (ops.size(ops.context, file.handle, size)) return true;
  NoteError(file.failure, ops.last_error(ops.context));
  return false;
}

bool BinSync(BinaryFile& file) {
  BeforeOp(file.folder);
  if (file.handle < 0) return false;
  const FileOps& ops = OpsOf(file);
  if (ops.sync(ops.context, file.handle)) return true;
  NoteError(file.failure, ops.last_error(ops.context));
  return false;
}

bool BinClose(BinaryFile& file) {
  BeforeOp(file.folder);
  const FileOps& ops = OpsOf(file);
  if (file.handle < 0) return false;
  bool closed = ops.close(ops.context, file.handle);
  if (!closed) NoteError(file.failure, ops.last_error(ops.context));
  file.handle = -1;
  ReleaseBinary(file);
  return closed;
}

void BinRelease(BinaryFile& file) { ReleaseBinary(file); }
