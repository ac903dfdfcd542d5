// Starting a built program as a child process (POSIX only) with chosen
// standard descriptors closed, its standard output and error collected, and
// its raw wait status kept, so that a test can tell an exit code from an end
// by a signal. Several children can run at once: start them all, then finish
// each.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/match_builder.h"

struct SpawnOptions {
  // Standard descriptors to leave closed in the child: bit 0 input, bit 1
  // output, bit 2 error. Input that stays open reads the null device, so
  // that the error wait ends at once.
  unsigned closed = 0;
  unsigned timeout_s = 20;  // a child that hangs is ended by SIGALRM
  // The output pipe starts full, so that the child's first write to its
  // standard output blocks until the test reads (FinishProgram).
  bool output_blocked = false;
};

struct SpawnedProgram {
  pid_t pid = -1;
  int out_fd = -1;  // -1 when the child's output is closed
  int err_fd = -1;
};

struct FinishedProgram {
  int status = 0;  // as waitpid gives it
  std::string out, err;
};

inline SpawnedProgram SpawnProgram(const std::string& binary, const std::vector<std::string>& args,
                                   const SpawnOptions& options = {}) {
  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  if ((options.closed & 2) == 0 && pipe(out_pipe) != 0) return {};
  if ((options.closed & 4) == 0 && pipe(err_pipe) != 0) return {};
  if (options.output_blocked && out_pipe[1] >= 0) {
    int flags = fcntl(out_pipe[1], F_GETFL);
    fcntl(out_pipe[1], F_SETFL, flags | O_NONBLOCK);
    char filler[4096];
    for (char& c : filler) c = '.';
    while (write(out_pipe[1], filler, sizeof filler) > 0) {
    }
    while (write(out_pipe[1], filler, 1) > 0) {
    }
    fcntl(out_pipe[1], F_SETFL, flags);  // the child writes as usual: blocking
  }
  std::vector<std::string> argv_text = args;
  argv_text.insert(argv_text.begin(), binary);
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    // Default dispositions and an empty mask, whatever the test process has;
    // no core file for the signals that would make one.
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (options.closed & 1) {
      close(0);
    } else {
      int null_fd = open("/dev/null", O_RDONLY);
      dup2(null_fd, 0);
      if (null_fd != 0) close(null_fd);
    }
    if (options.closed & 2) {
      close(1);
    } else {
      dup2(out_pipe[1], 1);
    }
    if (options.closed & 4) {
      close(2);
    } else {
      dup2(err_pipe[1], 2);
    }
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
      if (fd > 2) close(fd);
    alarm(options.timeout_s);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  SpawnedProgram child;
  child.pid = pid;
  if (out_pipe[1] >= 0) close(out_pipe[1]);
  if (err_pipe[1] >= 0) close(err_pipe[1]);
  child.out_fd = out_pipe[0];
  child.err_fd = err_pipe[0];
  return child;
}

// Reads the child's standard error until it holds text or timeout_ms pass;
// what was read is kept for FinishProgram.
inline bool ErrorShows(SpawnedProgram& child, std::string& err_so_far, const std::string& text,
                       int timeout_ms) {
  while (err_so_far.find(text) == std::string::npos) {
    pollfd p{child.err_fd, POLLIN, 0};
    if (child.err_fd < 0 || poll(&p, 1, timeout_ms) <= 0) return false;
    char buf[512];
    ssize_t n = read(child.err_fd, buf, sizeof buf);
    if (n <= 0) return false;
    err_so_far.append(buf, static_cast<size_t>(n));
  }
  return true;
}

// Reads what the child writes until both streams end, then waits for it;
// err_so_far is what ErrorShows already read.
inline FinishedProgram FinishProgram(SpawnedProgram& child, const std::string& err_so_far = "") {
  FinishedProgram done;
  done.err = err_so_far;
  while (child.out_fd >= 0 || child.err_fd >= 0) {
    pollfd fds[2] = {{child.out_fd, POLLIN, 0}, {child.err_fd, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int k = 0; k < 2; k++) {
      if (fds[k].fd < 0 || fds[k].revents == 0) continue;
      char buf[4096];
      ssize_t n = read(fds[k].fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        close(fds[k].fd);
        (k == 0 ? child.out_fd : child.err_fd) = -1;
        continue;
      }
      (k == 0 ? done.out : done.err).append(buf, static_cast<size_t>(n));
    }
  }
  while (waitpid(child.pid, &done.status, 0) < 0 && errno == EINTR) {
  }
  child.pid = -1;
  return done;
}

inline FinishedProgram RunProgram(const std::string& binary, const std::vector<std::string>& args,
                                  const SpawnOptions& options = {}) {
  SpawnedProgram child = SpawnProgram(binary, args, options);
  return FinishProgram(child);
}

inline bool EndedWithCode(const FinishedProgram& p, int code) {
  return WIFEXITED(p.status) && WEXITSTATUS(p.status) == code;
}

inline std::string DescribeStatus(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// Every file of a match directory by name, the log aside (its date and its
// call line differ from run to run).
inline std::map<std::string, Bytes> GameFiles(const std::string& dir) {
  std::map<std::string, Bytes> files;
  for (const std::string& name : DirEntries(dir))
    if (name != "Riftlane.Log") files[name] = ReadBytes(dir + name);
  return files;
}

// Report lines with the date line dropped and the match directory written
// as <dir>, so that the reports of runs on different copies compare; the
// log's lines made so.
inline std::vector<std::string> ComparableLines(const std::vector<std::string>& lines,
                                                const std::string& dir) {
  std::vector<std::string> comparable;
  for (std::string line : lines) {
    if (line.rfind("Today is ", 0) == 0) continue;
    for (size_t at = line.find(dir); at != std::string::npos; at = line.find(dir, at))
      line.replace(at, dir.size(), "<dir>");
    comparable.push_back(line);
  }
  return comparable;
}
inline std::vector<std::string> ComparableLog(const std::string& dir) {
  return ComparableLines(ReadLines(dir + "Riftlane.Log"), dir);
}

// A short description of how two sets of game files differ.
inline std::string FilesDiffer(const std::map<std::string, Bytes>& want,
                               const std::map<std::string, Bytes>& got) {
  std::string diff;
  for (const auto& [name, bytes] : want) {
    auto it = got.find(name);
    if (it == got.end()) {
      diff += " " + name + " missing;";
    } else if (it->second != bytes) {
      size_t k = 0;
      while (k < bytes.size() && k < it->second.size() && bytes[k] == it->second[k]) k++;
      diff += " " + name + " differs at byte " + std::to_string(k) + " (" +
              std::to_string(it->second.size()) + " bytes, wanted " + std::to_string(bytes.size()) +
              ");";
    }
  }
  for (const auto& entry : got)
    if (want.count(entry.first) == 0) diff += " " + entry.first + " left over;";
  return diff;
}
