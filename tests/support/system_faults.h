// A layer of the file table (platform/file_ops.h) that plays the system
// refusing its calls, whoever the user is: a disk that fills up, a file whose
// mode lets nobody open it, a folder that cannot be listed. The file layer
// above meets these failures as it meets the system's own, with the same
// error numbers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/file_ops.h"

struct SystemFaults {
  // A full disk: the writes to full_file ("" any file) fail with ENOSPC from
  // the full_from_write'th on (1-based; 0 never).
  std::string full_file;
  uint32_t full_from_write = 0;
  uint32_t writes = 0;  // writes to those files so far, refused ones included
  // Files that no open or create gets into (EACCES), named as in the folder;
  // case does not matter.
  std::vector<std::string> denied;
  // Files whose mode lets the user read them only: an open for writing, or a
  // create over them, is refused (EACCES); one for reading goes through.
  std::vector<std::string> read_only;
  bool listing_denied = false;  // the folder cannot be listed (EACCES)

  // The layer's own bookkeeping.
  std::map<int, std::string> names;  // open handles and the names they were opened by
  int error = 0;                     // of this layer's last refusal; 0 after a call passed on
};

void WrapWithSystemFaults(FileLayer& layer, SystemFaults& faults,
                          const FileOps& below = PlatformFileOps());
