// Closed standard descriptors on POSIX: each of 0, 1, 2 that is not open is
// opened on /dev/null, input for reading and the two outputs for writing.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/standard_streams.h"

void OpenClosedStandardStreams() {
  // One look at all three: a descriptor that is not open comes back marked
  // POLLNVAL; no event is waited for.
  pollfd streams[3];
  for (int fd = 0; fd <= 2; fd++) streams[fd] = {fd, 0, 0};
  int looked;
  do {
    looked = poll(streams, 3, 0);
  } while (looked < 0 && errno == EINTR);
  for (int fd = 0; fd <= 2; fd++) {
    bool closed = looked >= 0 ? (streams[fd].revents & POLLNVAL) != 0
                              : fcntl(fd, F_GETFD) == -1 && errno == EBADF;
    if (!closed) continue;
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
