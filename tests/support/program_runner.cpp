/*
 * Runs a program to its end with its output and error going to files in a scratch directory, which
 * are read back after the wait and then removed. Because the streams are files and not pipes, the
 * parent can wait first: a child that writes a lot never blocks for want of a reader.
 */
#include "support/program_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "support/match_builder.h"

std::string ShowBinaryPath() {
#ifdef RIFTLANE_SHOW_BINARY
  return RIFTLANE_SHOW_BINARY;
#else
  return "riftlane-show";
#endif
}

static std::vector<std::string> SplitAtNewlines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // Text after the last newline still counts as a line, while a final newline adds none:
    // "a\n\nb\n" gives "a", "", "b".
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
  std::string scratch = MakeTempDir();
  std::string out_path = scratch + "out", err_path = scratch + "err";
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // _exit keeps the forked copy from running the test process's exit handlers; 120 marks a
    // stream that did not open, 121 a failed exec.
    if (in < 0 || out < 0 || err < 0) _exit(120);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<std::string> argv_text{program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(121);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ProgramResult result{
      WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out_path), ReadText(err_path), {}};
  result.out_lines = SplitAtNewlines(result.out);
  RemoveTree(scratch);
  return result;
}
