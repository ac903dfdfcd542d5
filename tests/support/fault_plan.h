// The fault plan: a layer of the file table (file_ops.h) that a test puts
// over a folder's table. It counts each operation of the file layer once, as
// begin_op tells them; fail_at N makes the Nth operation of a run fail,
// signal_at N has an ending signal arrive just before the Nth, and record
// keeps the operations the run performed. The system's calls pass through to
// the table beneath unchanged, but for the writes of a refused write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_ops.h"

struct FileOpRecord {
  FileOpKind kind;
  std::string name;  // file name without directory
};

struct FileFaultPlan {
  uint32_t op_count = 0;            // operations performed so far
  uint32_t fail_at = 0;             // 1-based operation to fail; 0 = none
  std::vector<uint32_t> fail_also;  // further operations to fail (nested faults)
  // A refused write first passes this many of its bytes on, as a disk that
  // fills part-way through a write does; the system's call then fails (EIO).
  uint32_t short_write_bytes = 0;
  bool record = false;     // keep a list of the operations
  uint32_t signal_at = 0;  // 1-based operation before which an ending signal is raised; 0 = none
  int signal_which = 0;    // 1 INT, 2 TERM, 3 HUP, 4 QUIT (see RaiseEndingSignal)
  std::vector<FileOpRecord> ops;

  // The layer's own bookkeeping: the write under way is to fail, after
  // write_part more bytes; error is that of its refusal, until told.
  bool write_refused = false;
  uint32_t write_part = 0;
  int error = 0;
};

// Makes layer count into plan over below; install layer.ops. The plan may
// be replaced (plan = FileFaultPlan()) while the layer stays installed.
void WrapWithFaults(FileLayer& layer, FileFaultPlan& plan,
                    const FileOps& below = PlatformFileOps());
// What the plan says of the next operation: counted, recorded, the signal
// raised when due; false when it is to fail.
bool FaultPlanPermits(FileFaultPlan& plan, FileOpKind kind, const std::string& name);
