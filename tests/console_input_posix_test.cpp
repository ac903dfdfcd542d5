// The real console on POSIX, in forked children since it keeps the state of
// standard input: when the input counts as ended (nobody can press a key) and
// when not, and gathered lines written to standard output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "support/forked_child.h"
#include "support/match_builder.h"

namespace {

const ConsoleOps& Real() { return PlatformConsole(); }

int EndedOnly() { return Real().input_ended() ? 0 : 1; }

int InputFromNull() {
  int fd = open("/dev/null", O_RDONLY);
  if (fd < 0 || dup2(fd, 0) != 0) return 80;
  return EndedOnly();
}

int InputClosed() {
  close(0);
  return EndedOnly();
}

int PipeWithoutWriter() {
  int p[2];
  if (pipe(p) != 0 || dup2(p[0], 0) != 0) return 80;
  close(p[0]);
  close(p[1]);
  return EndedOnly();
}

int EmptyFile(const std::string& dir) {
  int fd = open((dir + "empty").c_str(), O_CREAT | O_RDONLY, 0644);
  if (fd < 0 || dup2(fd, 0) != 0) return 80;
  return EndedOnly();
}

// A writer that stays: no end; a byte it writes is a key, still no end; the
// end comes when the writer goes.
int PipeHeldOpen() {
  int p[2];
  if (pipe(p) != 0 || dup2(p[0], 0) != 0) return 80;
  close(p[0]);
  if (Real().input_ended()) return 1;
  if (write(p[1], "k", 1) != 1) return 81;
  if (Real().input_ended()) return 2;
  if (!Real().key_waiting()) return 3;
  if (Real().read_key() != 'k') return 4;
  if (Real().input_ended()) return 5;
  close(p[1]);
  return Real().input_ended() ? 0 : 6;
}

// A byte left behind by a writer that has gone is read first.
int ByteAfterTheWriterWent() {
  int p[2];
  if (pipe(p) != 0 || dup2(p[0], 0) != 0) return 80;
  close(p[0]);
  if (write(p[1], "k", 1) != 1) return 81;
  close(p[1]);
  if (Real().input_ended()) return 1;
  if (Real().read_key() != 'k') return 2;
  return Real().input_ended() ? 0 : 3;
}

// A terminal without typing is no end; a terminal whose other side has gone is.
int Terminal() {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return 80;
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  if (slave < 0 || dup2(slave, 0) != 0) return 81;
  close(slave);
  if (Real().input_ended()) return 1;
  close(master);
  return Real().input_ended() ? 0 : 2;
}

struct ConsoleInputPosix : ::testing::Test {
  std::string dir = MakeTempDir();
  ~ConsoleInputPosix() override { RemoveTree(dir); }
};

TEST_F(ConsoleInputPosix, InputEnded) {
  struct Case {
    const char* name;
    std::function<int()> body;  // 0 when the console answers as it must
  };
  const Case cases[] = {
      {"standard input on /dev/null", InputFromNull},
      {"standard input closed", InputClosed},
      {"a pipe at its end", PipeWithoutWriter},
      {"an empty file", [&] { return EmptyFile(dir); }},
      {"a pipe held open", PipeHeldOpen},
      {"a byte left in a pipe at its end", ByteAfterTheWriterWent},
      {"a terminal", Terminal},
  };
  for (const Case& c : cases) {
    int status = RunInChild(c.body);
    EXPECT_TRUE(WIFEXITED(status)) << c.name << " status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.name;
  }
}

// What a child writes to standard output through the real console, seen at
// the other end of a pipe.
std::string ScreenOf(const std::function<void()>& writes) {
  int p[2];
  if (pipe(p) != 0) return "<no pipe>";
  pid_t child = StartChild([&] {
    close(p[0]);
    dup2(p[1], 1);
    close(p[1]);
    writes();
    return 0;
  });
  close(p[1]);
  std::string screen = ReadToEnd(p[0]);
  close(p[0]);
  int status = WaitChild(child);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "<child failed>";
  return screen;
}

TEST(ConsoleWriteLinesPosix, EveryLineWithItsLineEndInOrder) {
  std::vector<std::string> many(3000, std::string(99, 'x'));  // more than a pipe holds
  std::string many_screen;
  for (const std::string& line : many) many_screen += line + "\n";
  // Lines around and beyond the 16 KiB the screen's copy goes through.
  std::vector<std::string> long_lines = {"a", std::string(16383, 'b'), std::string(40000, 'c'),
                                         std::string(16384, 'd'), "e"};
  std::string long_screen;
  for (const std::string& line : long_lines) long_screen += line + "\n";
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string screen;
  };
  const Case cases[] = {
      {"three lines", {"a", "", "b c"}, "a\n\nb c\n"},
      {"no lines", {}, ""},
      {"many lines", many, many_screen},
      {"long lines", long_lines, long_screen},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScreenOf([&] {
                LineBatch lines;
                for (const std::string& line : c.lines) AddLine(lines, line);
                Real().write_lines(lines);
              }),
              c.screen)
        << c.name;
}

TEST(ConsoleWriteLinesPosix, StaysInOrderWithSingleLines) {
  std::string screen = ScreenOf([] {
    Real().write_line("first");
    Real().write_lines(LinesOf({"second", "third"}));
    Real().write_line("fourth");
  });
  EXPECT_EQ(screen, "first\nsecond\nthird\nfourth\n");
}

}  // namespace
