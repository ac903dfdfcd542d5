// What the file layer's operations ask of the match folder (match_folder.cpp),
// beyond files.h: the start of an operation on a name, and the folder's
// picture kept current; not for other layers.
#pragma once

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
