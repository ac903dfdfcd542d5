// Why a file operation failed, as the operator reads it, and the low-level
// pieces every file operation shares.
#include <cerrno>

#include "platform/file_common.h"
#include "platform/files.h"
#include "platform/os_files.h"

// A nonzero error outranks the byte counts; zero means the data ran short. With found 12, needed
// 64 gives "12 bytes, 64 needed" and needed 0 gives "12 bytes, more needed".
std::string FailureReason(const FileFailure& failure, uint64_t needed) {
  if (failure.error != 0) return OsErrorText(failure.error);
  std::string text = std::to_string(failure.found) + " bytes, ";
  return text + (needed > 0 ? std::to_string(needed) : std::string("more")) + " needed";
}

// Zero is kept for short data, so a failure without a code becomes EIO; otherwise FailureReason
// would print a byte count.
void NoteError(FileFailure& failure, int error) { failure.error = error != 0 ? error : EIO; }

void NoteShort(FileFailure& failure, uint64_t found) {
  failure.error = 0;
  failure.found = found;
}

void ReleaseHandle(const FileOps& ops, int& handle) {
  if (handle >= 0) ops.close(ops.context, handle);
  // With -1 stored, a second release closes nothing.
  handle = -1;
}

bool WriteAll(const FileOps& ops, int handle, const uint8_t* buffer, uint32_t count,
              FileFailure& failure, uint32_t* done_out) {
  uint32_t done = 0;
  bool ok = true;
  while (done < count) {
    int64_t put = ops.write(ops.context, handle, buffer + done, count - done);
    // A write that takes nothing counts as a full disk, since retrying it could loop forever.
    if (put <= 0) {
      NoteError(failure, put < 0 ? ops.last_error(ops.context) : ENOSPC);
      ok = false;
      break;
    }
    done += static_cast<uint32_t>(put);
  }
  if (done_out) *done_out = done;
  return ok;
}
