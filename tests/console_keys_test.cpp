// Keys on POSIX: the table of escape sequences, and the real console reading
// keys from a pipe that stands in for standard input (ordinary keys, code 0
// with a second code, escape sequences read whole, ESC alone).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/abort.h"
#include "platform/console.h"
#include "platform/escape_keys.h"

namespace {

TEST(EscapeKeyCode, KnownSequences) {
  struct Case {
    const char* sequence;
    int code;
  };
  const Case cases[] = {
      // F1 to F10, xterm forms.
      {"OP", 59},
      {"OQ", 60},
      {"OR", 61},
      {"OS", 62},
      {"[15~", 63},
      {"[17~", 64},
      {"[18~", 65},
      {"[19~", 66},
      {"[20~", 67},
      {"[21~", 68},
      // F1 to F4, VT forms; F1 to F5, Linux console.
      {"[11~", 59},
      {"[12~", 60},
      {"[13~", 61},
      {"[14~", 62},
      {"[[A", 59},
      {"[[B", 60},
      {"[[C", 61},
      {"[[D", 62},
      {"[[E", 63},
      // Arrows in both cursor modes.
      {"[A", 72},
      {"[B", 80},
      {"[D", 75},
      {"[C", 77},
      {"OA", 72},
      {"OB", 80},
      {"OD", 75},
      {"OC", 77},
      // Home, End, PgUp, PgDn, Ins, Del.
      {"[H", 71},
      {"OH", 71},
      {"[1~", 71},
      {"[7~", 71},
      {"[F", 79},
      {"OF", 79},
      {"[4~", 79},
      {"[8~", 79},
      {"[5~", 73},
      {"[6~", 81},
      {"[2~", 82},
      {"[3~", 83},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeKeyCode(c.sequence), c.code) << c.sequence;
}

TEST(EscapeKeyCode, UnknownSequencesAreNegative) {
  for (const char* s : {"", "[", "O", "[Z", "[99~", "[1;5A", "[23~", "OX", "[[F", "[a"})
    EXPECT_LT(EscapeKeyCode(s), 0) << s;
}

// Standard input replaced by a pipe for the lifetime of the object; the
// write end stays open so the input never ends.
class PipeAsStdin {
 public:
  PipeAsStdin() {
    saved_ = dup(STDIN_FILENO);
    int fds[2];
    if (pipe(fds) != 0) return;
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    write_end_ = fds[1];
  }
  ~PipeAsStdin() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
    close(write_end_);
  }
  void Type(const std::string& bytes) {
    ssize_t put = write(write_end_, bytes.data(), bytes.size());
    (void)put;
  }

 private:
  int saved_ = -1;
  int write_end_ = -1;
};

class RealConsoleKeys : public testing::Test {
 protected:
  // Every key read here must leave nothing behind.
  void TearDown() override { EXPECT_FALSE(PlatformConsole().key_waiting()); }
  PipeAsStdin input;
};

TEST_F(RealConsoleKeys, NoKeyWaitingOnAnEmptyPipe) {
  EXPECT_FALSE(PlatformConsole().key_waiting());
}

TEST_F(RealConsoleKeys, ReadKeyCodeGivesCodesAndNegativeExtendedCodes) {
  struct Case {
    std::string bytes;
    int16_t code;
  };
  const Case cases[] = {
      {"A", 65},
      {"\n", 10},
      {std::string("\0;", 2), -59},
      {"\x1b[A", -72},
      {"\x1bOP", -59},
      {"\x1b[21~", -68},
      {"\x1b[[E", -63},
      {"\x1b[3~", -83},
      // A sequence no key sends is still read whole, as some negative value.
      {"\x1b[1;5A", -255},
  };
  for (const Case& c : cases) {
    input.Type(c.bytes);
    ASSERT_TRUE(PlatformConsole().key_waiting());
    EXPECT_EQ(ReadKeyCode(PlatformConsole()), c.code);
    EXPECT_FALSE(PlatformConsole().key_waiting()) << "bytes left over";
  }
}

TEST_F(RealConsoleKeys, SequenceIsReadWholeAndTheNextKeyStays) {
  input.Type("\x1b[15~q");
  EXPECT_EQ(PlatformConsole().read_key(), 0);
  EXPECT_EQ(PlatformConsole().read_key(), 63);
  ASSERT_TRUE(PlatformConsole().key_waiting());
  EXPECT_EQ(PlatformConsole().read_key(), 'q');
}

TEST_F(RealConsoleKeys, EscapeAloneOrBeforeAnOrdinaryKeyIsTheKeyEscape) {
  input.Type("\x1b");
  EXPECT_EQ(ReadKeyCode(PlatformConsole()), 27);
  input.Type("\x1bx");
  EXPECT_EQ(ReadKeyCode(PlatformConsole()), 27);
  ASSERT_TRUE(PlatformConsole().key_waiting());
  EXPECT_EQ(ReadKeyCode(PlatformConsole()), 'x');
}

}  // namespace
