// Closed standard descriptors on POSIX: each of 0, 1, 2 that is not open is
// opened on /dev/null, input for reading and the two outputs for writing.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/standard_streams.h"

void OpenClosedStandardStreams() {
  for (int fd = 0; fd <= 2; fd++) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int opened;
    do {
      opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0) continue;  // nothing better to put there
    // The lowest free descriptor is normally fd itself; otherwise move it there.
    if (opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}
