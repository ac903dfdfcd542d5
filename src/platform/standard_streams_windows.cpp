// Closed standard descriptors on Windows: each of the runtime's descriptors
// 0, 1, 2 without a handle is opened on NUL. Moving a descriptor there also
// makes it the process's standard handle, so the console layer sees NUL.
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>

#include <cstdint>

#include "platform/standard_streams.h"

namespace {

// A look at a closed descriptor must report it, not end the program.
void IgnoreInvalidParameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned, uintptr_t) {}

bool IsOpen(int fd) {
  intptr_t handle = _get_osfhandle(fd);
  return handle != -1 && handle != -2;  // -2: open, but no handle (no console)
}

}  // namespace

void OpenClosedStandardStreams() {
  _invalid_parameter_handler earlier = _set_invalid_parameter_handler(IgnoreInvalidParameter);
  for (int fd = 0; fd <= 2; fd++) {
    if (IsOpen(fd)) continue;
    int opened = _open("NUL", (fd == 0 ? _O_RDONLY : _O_WRONLY) | _O_BINARY);
    if (opened < 0) continue;
    if (opened != fd) {
      _dup2(opened, fd);
      _close(opened);
    }
  }
  _set_invalid_parameter_handler(earlier);
}
