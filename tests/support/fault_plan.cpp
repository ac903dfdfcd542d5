// Counting and failing the system's calls on request (see fault_plan.h).
#include "support/fault_plan.h"

#include <cerrno>

#include "platform/signal_hold.h"

const char* FileOpKindName(FileOpKind kind) {
  switch (kind) {
    case FOP_LIST: return "list";
    case FOP_EXISTS: return "exists";
    case FOP_OPEN: return "open";
    case FOP_CREATE: return "create";
    case FOP_SEEK: return "seek";
    case FOP_READ: return "read";
    case FOP_WRITE: return "write";
    case FOP_SIZE: return "size";
    case FOP_SYNC: return "sync";
    case FOP_SYNC_FOLDER: return "sync folder";
    case FOP_CLOSE: return "close";
    case FOP_ERASE: return "erase";
    case FOP_RENAME: return "rename";
    case FOP_LOCK: return "lock";
  }
  return "?";
}

bool FaultPlanPermits(FileFaultPlan& plan, FileOpKind kind, const std::string& name) {
  plan.op_count++;
  if (plan.record) plan.ops.push_back({kind, name});
  if (plan.observe != nullptr) plan.observe(plan.observer, {kind, name}, plan.op_count);
  // The signal arrives first; the call itself then goes ahead.
  if (plan.signal_at != 0 && plan.op_count == plan.signal_at) RaiseEndingSignal(plan.signal_which);
  for (uint32_t n : plan.fail_also)
    if (plan.op_count == n) return false;
  return plan.op_count != plan.fail_at;
}

namespace {

FileFaultPlan& Plan(void* c) { return *static_cast<FileFaultPlan*>(LayerOf(c).state); }
const FileOps& Below(void* c) { return *LayerOf(c).below; }

std::string BaseOf(const std::string& path) {
  size_t cut = path.find_last_of("/\\:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string NameOf(FileFaultPlan& plan, int handle) {
  auto named = plan.names.find(handle);
  return named != plan.names.end() ? named->second : std::string();
}

// Counts the call; false, with the layer's error set, when it is to fail.
bool Passes(void* c, FileOpKind kind, const std::string& name) {
  FileFaultPlan& plan = Plan(c);
  bool passes = FaultPlanPermits(plan, kind, name);
  plan.error = passes ? 0 : EIO;
  return passes;
}

bool ListNames(void* c, int folder, const std::string& dir, std::vector<std::string>& names,
               int& error) {
  if (!Passes(c, FOP_LIST, kFolderOpName)) {
    error = EIO;
    return false;
  }
  return Below(c).list_names(Below(c).context, folder, dir, names, error);
}

bool Exists(void* c, int folder, const std::string& path) {
  // A look that fails finds nothing, as the system's own does.
  return Passes(c, FOP_EXISTS, BaseOf(path)) && Below(c).exists(Below(c).context, folder, path);
}

int Open(void* c, int folder, const std::string& path, OsOpenMode mode, OsFileKind kind) {
  FileFaultPlan& plan = Plan(c);
  bool creates = mode == OS_CREATE_NEW || mode == OS_CREATE_READ_WRITE;
  std::string name = BaseOf(path);
  if (!Passes(c, creates ? FOP_CREATE : FOP_OPEN, name)) return -1;
  // Whether the create makes a new entry, looked at beneath: no call of the run.
  bool new_entry = creates && !Below(c).exists(Below(c).context, folder, path);
  int handle = Below(c).open(Below(c).context, folder, path, mode, kind);
  if (handle < 0) return handle;
  plan.names[handle] = name;
  if (new_entry) plan.entry_changed = name;
  return handle;
}

bool Seek(void* c, int handle, uint32_t position) {
  return Passes(c, FOP_SEEK, NameOf(Plan(c), handle)) &&
         Below(c).seek(Below(c).context, handle, position);
}

int64_t Read(void* c, int handle, uint8_t* buffer, uint32_t count) {
  if (!Passes(c, FOP_READ, NameOf(Plan(c), handle))) return -1;
  return Below(c).read(Below(c).context, handle, buffer, count);
}

// A failing write passes short_write_bytes on first, over as many calls as
// the file layer makes for them; the call that has none left to pass fails.
int64_t Write(void* c, int handle, const uint8_t* buffer, uint32_t count) {
  FileFaultPlan& plan = Plan(c);
  bool passes = Passes(c, FOP_WRITE, NameOf(plan, handle));
  if (!passes && plan.short_handle != handle) {
    plan.short_handle = handle;
    plan.short_left = plan.short_write_bytes;
  }
  if (plan.short_handle != handle) return Below(c).write(Below(c).context, handle, buffer, count);
  uint32_t part = plan.short_left < count ? plan.short_left : count;
  plan.short_left -= part;
  int64_t put = part > 0 ? Below(c).write(Below(c).context, handle, buffer, part) : 0;
  // A short write tells its bytes; one that passed on all it was given fails itself.
  if (put > 0 && put < count) {
    plan.error = 0;
    return put;
  }
  plan.short_handle = -1;
  plan.error = EIO;
  return -1;
}

bool Size(void* c, int handle, uint32_t& size) {
  return Passes(c, FOP_SIZE, NameOf(Plan(c), handle)) &&
         Below(c).size(Below(c).context, handle, size);
}

bool Sync(void* c, int handle) {
  return Passes(c, FOP_SYNC, NameOf(Plan(c), handle)) && Below(c).sync(Below(c).context, handle);
}

bool SyncFolder(void* c, int folder, const std::string& dir) {
  return Passes(c, FOP_SYNC_FOLDER, Plan(c).entry_changed) &&
         Below(c).sync_folder(Below(c).context, folder, dir);
}

// A close that fails still lets go of the handle, as the system's does.
bool Close(void* c, int handle) {
  FileFaultPlan& plan = Plan(c);
  bool passes = Passes(c, FOP_CLOSE, NameOf(plan, handle));
  plan.names.erase(handle);
  if (plan.short_handle == handle) plan.short_handle = -1;
  bool closed = Below(c).close(Below(c).context, handle);
  if (!passes) plan.error = EIO;
  return passes && closed;
}

bool Erase(void* c, int folder, const std::string& path) {
  FileFaultPlan& plan = Plan(c);
  std::string name = BaseOf(path);
  if (!Passes(c, FOP_ERASE, name)) return false;
  plan.entry_changed = name;
  return Below(c).erase(Below(c).context, folder, path);
}

bool Rename(void* c, int folder, const std::string& from, const std::string& to) {
  FileFaultPlan& plan = Plan(c);
  std::string name = BaseOf(to);
  if (!Passes(c, FOP_RENAME, name)) return false;
  plan.entry_changed = name;
  return Below(c).rename(Below(c).context, folder, from, to);
}

// This layer's own failure is told to the file layer that met it.
int LastError(void* c) {
  FileFaultPlan& plan = Plan(c);
  return plan.error != 0 ? plan.error : Below(c).last_error(Below(c).context);
}

LockResult TakeLock(void* c, RunLock& lock, const std::string& directory, void (*on_wait)(void*),
                    void* wait_context) {
  if (!Passes(c, FOP_LOCK, kFolderOpName)) {
    lock.error = EIO;
    return LOCK_FAILED;
  }
  return Below(c).take_lock(Below(c).context, lock, directory, on_wait, wait_context);
}

}  // namespace

void WrapWithFaults(FileLayer& layer, FileFaultPlan& plan, const FileOps& below) {
  WrapFileOps(layer, below, &plan);
  layer.ops.list_names = ListNames;
  layer.ops.exists = Exists;
  layer.ops.open = Open;
  layer.ops.seek = Seek;
  layer.ops.read = Read;
  layer.ops.write = Write;
  layer.ops.size = Size;
  layer.ops.sync = Sync;
  layer.ops.sync_folder = SyncFolder;
  layer.ops.close = Close;
  layer.ops.erase = Erase;
  layer.ops.rename = Rename;
  layer.ops.last_error = LastError;
  layer.ops.take_lock = TakeLock;
}
