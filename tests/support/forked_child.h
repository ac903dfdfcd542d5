// Running a piece of a test in a forked child (POSIX only): for what changes
// the process itself (its descriptors, its signal mask, the console's state
// of standard input) or must be a second process (the run lock).
#pragma once

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

// Starts body in a child whose exit code is body's result; a child that hangs
// is ended by SIGALRM after timeout_s seconds.
inline pid_t StartChild(const std::function<int()>& body, unsigned timeout_s = 10) {
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    alarm(timeout_s);
    _exit(body());
  }
  return pid;
}

// The wait status of a child started by StartChild.
inline int WaitChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

inline int RunInChild(const std::function<int()>& body, unsigned timeout_s = 10) {
  return WaitChild(StartChild(body, timeout_s));
}

// Up to count bytes from fd, or fewer when timeout_ms passes first or fd ends.
inline std::string ReadFor(int fd, size_t count, int timeout_ms) {
  std::string got;
  while (got.size() < count) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) break;
    char buf[256];
    size_t want = count - got.size() < sizeof buf ? count - got.size() : sizeof buf;
    ssize_t n = read(fd, buf, want);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

// Everything fd gives until its end.
inline std::string ReadToEnd(int fd) {
  std::string got;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) got.append(buf, static_cast<size_t>(n));
  return got;
}
