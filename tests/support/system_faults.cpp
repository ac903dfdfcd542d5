// The system's refusals played over the table beneath (system_faults.h).
#include "support/system_faults.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace {

// Sits between the file layer and another table of file calls, failing chosen calls with EACCES or
// ENOSPC and handing the rest down. A refusal stores its error number and a call passed on clears
// it, so LastError can tell whose failure is being asked about. Open records the name behind each
// handle and Close drops it, which lets Write, given only a handle, confine the full disk to one
// file.
SystemFaults& Faults(void* c) { return *static_cast<SystemFaults*>(LayerOf(c).state); }
const FileOps& Below(void* c) { return *LayerOf(c).below; }

// Cuts after the last slash, backslash or colon, so "m/Mess.Ext" and "Z:\m\Mess.Ext" both give
// "Mess.Ext"; a path without any of them comes back whole.
std::string BaseOf(const std::string& path) {
  size_t cut = path.find_last_of("/\\:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter for bytes above 127: where char is signed they would reach tolower
           // as negative values, which it does not define.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Refuses the call with error; the caller returns its failure value.
void Refuse(void* c, int error) { Faults(c).error = error; }

bool ListNames(void* c, int folder, const std::string& dir, std::vector<std::string>& names,
               int& error) {
  if (Faults(c).listing_denied) {
    Refuse(c, EACCES);
    error = EACCES;
    return false;
  }
  Faults(c).error = 0;
  return Below(c).list_names(Below(c).context, folder, dir, names, error);
}

int Open(void* c, int folder, const std::string& path, OsOpenMode mode, OsFileKind kind) {
  SystemFaults& faults = Faults(c);
  std::string name = BaseOf(path);
  for (const std::string& denied : faults.denied) {
    if (SameName(denied, name)) {
      Refuse(c, EACCES);
      return -1;
    }
  }
  for (const std::string& kept : faults.read_only) {
    if (mode != OS_READ_ONLY && SameName(kept, name)) {
      Refuse(c, EACCES);
      return -1;
    }
  }
  faults.error = 0;
  int handle = Below(c).open(Below(c).context, folder, path, mode, kind);
  // A failed open leaves no entry; a reused handle number takes the new name.
  if (handle >= 0) faults.names[handle] = name;
  return handle;
}

int64_t Write(void* c, int handle, const uint8_t* buffer, uint32_t count) {
  SystemFaults& faults = Faults(c);
  auto named = faults.names.find(handle);
  bool counted = faults.full_file.empty() ||
                 (named != faults.names.end() && SameName(named->second, faults.full_file));
  // The count rises before the comparison and goes on rising after a refusal: with full_from_write
  // 3, writes 1 and 2 pass, the third and later ones fail. With 0 the comparison holds at once, so
  // the last test is what keeps the fault off.
  if (counted && ++faults.writes >= faults.full_from_write && faults.full_from_write != 0) {
    Refuse(c, ENOSPC);
    return -1;
  }
  faults.error = 0;
  return Below(c).write(Below(c).context, handle, buffer, count);
}

bool Close(void* c, int handle) {
  // Forgotten even if the close beneath fails, since the system may give the number to another
  // file.
  Faults(c).names.erase(handle);
  Faults(c).error = 0;
  return Below(c).close(Below(c).context, handle);
}

// The calls this layer never refuses: passed on, forgetting a refusal so
// that a failure of theirs reads as the table beneath tells it.
bool Seek(void* c, int handle, uint32_t position) {
  Faults(c).error = 0;
  return Below(c).seek(Below(c).context, handle, position);
}
int64_t Read(void* c, int handle, uint8_t* buffer, uint32_t count) {
  Faults(c).error = 0;
  return Below(c).read(Below(c).context, handle, buffer, count);
}
bool Size(void* c, int handle, uint32_t& size) {
  Faults(c).error = 0;
  return Below(c).size(Below(c).context, handle, size);
}
bool Sync(void* c, int handle) {
  Faults(c).error = 0;
  return Below(c).sync(Below(c).context, handle);
}
bool SyncFolder(void* c, int folder, const std::string& dir) {
  Faults(c).error = 0;
  return Below(c).sync_folder(Below(c).context, folder, dir);
}
bool Erase(void* c, int folder, const std::string& path) {
  Faults(c).error = 0;
  return Below(c).erase(Below(c).context, folder, path);
}

int LastError(void* c) {
  int own = Faults(c).error;
  return own != 0 ? own : Below(c).last_error(Below(c).context);
}

}  // namespace

void WrapWithSystemFaults(FileLayer& layer, SystemFaults& faults, const FileOps& below) {
  // The layer refers to faults by address, so faults must outlive it.
  WrapFileOps(layer, below, &faults);
  layer.ops.list_names = ListNames;
  layer.ops.open = Open;
  layer.ops.write = Write;
  layer.ops.close = Close;
  layer.ops.seek = Seek;
  layer.ops.read = Read;
  layer.ops.size = Size;
  layer.ops.sync = Sync;
  layer.ops.sync_folder = SyncFolder;
  layer.ops.erase = Erase;
  layer.ops.last_error = LastError;
}
