// The key wait on a real terminal: the terminal is in non-canonical, no-echo
// mode only while the wait runs, and is back as it was afterwards, also when
// a key ends the wait and when Ctrl-C ends the program during it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/match_builder.h"
#include "support/process_runner.h"

namespace {

struct TerminalRun {
  int master = -1;
  pid_t child = -1;
  std::string output;
};

// Starts riftlane without parameters (error 4, then the key wait) on a fresh
// pseudo-terminal, in the folder dir.
TerminalRun StartOnTerminal(const std::string& dir) {
  TerminalRun run;
  run.master = posix_openpt(O_RDWR | O_NOCTTY);
  if (run.master < 0 || grantpt(run.master) != 0 || unlockpt(run.master) != 0) return run;
  std::string slave = ptsname(run.master);
  run.child = fork();
  if (run.child == 0) {
    // As a shell starts it: no signal blocked, whatever the test program
    // holds at the moment.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(s, SIG_DFL);
    setsid();
    int tty = open(slave.c_str(), O_RDWR);
    if (tty < 0) _exit(120);
    dup2(tty, 0);
    dup2(tty, 1);
    dup2(tty, 2);
    if (chdir(dir.c_str()) != 0) _exit(121);
    std::string binary = RiftlaneBinaryPath();
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(122);
  }
  return run;
}

// Reads the terminal's output until text shows up or a few seconds pass.
// Takes what the terminal holds within timeout_ms; false when nothing came.
bool ReadOnce(TerminalRun& run, int timeout_ms) {
  pollfd p{run.master, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return false;
  char buf[512];
  ssize_t got = read(run.master, buf, sizeof buf);
  if (got <= 0) return false;
  run.output.append(buf, static_cast<size_t>(got));
  return true;
}

// Reads the terminal's output until text shows up or a few seconds pass.
bool ReadUntil(TerminalRun& run, const std::string& text) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (run.output.find(text) == std::string::npos)
    if (!ReadOnce(run, 100) && std::chrono::steady_clock::now() > until) return false;
  return true;
}

// Takes what the terminal still holds after the program has ended.
void Drain(TerminalRun& run) {
  while (ReadOnce(run, 200)) {
  }
}

bool InKeyMode(int master) {
  termios mode;
  if (tcgetattr(master, &mode) != 0) return false;
  return (mode.c_lflag & (ICANON | ECHO)) == 0;
}

bool InLineMode(int master) {
  termios mode;
  if (tcgetattr(master, &mode) != 0) return false;
  return (mode.c_lflag & ICANON) && (mode.c_lflag & ECHO);
}

// The mode switch follows the prompt and the tone; gives it a moment.
bool WaitForKeyMode(int master) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!InKeyMode(master) && std::chrono::steady_clock::now() < until) usleep(10000);
  return InKeyMode(master);
}

struct TerminalModePosix : ::testing::Test {
  std::string dir = MakeTempDir();
  ~TerminalModePosix() override { RemoveTree(dir); }
};

TEST_F(TerminalModePosix, KeyEndsTheWaitAndTheModeIsRestored) {
  TerminalRun run = StartOnTerminal(dir);
  ASSERT_GT(run.child, 0);
  ASSERT_TRUE(ReadUntil(run, "Press any key to continue ...")) << run.output;
  EXPECT_TRUE(WaitForKeyMode(run.master));
  ASSERT_EQ(write(run.master, "\x1b[A", 3), 3);  // an arrow key, read whole
  int status = 0;
  waitpid(run.child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 4);
  EXPECT_TRUE(InLineMode(run.master));
  Drain(run);
  // The tone sounded on the terminal; no cursor sequence was written, the
  // report followed the last line.
  EXPECT_EQ(run.output.find("\x1b["), std::string::npos) << run.output;
  EXPECT_NE(run.output.find('\a'), std::string::npos);
  close(run.master);
}

// The terminal's text split at its line ends, the tone taken out.
std::vector<std::string> TerminalLines(std::string text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\a' || c == '\r') continue;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

TEST_F(TerminalModePosix, ErrorReportFollowsTheLastLineThenTheToneSounds) {
  TerminalRun run = StartOnTerminal(dir);
  ASSERT_GT(run.child, 0);
  ASSERT_TRUE(ReadUntil(run, "Press any key to continue ...")) << run.output;
  ASSERT_TRUE(WaitForKeyMode(run.master));
  ASSERT_EQ(write(run.master, "k", 1), 1);
  int status = 0;
  waitpid(run.child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 4);
  Drain(run);
  close(run.master);
  EXPECT_EQ(run.output.find("\x1b["), std::string::npos) << run.output;
  // One tone, after the error line on standard error.
  size_t bell = run.output.find('\a');
  ASSERT_NE(bell, std::string::npos) << run.output;
  EXPECT_EQ(run.output.find('\a', bell + 1), std::string::npos);
  size_t error_line = run.output.find("riftlane: error 4: ");
  ASSERT_NE(error_line, std::string::npos) << run.output;
  EXPECT_GT(bell, error_line);
  // The five opening lines, then the report straight after them, line by line.
  std::vector<std::string> lines = TerminalLines(run.output);
  ASSERT_EQ(lines.size(), 10u) << run.output;
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1].rfind("This is Riftlane", 0), 0u);
  EXPECT_EQ(lines[3], "You called 'Riftlane'.");
  EXPECT_EQ(lines[4], "");
  std::vector<std::string> report(lines.begin() + 5, lines.end());
  EXPECT_EQ(report, (std::vector<std::string>{
                        "", "Nothing to do. Call Riftlane /? for help.", "*** Program aborted! ***",
                        "Press any key to continue ...",
                        "riftlane: error 4: Nothing to do. Call Riftlane /? for help. (no "
                        "parameters; e.g. riftlane /s /srv/game/; for help: riftlane --help)"}));
}

TEST_F(TerminalModePosix, InterruptDuringTheWaitRestoresTheMode) {
  TerminalRun run = StartOnTerminal(dir);
  ASSERT_GT(run.child, 0);
  ASSERT_TRUE(ReadUntil(run, "Press any key to continue ...")) << run.output;
  ASSERT_TRUE(WaitForKeyMode(run.master));
  kill(run.child, SIGINT);
  int status = 0;
  waitpid(run.child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_TRUE(InLineMode(run.master));
  close(run.master);
}

}  // namespace
