// The table of operations under the file layer (files.h), as the console has
// ConsoleOps. The match folder holds the table in use, the platform's unless
// a test put a layer of its own there; every file opened through the folder
// keeps that table. A layer wraps the table beneath it: it takes its own
// state from context and calls the table it wraps for what it passes on, so
// layers stack (a fault plan over a crash layer over the platform).
//
// The table has two tiers:
// - begin_op is told of each operation of the file layer itself (BinRead,
//   BinWrite, TextReadLine, the run's lock), once per operation whatever it
//   costs the system, a read served from the buffer included. Answering
//   false refuses the operation: it fails as a failing disk would (EIO)
//   without reaching the tier below, except that a refused close still lets
//   go of its handle. The fault plan is a layer of both tiers
//   (tests/support/fault_plan.h).
// - The rest are the system's calls, by path or by handle, as os_files.h
//   describes them; the file layer and the match folder reach the system only
//   through them. A layer of this tier sees what the disk sees: a full disk,
//   a refused listing or open (EACCES whatever the user), a power cut.
//   The run's lock is no call of this tier: it is taken the platform's own
//   way (run_lock.h), and only heard of here, by begin_op.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os_files.h"

enum FileOpKind {
  FOP_OPEN,
  FOP_CREATE,
  FOP_SEEK,
  FOP_READ,
  FOP_WRITE,
  FOP_SIZE,
  FOP_CLOSE,
  FOP_ERASE,
  FOP_TEXT_OPEN_READ,
  FOP_TEXT_OPEN_APPEND,
  FOP_TEXT_CREATE,
  FOP_TEXT_READ_LINE,
  FOP_TEXT_WRITE_LINE,
  FOP_TEXT_CLOSE,
  FOP_LOCK,         // the run's lock on the match directory
  FOP_SYNC,         // a file's written bytes forced to the disk
  FOP_SYNC_FOLDER,  // the folder's entry of a created or erased file forced to the disk
  FOP_RENAME,       // a file put in the place of another (name: the place)
};
const char* FileOpKindName(FileOpKind kind);

struct FileOps {
  void* context = nullptr;  // the layer's own state, handed to each of its operations

  // The file layer's operations (name: the file as the program spells it).
  bool (*begin_op)(void* context, FileOpKind kind, const std::string& name);

  // The system's calls.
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
};

// The platform's table: every operation permitted, the calls of os_files.h.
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
