// Starting a program with pipes on its standard streams, and reading them
// until it ends.
#include "support/process_runner.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

// The environment variable wins over the path built in, and an empty one counts as unset. The bare
// name at the end is looked up in PATH by execvp.
std::string RiftlaneBinaryPath() {
  const char* exe = std::getenv("RIFTLANE_EXE");
  if (exe && *exe) return exe;
#ifdef RIFTLANE_BINARY
  return RIFTLANE_BINARY;
#else
  return "riftlane";
#endif
}

std::string ShowBinaryPath() {
#ifdef RIFTLANE_SHOW_BINARY
  return RIFTLANE_SHOW_BINARY;
#else
  return "riftlane-show";
#endif
}

bool RunsWindowsBuild() {
  const char* style = std::getenv("RIFTLANE_DIR_STYLE");
  return style && std::string(style) == "windows";
}

// For example "/tmp/m/" becomes "Z:\tmp\m\". Only the argument handed to the program changes; the
// tests go on using dir itself for their own file access.
std::string MatchDirArg(const std::string& dir) {
  if (!RunsWindowsBuild()) return dir;
  std::string text = "Z:" + dir;
  for (char& c : text)
    if (c == '/') c = '\\';
  return text;
}

// One CR before the LF goes with it, and empty lines are kept. Text after the last LF counts as a
// line, so output that breaks off is not lost.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// How often the reader looks whether the program has ended while its
// outputs stay open.
constexpr int kEndCheckMs = 100;

static double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Fills the pipe, so that the next write to it blocks.
static void FillPipe(int fd) {
  int flags = fcntl(fd, F_GETFL);
  // Non-blocking, so that the write to a full pipe fails and ends the loops below instead of
  // hanging the test.
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  char filler[4096];
  for (char& c : filler) c = '.';
  while (write(fd, filler, sizeof filler) > 0) {
  }
  // Large writes can be refused while a little room is left; single bytes use that up.
  while (write(fd, filler, 1) > 0) {
  }
  fcntl(fd, F_SETFL, flags);  // the child writes as usual: blocking
}

// In the child: as a shell would start it (default dispositions, no signal
// blocked), no core file for the signals that would make one, the chosen
// standard descriptors, then the program.
[[noreturn]] static void StartInChild(std::vector<std::string>& argv_text,
                                      const SpawnOptions& options, const int in_pipe[2],
                                      const int out_pipe[2], const int err_pipe[2]) {
  rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  // Ignored signals stay ignored across exec, and SpawnProgram itself ignores SIGPIPE once it has
  // piped an input, so later programs would inherit that.
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) signal(s, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (in_pipe[0] >= 0) {
    dup2(in_pipe[0], 0);
  } else if (options.stdin_mode == STDIN_NULL) {
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    if (null_fd != 0) close(null_fd);
  } else {
    close(0);
  }
  if (out_pipe[1] >= 0) dup2(out_pipe[1], 1);
  if (options.output_closed) close(1);
  if (err_pipe[1] >= 0) dup2(err_pipe[1], 2);
  if (options.error_closed) close(2);
  // The copies on 0 to 2 remain. A program that kept the write end of its own input pipe would
  // never see the input end.
  for (const int* p : {in_pipe, out_pipe, err_pipe})
    for (int k = 0; k < 2; k++)
      if (p[k] > 2) close(p[k]);
  // _exit keeps the copied test program from running its exit handlers. 126 means that the folder
  // could not be entered, 127 below that the program could not be started.
  if (!options.work_dir.empty() && chdir(options.work_dir.c_str()) != 0) _exit(126);
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  // A pending alarm survives exec and by default ends the program with SIGALRM; 0 sets none.
  alarm(options.timeout_s);
  execvp(argv[0], argv.data());
  _exit(127);
}

static void GiveInput(SpawnedProgram& child) {
  if (!child.input.empty()) {
    ssize_t ignored = write(child.in_fd, child.input.data(), child.input.size());
    (void)ignored;
  }
  // Closing is what gives the program its end of input; -1 then tells FinishProgram that no input
  // is being held.
  close(child.in_fd);
  child.in_fd = -1;
}

SpawnedProgram SpawnProgram(const std::string& program, const std::vector<std::string>& args,
                            const SpawnOptions& options) {
  bool piped = options.stdin_mode == STDIN_BYTES || options.stdin_mode == STDIN_HELD_OPEN;
  int in_pipe[2] = {-1, -1}, out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
  if ((piped && pipe(in_pipe) != 0) || (!options.output_closed && pipe(out_pipe) != 0) ||
      (!options.error_closed && pipe(err_pipe) != 0))
    throw std::runtime_error("pipe failed");
  // Has to come before the read end may be closed below: writing to a pipe without a reader raises
  // SIGPIPE in the test program.
  if (options.output_blocked && out_pipe[1] >= 0) FillPipe(out_pipe[1]);
  if (options.output_unread && out_pipe[0] >= 0) {
    close(out_pipe[0]);
    out_pipe[0] = -1;
  }
  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  SpawnedProgram child;
  child.input = options.input;
  child.hold_seconds = options.hold_seconds;
  child.start = std::chrono::steady_clock::now();
  std::fflush(stdout);
  std::fflush(stderr);
  child.pid = fork();
  if (child.pid < 0) throw std::runtime_error("fork failed");
  if (child.pid == 0) StartInChild(argv_text, options, in_pipe, out_pipe, err_pipe);
  // The parent must let go of the child's ends; while it held a write end itself, the outputs
  // would never report their end.
  for (int fd : {in_pipe[0], out_pipe[1], err_pipe[1]})
    if (fd >= 0) close(fd);
  child.out_fd = out_pipe[0];
  child.err_fd = err_pipe[0];
  if (piped) {
    // The program may end before it reads its input; that is no failure of
    // the test, so the broken pipe must not end the test program.
    signal(SIGPIPE, SIG_IGN);
    child.in_fd = in_pipe[1];
    if (options.stdin_mode == STDIN_BYTES) GiveInput(child);
  }
  return child;
}

// What is read here is gone from the pipe, so the caller must pass err_so_far on to FinishProgram.
// Searching the whole text so far finds a match split between two reads. timeout_ms applies to
// each wait, not to the total.
bool ErrorShows(SpawnedProgram& child, std::string& err_so_far, const std::string& text,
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

FinishedProgram FinishProgram(SpawnedProgram& child, const std::string& err_so_far) {
  FinishedProgram done;
  done.err = err_so_far;
  std::chrono::steady_clock::time_point input_time = child.start;
  // Both outputs are read as they come, so that neither pipe fills up, until
  // both end; or, when a process the program left behind (a browser's
  // helper) holds them open, until the program has ended and nothing more
  // is waiting in them.
  bool ended = false;
  while (child.out_fd >= 0 || child.err_fd >= 0) {
    int timeout_ms = ended ? 0 : kEndCheckMs;
    if (child.in_fd >= 0) {
      // Input is still open here only when it is held. The hold counts from the start of the
      // program, so time spent in ErrorShows is part of it.
      double left = child.hold_seconds - SecondsSince(child.start);
      if (left <= 0) {
        done.running_after_hold = true;
        input_time = std::chrono::steady_clock::now();
        GiveInput(child);
        continue;
      }
      // Rounded up, so that poll does not wake just before the hold is over and spin: 0.0304 s
      // left gives 31 ms.
      timeout_ms = std::min(timeout_ms, static_cast<int>(left * 1000) + 1);
    }
    pollfd fds[2] = {{child.out_fd, POLLIN, 0}, {child.err_fd, POLLIN, 0}};
    int ready = poll(fds, 2, timeout_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready == 0) {
      // The program's end is noticed in one round and the loop left in a later one, because output
      // may have been written between the poll and the waitpid; it is read first.
      if (ended) break;
      ended = waitpid(child.pid, &done.status, WNOHANG) == child.pid;
      continue;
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
  // The program ended (its outputs closed) during the hold.
  if (child.in_fd >= 0) {
    close(child.in_fd);
    child.in_fd = -1;
  }
  for (int fd : {child.out_fd, child.err_fd})
    if (fd >= 0) close(fd);
  child.out_fd = child.err_fd = -1;
  // A program already reaped in the loop must not be waited for again. Here the wait blocks, and
  // repeats when a signal interrupts it.
  while (!ended && waitpid(child.pid, &done.status, 0) < 0 && errno == EINTR) {
  }
  child.pid = -1;
  done.seconds = SecondsSince(child.start);
  if (done.running_after_hold) done.seconds_after_input = SecondsSince(input_time);
  // A program ended by a signal, such as the alarm, has no exit code and gives -1; status keeps
  // the details.
  done.exit_code = WIFEXITED(done.status) ? WEXITSTATUS(done.status) : -1;
  done.out_lines = SplitLines(done.out);
  return done;
}

FinishedProgram RunProgram(const std::string& program, const std::vector<std::string>& args,
                           const SpawnOptions& options) {
  SpawnedProgram child = SpawnProgram(program, args, options);
  return FinishProgram(child);
}

ProcessResult RunRiftlaneBinary(const std::string& work_dir, const std::vector<std::string>& args,
                                const std::string& input) {
  ProcessOptions options;
  options.input = input;
  return RunRiftlaneBinary(work_dir, args, options);
}

ProcessResult RunRiftlaneBinary(const std::string& work_dir, const std::vector<std::string>& args,
                                const ProcessOptions& options) {
  std::vector<std::string> argv_text;
  const char* runner = std::getenv("RIFTLANE_RUNNER");
  // With a runner, the runner is the program started and the binary's path becomes its first
  // argument, ahead of args.
  if (runner && *runner) argv_text.push_back(RiftlaneBinaryPath());
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  SpawnOptions spawn;
  spawn.stdin_mode = options.stdin_mode;
  spawn.input = options.input;
  spawn.hold_seconds = options.hold_seconds;
  spawn.timeout_s = 0;
  spawn.work_dir = work_dir;
  FinishedProgram done =
      RunProgram(runner && *runner ? runner : RiftlaneBinaryPath(), argv_text, spawn);
  ProcessResult result{};
  result.exit_code = done.exit_code;
  result.output = done.out;
  result.lines = done.out_lines;
  result.seconds = done.seconds;
  result.error_output = done.err;
  result.error_lines = SplitLines(done.err);
  result.running_after_hold = done.running_after_hold;
  result.seconds_after_input = done.seconds_after_input;
  return result;
}
