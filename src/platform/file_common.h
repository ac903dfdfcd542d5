// Pieces shared by the files of the platform's file layer (file_failures.cpp,
// binary_files.cpp, text_files.cpp); not for other layers. What they ask of
// the match folder is in match_folder.h.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"
#include "platform/match_folder.h"

// The table of a file object: the one it was opened through, or the
// platform's for an object never opened.
template <typename File>
inline const FileOps& OpsOf(const File& file) {
  return file.ops != nullptr ? *file.ops : PlatformFileOps();
}

// Recording why an operation failed.
void NoteError(FileFailure& failure, int error);
void NoteShort(FileFailure& failure, uint64_t found);

void ReleaseHandle(const FileOps& ops, int& handle);
// Moves count bytes or fails; done tells how many reached the file.
bool WriteAll(const FileOps& ops, int handle, const uint8_t* buffer, uint32_t count,
              FileFailure& failure, uint32_t* done_out = nullptr);

// The path forms: a folder of the path's own, forgotten afterwards.
template <typename File, typename Operation>
inline auto ByPath(File& file, const std::string& path, Operation operation) {
  MatchFolder folder;
  SetMatchFolder(folder, FolderOf(path));
  auto result = operation(file, folder, BaseName(path));
  file.folder = nullptr;
  return result;
}
