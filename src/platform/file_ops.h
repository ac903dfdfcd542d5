// The table of operations under the file layer (files.h), as the console has
// ConsoleOps: the system's calls, by path or by handle, as os_files.h
// describes them, and the match folder's lock (run_lock.h). The file layer,
// the match folder and the run's lock reach the system only through it.
//
// The match folder holds the table in use, the platform's unless a test put
// a layer of its own there; every file opened through the folder keeps that
// table. A layer wraps the table beneath it: it takes its own state from
// context and calls the table it wraps for what it passes on, so layers
// stack (a fault plan over a crash layer over the platform, in tests/support).
// A layer sees what the disk sees: a read the file layer serves from its
// buffer reaches no layer, as it reaches no disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os_files.h"
#include "platform/run_lock.h"

struct FileOps {
  void* context = nullptr;  // the layer's own state, handed to each of its operations

  // folder: the run's handle of the match folder, or kNoFolder (os_files.h).
  bool (*list_names)(void* context, int folder, const std::string& dir,
                     std::vector<std::string>& names, int& error);
  bool (*exists)(void* context, int folder, const std::string& path);
  int (*open)(void* context, int folder, const std::string& path, OsOpenMode mode, OsFileKind kind);
  bool (*seek)(void* context, int handle, uint32_t position);
  int64_t (*read)(void* context, int handle, uint8_t* buffer, uint32_t count);
  int64_t (*write)(void* context, int handle, const uint8_t* buffer, uint32_t count);
  bool (*size)(void* context, int handle, uint32_t& size);
  bool (*sync)(void* context, int handle);
  bool (*sync_folder)(void* context, int folder, const std::string& dir);
  bool (*close)(void* context, int handle);
  bool (*erase)(void* context, int folder, const std::string& path);
  bool (*rename)(void* context, int folder, const std::string& from, const std::string& to);
  int (*last_error)(void* context);  // the error of the last failed call of this table

  // The run's lock of directory: the platform's flock of the folder on
  // POSIX, its named mutex on Windows (OsTakeRunLock, OsReleaseRunLock).
  LockResult (*take_lock)(void* context, RunLock& lock, const std::string& directory,
                          void (*on_wait)(void* wait_context), void* wait_context);
  void (*release_lock)(void* context, RunLock& lock);
};

// The platform's table: the calls of os_files.h and the platform's lock.
const FileOps& PlatformFileOps();

// A layer over another table. WrapFileOps fills ops with entries that pass
// each call on to below, context pointing at this record; the layer then
// replaces the entries it changes, which reach below and state through
// LayerOf(context). The record stays where it is while installed.
struct FileLayer {
  FileOps ops;
  const FileOps* below = nullptr;
  void* state = nullptr;  // the layer's own

  FileLayer() = default;
  FileLayer(const FileLayer&) = delete;
  FileLayer& operator=(const FileLayer&) = delete;
};
void WrapFileOps(FileLayer& layer, const FileOps& below, void* state);
inline FileLayer& LayerOf(void* context) { return *static_cast<FileLayer*>(context); }
