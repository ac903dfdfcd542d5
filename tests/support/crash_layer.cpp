// The power-cut layer (crash_layer.h): the system's calls pass on to the
// table beneath; around them the layer notes what a cut would leave.
#include "support/crash_layer.h"

#include "platform/files.h"

namespace {

CrashLayer& Crash(void* c) { return *static_cast<CrashLayer*>(LayerOf(c).state); }
const FileOps& Below(void* c) { return *LayerOf(c).below; }

std::string FolderOfPath(const std::string& path) {
  size_t cut = path.find_last_of("/\\:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// The bytes of the file at path, through the table beneath; false when
// there is none or it cannot be read.
bool ReadWhole(const FileOps& ops, const std::string& path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  int handle = ops.open(ops.context, kNoFolder, path, OS_READ_ONLY, OS_REGULAR_ONLY);
  if (handle < 0) return false;
  uint32_t size = 0;
  bool ok = ops.size(ops.context, handle, size);
  if (ok) {
    bytes.resize(size);
    uint32_t done = 0;
    while (ok && done < size) {
      int64_t got = ops.read(ops.context, handle, bytes.data() + done, size - done);
      ok = got > 0;
      if (ok) done += static_cast<uint32_t>(got);
    }
  }
  ops.close(ops.context, handle);
  return ok;
}

bool WriteWhole(const FileOps& ops, const std::string& path, const std::vector<uint8_t>& bytes) {
  int handle = ops.open(ops.context, kNoFolder, path, OS_CREATE_READ_WRITE, OS_REGULAR_ONLY);
  if (handle < 0) return false;
  uint32_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    int64_t put = ops.write(ops.context, handle, bytes.data() + done,
                            static_cast<uint32_t>(bytes.size() - done));
    ok = put > 0;
    if (ok) done += static_cast<uint32_t>(put);
  }
  return ops.close(ops.context, handle) && ok;
}

// The record of path, made at the first meeting: what is there then is on
// the disk.
CrashLayer::File& Met(CrashLayer& crash, const std::string& path) {
  auto found = crash.files.find(path);
  if (found != crash.files.end()) return found->second;
  CrashLayer::File& file = crash.files[path];
  const FileOps& below = *crash.below;
  file.kept_entry = below.exists(below.context, kNoFolder, path);
  file.left_alone = file.kept_entry && !ReadWhole(below, path, file.kept);
  file.same_file = file.kept_entry;
  file.synced = file.kept;
  return file;
}

int Open(void* c, int folder, const std::string& path, OsOpenMode mode, OsFileKind kind) {
  CrashLayer& crash = Crash(c);
  CrashLayer::File& file = Met(crash, path);
  bool there = Below(c).exists(Below(c).context, folder, path);
  int handle = Below(c).open(Below(c).context, folder, path, mode, kind);
  if (handle < 0) return handle;
  crash.handles[handle] = path;
  // A create where no file was makes a new one, not yet in the kept folder;
  // over a file that was there it only empties that file.
  if (!there) {
    file.same_file = false;
    file.synced.clear();
  }
  return handle;
}

bool Sync(void* c, int handle) {
  if (!Below(c).sync(Below(c).context, handle)) return false;
  CrashLayer& crash = Crash(c);
  auto named = crash.handles.find(handle);
  if (named == crash.handles.end()) return true;
  CrashLayer::File& file = Met(crash, named->second);
  ReadWhole(Below(c), named->second, file.synced);
  if (file.same_file) file.kept = file.synced;
  return true;
}

bool SyncFolder(void* c, int folder, const std::string& dir) {
  if (!Below(c).sync_folder(Below(c).context, folder, dir)) return false;
  for (auto& [path, file] : Crash(c).files) {
    if (FolderOfPath(path) != dir) continue;
    file.kept_entry = Below(c).exists(Below(c).context, folder, path);
    file.same_file = file.kept_entry;
    if (file.kept_entry) file.kept = file.synced;
  }
  return true;
}

bool Close(void* c, int handle) {
  Crash(c).handles.erase(handle);
  return Below(c).close(Below(c).context, handle);
}

bool Erase(void* c, int folder, const std::string& path) {
  CrashLayer::File& file = Met(Crash(c), path);
  if (!Below(c).erase(Below(c).context, folder, path)) return false;
  file.same_file = false;
  file.synced.clear();
  return true;
}

// The file at from takes the place of the one at to: until the folder is
// forced to the disk, the kept folder still has the old names.
bool Rename(void* c, int folder, const std::string& from, const std::string& to) {
  CrashLayer& crash = Crash(c);
  CrashLayer::File& source = Met(crash, from);
  CrashLayer::File& target = Met(crash, to);
  if (!Below(c).rename(Below(c).context, folder, from, to)) return false;
  target.same_file = false;
  target.synced = source.synced;
  source.same_file = false;
  source.synced.clear();
  for (auto& [handle, path] : crash.handles)
    if (path == from) path = to;
  return true;
}

}  // namespace

void WrapWithCrash(FileLayer& layer, CrashLayer& crash, const FileOps& below) {
  crash = CrashLayer();
  crash.below = &below;
  WrapFileOps(layer, below, &crash);
  layer.ops.open = Open;
  layer.ops.sync = Sync;
  layer.ops.sync_folder = SyncFolder;
  layer.ops.close = Close;
  layer.ops.erase = Erase;
  layer.ops.rename = Rename;
}

namespace {

// A small generator of its own, so that a draw is the same everywhere.
uint32_t NextDraw(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// What a disk that wrote back some of its cache holds: each 512-byte sector
// of the file either as last forced to the disk or as written since, and
// the size of one or the other.
std::vector<uint8_t> TornBytes(const std::vector<uint8_t>& forced, const std::vector<uint8_t>& now,
                               uint32_t& draw) {
  constexpr size_t kSector = 512;
  std::vector<uint8_t> torn = NextDraw(draw) % 2 ? now : forced;
  for (size_t at = 0; at < torn.size(); at += kSector) {
    const std::vector<uint8_t>& from = NextDraw(draw) % 2 ? now : forced;
    for (size_t k = at; k < at + kSector && k < torn.size(); k++)
      torn[k] = k < from.size() ? from[k] : 0;
  }
  return torn;
}

}  // namespace

bool PowerCut(CrashLayer& crash, uint32_t seed) {
  const FileOps& below = *crash.below;
  bool ok = true;
  uint32_t draw = seed;
  for (const auto& [path, file] : crash.files) {
    if (file.left_alone) continue;
    std::vector<uint8_t> now;
    bool there = below.exists(below.context, kNoFolder, path) && ReadWhole(below, path, now);
    if (seed != 0 && there && file.kept_entry && file.same_file) {
      ok = WriteWhole(below, path, TornBytes(file.kept, now, draw)) && ok;
    } else if (seed != 0 && there && !file.kept_entry && NextDraw(draw) % 2) {
      // A new entry the folder did not force may still have reached the disk.
      ok = WriteWhole(below, path, TornBytes(file.synced, now, draw)) && ok;
    } else if (file.kept_entry) {
      ok = WriteWhole(below, path, file.kept) && ok;
    } else if (there || below.exists(below.context, kNoFolder, path)) {
      ok = below.erase(below.context, kNoFolder, path) && ok;
    }
  }
  crash.files.clear();
  return ok;
}

bool SyncText(TextFile& file) {
  return file.handle >= 0 && file.ops != nullptr && file.ops->sync(file.ops->context, file.handle);
}
