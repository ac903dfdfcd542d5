// The fault plan: a layer of the file table (platform/file_ops.h) that a test
// puts over a folder's table. It counts each call of the system the run
// makes, and the taking of its lock, once; fail_at N makes the Nth fail as a
// failing disk would (EIO), signal_at N has an ending signal arrive just
// before the Nth, and record keeps the calls the run made. Reads the file
// layer serves from its buffer make no call and are not counted. Letting go
// of the lock, which cannot fail, passes through uncounted.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/file_ops.h"

enum FileOpKind {
  FOP_LIST,    // the folder's names listed
  FOP_EXISTS,  // a look whether an entry is there
  FOP_OPEN,    // an open of a file that is there
  FOP_CREATE,  // an open that creates or empties the file
  FOP_SEEK,
  FOP_READ,
  FOP_WRITE,
  FOP_SIZE,
  FOP_SYNC,         // a file's written bytes forced to the disk
  FOP_SYNC_FOLDER,  // the folder's entries forced to the disk
  FOP_CLOSE,
  FOP_ERASE,
  FOP_RENAME,  // a file put in the place of another (name: the place)
  FOP_LOCK,    // the run's lock on the match directory taken
};
const char* FileOpKindName(FileOpKind kind);

// The name the folder's own calls are recorded by: the listing and the lock.
inline constexpr const char* kFolderOpName = ".";

struct FileOpRecord {
  FileOpKind kind;
  // The file without its directory, as the call named it or as its handle
  // was opened; a folder sync is named by the last entry created, erased or
  // renamed before it, the entry it makes safe.
  std::string name;
};

struct FileFaultPlan {
  uint32_t op_count = 0;            // calls made so far
  uint32_t fail_at = 0;             // 1-based call to fail; 0 = none
  std::vector<uint32_t> fail_also;  // further calls to fail (nested faults)
  // A failing write first passes this many of its bytes on, as a disk that
  // fills part-way through a write does: the call tells of them, and the
  // write of the rest (the next call on the handle) fails too.
  uint32_t short_write_bytes = 0;
  bool record = false;     // keep a list of the calls
  uint32_t signal_at = 0;  // 1-based call before which an ending signal is raised; 0 = none
  int signal_which = 0;    // 1 INT, 2 TERM, 3 HUP, 4 QUIT (see RaiseEndingSignal)
  std::vector<FileOpRecord> ops;
  // Told of each call as it is counted (number 1-based), before it goes
  // ahead or fails: a test that watches the run's calls.
  void (*observe)(void* context, const FileOpRecord& op, uint32_t number) = nullptr;
  void* observer = nullptr;

  // The layer's own bookkeeping.
  std::map<int, std::string> names;  // open handles and the names they were opened by
  std::string entry_changed;         // the last entry created, erased or renamed
  int short_handle = -1;             // a failing write under way on this handle
  uint32_t short_left = 0;           // and the bytes it still passes on
  int error = 0;                     // of this layer's last failure; 0 after a call passed on
};

// Makes layer count into plan over below; install layer.ops. The plan may
// be replaced (plan = FileFaultPlan()) while the layer stays installed, when
// no file is open through it.
void WrapWithFaults(FileLayer& layer, FileFaultPlan& plan,
                    const FileOps& below = PlatformFileOps());
// What the plan says of the next call: counted, recorded, observed, the
// signal raised when due; false when it is to fail.
bool FaultPlanPermits(FileFaultPlan& plan, FileOpKind kind, const std::string& name);
