// Starting the binary with pipes on its standard streams.
#include "support/process_runner.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

std::string RiftlaneBinaryPath() {
  const char* exe = std::getenv("RIFTLANE_EXE");
  if (exe && *exe) return exe;
#ifdef RIFTLANE_BINARY
  return RIFTLANE_BINARY;
#else
  return "riftlane";
#endif
}

bool RunsWindowsBuild() {
  const char* style = std::getenv("RIFTLANE_DIR_STYLE");
  return style && std::string(style) == "windows";
}

std::string MatchDirArg(const std::string& dir) {
  if (!RunsWindowsBuild()) return dir;
  std::string text = "Z:" + dir;
  for (char& c : text)
    if (c == '/') c = '\\';
  return text;
}

static std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); i++) {
    char c = text[i];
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

ProcessResult RunRiftlaneBinary(const std::string& work_dir, const std::vector<std::string>& args,
                                const std::string& input) {
  ProcessOptions options;
  options.input = input;
  return RunRiftlaneBinary(work_dir, args, options);
}

static double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

ProcessResult RunRiftlaneBinary(const std::string& work_dir, const std::vector<std::string>& args,
                                const ProcessOptions& options) {
  std::vector<std::string> argv_text;
  const char* runner = std::getenv("RIFTLANE_RUNNER");
  if (runner && *runner) argv_text.push_back(runner);
  argv_text.push_back(RiftlaneBinaryPath());
  argv_text.insert(argv_text.end(), args.begin(), args.end());

  bool piped = options.stdin_mode == STDIN_BYTES || options.stdin_mode == STDIN_HELD_OPEN;
  int in_pipe[2] = {-1, -1}, out_pipe[2], err_pipe[2];
  if ((piped && pipe(in_pipe) != 0) || pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
    throw std::runtime_error("pipe failed");
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    if (piped) {
      dup2(in_pipe[0], 0);
      close(in_pipe[0]);
      close(in_pipe[1]);
    } else if (options.stdin_mode == STDIN_NULL) {
      int null_fd = open("/dev/null", O_RDONLY);
      dup2(null_fd, 0);
      if (null_fd != 0) close(null_fd);
    } else {
      close(0);
    }
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    close(out_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[0]);
    close(err_pipe[1]);
    // As a shell would start it: default dispositions, no signal blocked.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(s, SIG_DFL);
    if (!work_dir.empty() && chdir(work_dir.c_str()) != 0) _exit(120);
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(121);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  // The program may have ended before it read its input; that is no
  // failure of the test, so the broken pipe must not end the test program.
  signal(SIGPIPE, SIG_IGN);
  auto write_input = [&] {
    if (!options.input.empty()) {
      ssize_t ignored = write(in_pipe[1], options.input.data(), options.input.size());
      (void)ignored;
    }
    close(in_pipe[1]);
    in_pipe[1] = -1;
  };
  if (piped) {
    close(in_pipe[0]);
    if (options.stdin_mode == STDIN_BYTES) write_input();
  }

  ProcessResult result{};
  std::chrono::steady_clock::time_point input_time = start;
  // Both outputs are read as they come, so that neither pipe fills up.
  struct pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* texts[2] = {&result.output, &result.error_output};
  int open_count = 2;
  while (open_count > 0) {
    int timeout_ms = -1;
    if (in_pipe[1] >= 0) {
      double left = options.hold_seconds - SecondsSince(start);
      if (left <= 0) {
        result.running_after_hold = true;
        input_time = std::chrono::steady_clock::now();
        write_input();
        continue;
      }
      timeout_ms = static_cast<int>(left * 1000) + 1;
    }
    if (poll(fds, 2, timeout_ms) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; i++) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[4096];
      ssize_t got = read(fds[i].fd, buf, sizeof buf);
      if (got > 0) {
        texts[i]->append(buf, static_cast<size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        open_count--;
      }
    }
  }
  // The program ended (its outputs closed) during the hold.
  if (in_pipe[1] >= 0) close(in_pipe[1]);
  int status = 0;
  waitpid(child, &status, 0);
  result.seconds = SecondsSince(start);
  if (result.running_after_hold) result.seconds_after_input = SecondsSince(input_time);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.lines = SplitLines(result.output);
  result.error_lines = SplitLines(result.error_output);
  return result;
}
