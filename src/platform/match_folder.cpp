// The match folder: names looked up without regard to case from one listing
// per run, kept current with what Riftlane creates and erases.
#include <algorithm>
#include <cerrno>

#include "platform/file_common.h"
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
  if (!ops.list_names(ops.context, folder.dir, folder.names, error)) {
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

void BeforeOp(MatchFolder* folder) {
  if (folder != nullptr && folder->before_op != nullptr) folder->before_op(folder->context);
}

NamedOp BeginNamedOp(MatchFolder& folder, const std::string& name, FileFailure& failure) {
  BeforeOp(&folder);
  NamedOp op{std::string(), false, 0};
  op.resolved = ResolveName(folder, name, op.path, op.error);
  failure.path = op.path;
  return op;
}
