// The match folder: names looked up without regard to case from one listing
// per run, kept current with what Riftlane creates and erases.
#include <algorithm>
#include <cerrno>

#include "platform/match_folder.h"

#include "platform/files.h"
#include "platform/os_files.h"

std::string BaseName(const std::string& path) {
  size_t cut = path.find_last_of("/\\:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string FolderOf(const std::string& path) {
  size_t cut = path.find_last_of("/\\:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

void SetMatchFolder(MatchFolder& folder, const std::string& dir) {
  const FileOps* ops = folder.ops;
  folder = MatchFolder();
  folder.dir = dir;
  folder.ops = ops;
}

static bool CaseBlindEqual(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    char x = a[i], y = b[i];
    if (x == y) continue;  // most bytes of names alike are the same bytes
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
  const FileOps& ops = *folder.ops;
  if (!ops.list_names(ops.context, folder.handle, folder.dir, folder.names, error)) {
    folder.list_error = error != 0 ? error : EIO;
    folder.names.clear();
    return;
  }
  std::sort(folder.names.begin(), folder.names.end());
}

// The entry that stands for name: the first in byte order that matches it
// without regard to case, or null when none does.
static const std::string* EntryFor(const MatchFolder& folder, const std::string& name) {
  for (const std::string& entry : folder.names)
    if (CaseBlindEqual(entry, name)) return &entry;
  return nullptr;
}

// path = dir + file, in place: a string that has the room already keeps it.
static void JoinPath(std::string& path, const std::string& dir, const std::string& file) {
  path.reserve(dir.size() + file.size());
  path.assign(dir);
  path.append(file);
}

// ResolveName, and whether the listing holds no entry for the name.
static bool Resolve(MatchFolder& folder, const std::string& name, std::string& path, int& error,
                    bool& unlisted) {
  unlisted = false;
  if (OsMatchesCaseBlind() || name.empty()) {
    JoinPath(path, folder.dir, name);
    return true;
  }
  ListFolder(folder);
  if (folder.list_error != 0) {
    JoinPath(path, folder.dir, name);
    error = folder.list_error;
    return false;
  }
  const std::string* entry = EntryFor(folder, name);
  unlisted = entry == nullptr;
  JoinPath(path, folder.dir, entry != nullptr ? *entry : name);
  return true;
}

bool ResolveName(MatchFolder& folder, const std::string& name, std::string& path, int& error) {
  bool unlisted;
  return Resolve(folder, name, path, error, unlisted);
}

void NoteCreated(MatchFolder& folder, const std::string& path) {
  if (OsMatchesCaseBlind() || !folder.listed || folder.list_error != 0) return;
  std::string entry = BaseName(path);
  auto at = std::lower_bound(folder.names.begin(), folder.names.end(), entry);
  if (at == folder.names.end() || *at != entry) folder.names.insert(at, entry);
}

void NoteErased(MatchFolder& folder, const std::string& path) {
  if (OsMatchesCaseBlind() || !folder.listed || folder.list_error != 0) return;
  std::string entry = BaseName(path);
  auto at = std::lower_bound(folder.names.begin(), folder.names.end(), entry);
  if (at != folder.names.end() && *at == entry) folder.names.erase(at);
}

NamedOp BeginNamedOp(MatchFolder& folder, const std::string& name, FileFailure& failure) {
  BeforeOp(&folder);
  int error = 0;
  bool unlisted = false;
  bool resolved = Resolve(folder, name, failure.path, error, unlisted);
  return NamedOp{failure.path, resolved, error, unlisted};
}
