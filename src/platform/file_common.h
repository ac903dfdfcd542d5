// Pieces shared by the files of the platform's file layer (match_folder.cpp,
// file_failures.cpp, binary_files.cpp, text_files.cpp); not for other layers.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"

// The folder's picture after Riftlane created or erased the entry at path.
void NoteCreated(MatchFolder& folder, const std::string& path);
void NoteErased(MatchFolder& folder, const std::string& path);
// What the run gathered goes out first (see MatchFolder::before_op).
inline void BeforeOp(MatchFolder* folder) {
  if (folder != nullptr && folder->before_op != nullptr) folder->before_op(folder->context);
}

// The start of an operation on a name of the folder: BeforeOp, then the name
// resolved to the path it stands for, which is kept in failure.path (the
// name must not be that string itself).
struct NamedOp {
  const std::string& path;  // failure.path
  bool resolved;
  int error;  // why the name could not be resolved (the folder's listing)
  // The folder's listing holds no entry for the name (not even one that no
  // longer leads to a file); false where names are not listed.
  bool unlisted;
};
NamedOp BeginNamedOp(MatchFolder& folder, const std::string& name, FileFailure& failure);

// The table of a file object: the one it was opened through, or the
// platform's for an object never opened.
template <typename File>
inline const FileOps& OpsOf(const File& file) {
  return file.ops != nullptr ? *file.ops : PlatformFileOps();
}
// The table hears of an operation of the file layer; false refuses it.
inline bool Permitted(const FileOps& ops, FileOpKind kind, const std::string& name) {
  return ops.begin_op(ops.context, kind, name);
}

// Recording why an operation failed.
void NoteError(FileFailure& failure, int error);
void NoteRefused(FileFailure& failure);  // refused by the table (begin_op)
void NoteShort(FileFailure& failure, uint64_t found);

void ReleaseHandle(const FileOps& ops, int& handle);
// Moves count bytes or fails; done tells how many reached the file.
bool WriteAll(const FileOps& ops, int handle, const uint8_t* buffer, uint32_t count,
              FileFailure& failure, uint32_t* done_out = nullptr);
// A write the table refused: the part a filling disk would still take.
uint32_t RefusedWritePart(const FileOps& ops, uint32_t count);

// The path forms: a folder of the path's own, forgotten afterwards.
template <typename File, typename Operation>
inline auto ByPath(File& file, const std::string& path, Operation operation) {
  MatchFolder folder;
  SetMatchFolder(folder, FolderOf(path));
  auto result = operation(file, folder, BaseName(path));
  file.folder = nullptr;
  return result;
}
