// The platform's table of file operations: the calls of os_files.h and the
// platform's lock, which have no state of their own to be handed.
#include "platform/file_ops.h"

namespace {

// These adapters only give the system calls the signatures FileOps asks for. The unnamed first
// parameter is the table's context, which is null here and must not be used.
bool ListNames(void*, int folder, const std::string& dir, std::vector<std::string>& names,
               int& error) {
  return OsListNames(folder, dir, names, error);
}
bool Exists(void*, int folder, const std::string& path) { return OsExists(folder, path); }
int Open(void*, int folder, const std::string& path, OsOpenMode mode, OsFileKind kind) {
  return OsOpen(folder, path, mode, kind);
}
bool Seek(void*, int handle, uint32_t position) { return OsSeek(handle, position); }
int64_t Read(void*, int handle, uint8_t* buffer, uint32_t count) {
  return OsRead(handle, buffer, count);
}
int64_t Write(void*, int handle, const uint8_t* buffer, uint32_t count) {
  return OsWrite(handle, buffer, count);
}
bool Size(void*, int handle, uint32_t& size) { return OsSize(handle, size); }
bool Sync(void*, int handle) { return OsSync(handle); }
bool SyncFolder(void*, int folder, const std::string& dir) { return OsSyncFolder(folder, dir); }
bool Close(void*, int handle) { return OsClose(handle); }
bool Erase(void*, int folder, const std::string& path) { return OsErase(folder, path); }
bool Rename(void*, int folder, const std::string& from, const std::string& to) {
  return OsRename(folder, from, to);
}
// This reports the last failure only, so a caller has to ask before a further call can replace it.
int LastError(void*) { return OsLastError(); }
LockResult TakeLock(void*, RunLock& lock, const std::string& directory, void (*on_wait)(void*),
                    void* wait_context) {
  return OsTakeRunLock(lock, directory, on_wait, wait_context);
}
void ReleaseLock(void*, RunLock& lock) { OsReleaseRunLock(lock); }

// The entries follow the order in which FileOps declares its members, as designated initializers
// require. A function pointer added to FileOps but left out here would be null, and calling it
// through this table would crash.
const FileOps kPlatformFileOps = {
    .context = nullptr,
    .list_names = ListNames,
    .exists = Exists,
    .open = Open,
    .seek = Seek,
    .read = Read,
    .write = Write,
    .size = Size,
    .sync = Sync,
    .sync_folder = SyncFolder,
    .close = Close,
    .erase = Erase,
    .rename = Rename,
    .last_error = LastError,
    .take_lock = TakeLock,
    .release_lock = ReleaseLock,
};

}  // namespace

// The table has static storage, so a layer may keep a pointer to it for the rest of the run.
const FileOps& PlatformFileOps() { return kPlatformFileOps; }

namespace {

// The cast behind LayerOf is unchecked: c has to be the FileLayer that WrapFileOps stored as
// context, and below must already be set.
const FileOps& Below(void* c) { return *LayerOf(c).below; }

// Each pass-on entry hands down the lower table's context, not its own c. With layer A over layer
// B over the platform, A's entry calls B's with B's record, and B's calls the platform's with
// null. Passing c on instead would make B's entry look up A's lower table, which is B again, and
// recurse without end.
bool PassListNames(void* c, int folder, const std::string& dir, std::vector<std::string>& names,
                   int& error) {
  return Below(c).list_names(Below(c).context, folder, dir, names, error);
}
bool PassExists(void* c, int folder, const std::string& path) {
  return Below(c).exists(Below(c).context, folder, path);
}
int PassOpen(void* c, int folder, const std::string& path, OsOpenMode mode, OsFileKind kind) {
  return Below(c).open(Below(c).context, folder, path, mode, kind);
}
bool PassSeek(void* c, int handle, uint32_t position) {
  return Below(c).seek(Below(c).context, handle, position);
}
int64_t PassRead(void* c, int handle, uint8_t* buffer, uint32_t count) {
  return Below(c).read(Below(c).context, handle, buffer, count);
}
int64_t PassWrite(void* c, int handle, const uint8_t* buffer, uint32_t count) {
  return Below(c).write(Below(c).context, handle, buffer, count);
}
bool PassSize(void* c, int handle, uint32_t& size) {
  return Below(c).size(Below(c).context, handle, size);
}
bool PassSync(void* c, int handle) { return Below(c).sync(Below(c).context, handle); }
bool PassSyncFolder(void* c, int folder, const std::string& dir) {
  return Below(c).sync_folder(Below(c).context, folder, dir);
}
bool PassClose(void* c, int handle) { return Below(c).close(Below(c).context, handle); }
bool PassErase(void* c, int folder, const std::string& path) {
  return Below(c).erase(Below(c).context, folder, path);
}
bool PassRename(void* c, int folder, const std::string& from, const std::string& to) {
  return Below(c).rename(Below(c).context, folder, from, to);
}
// A layer that fails a call by itself has to replace this entry too, or the caller reads whatever
// error the lower table last had.
int PassLastError(void* c) { return Below(c).last_error(Below(c).context); }
// Two contexts travel here: the first is swapped for the lower table's, while wait_context belongs
// to on_wait and goes down unchanged.
LockResult PassTakeLock(void* c, RunLock& lock, const std::string& directory,
                        void (*on_wait)(void*), void* wait_context) {
  return Below(c).take_lock(Below(c).context, lock, directory, on_wait, wait_context);
}
void PassReleaseLock(void* c, RunLock& lock) { Below(c).release_lock(Below(c).context, lock); }

}  // namespace

// Only the address of below is kept, so that table must outlive the layer.
void WrapFileOps(FileLayer& layer, const FileOps& below, void* state) {
  layer.below = &below;
  layer.state = state;
  // The whole table is assigned, so a layer's own entries have to be put in after this call, and
  // wrapping again discards them.
  layer.ops = FileOps{
      .context = &layer,
      .list_names = PassListNames,
      .exists = PassExists,
      .open = PassOpen,
      .seek = PassSeek,
      .read = PassRead,
      .write = PassWrite,
      .size = PassSize,
      .sync = PassSync,
      .sync_folder = PassSyncFolder,
      .close = PassClose,
      .erase = PassErase,
      .rename = PassRename,
      .last_error = PassLastError,
      .take_lock = PassTakeLock,
      .release_lock = PassReleaseLock,
  };
}
