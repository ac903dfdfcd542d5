#include "support/process_runner.h"

#include <fcntl.h>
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

std::string MatchDirArg(const std::string& dir) {
  const char* style = std::getenv("RIFTLANE_DIR_STYLE");
  if (!style || std::string(style) != "windows") return dir;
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
  std::vector<std::string> argv_text;
  const char* runner = std::getenv("RIFTLANE_RUNNER");
  if (runner && *runner) argv_text.push_back(runner);
  argv_text.push_back(RiftlaneBinaryPath());
  argv_text.insert(argv_text.end(), args.begin(), args.end());

  int in_pipe[2], out_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) throw std::runtime_error("pipe failed");
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(out_pipe[1], 2);
    close(in_pipe[0]);
    close(in_pipe[1]);
    close(out_pipe[0]);
    close(out_pipe[1]);
    signal(SIGPIPE, SIG_DFL);  // as a shell would start it
    if (!work_dir.empty() && chdir(work_dir.c_str()) != 0) _exit(120);
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(121);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  if (!input.empty()) {
    // The program may have ended before it read its input; that is no
    // failure of the test, so the broken pipe must not end the test program.
    signal(SIGPIPE, SIG_IGN);
    ssize_t ignored = write(in_pipe[1], input.data(), input.size());
    (void)ignored;
  }
  close(in_pipe[1]);
  std::string output;
  char buf[4096];
  ssize_t got;
  while ((got = read(out_pipe[0], buf, sizeof buf)) > 0) output.append(buf, static_cast<size_t>(got));
  close(out_pipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return {code, output, SplitLines(output), seconds};
}
