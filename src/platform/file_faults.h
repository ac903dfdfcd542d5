// The fault seam of the file layer. Every file operation asks FileOpPermitted
// first; a test installs a plan and sets fail_at to N to make the Nth operation of a run fail,
// signal_at to N to have an ending signal arrive just before the Nth, and can
// read back which operations a run performed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
  FOP_TEXT_SYNC,
};

struct FileOpRecord {
  FileOpKind kind;
  std::string name;  // file name without directory
};

struct FileFaultPlan {
  uint32_t op_count = 0;            // operations performed so far
  uint32_t fail_at = 0;             // 1-based operation to fail; 0 = none
  std::vector<uint32_t> fail_also;  // further operations to fail (nested faults)
  // A refused write first passes this many of its bytes on, as a disk that
  // fills part-way through a write does.
  uint32_t short_write_bytes = 0;
  bool record = false;     // keep a list of the operations
  uint32_t signal_at = 0;  // 1-based operation before which an ending signal is raised; 0 = none
  int signal_which = 0;    // 1 INT, 2 TERM, 3 HUP, 4 QUIT (see RaiseEndingSignal)
  std::vector<FileOpRecord> ops;
};

// The plan in use; nullptr (the start) counts and fails nothing. A test owns
// its plan and installs it for the run it drives.
void SetFileFaults(FileFaultPlan* plan);
FileFaultPlan* ActiveFileFaults();
bool FileOpPermitted(FileOpKind kind, const std::string& name);
const char* FileOpKindName(FileOpKind kind);
