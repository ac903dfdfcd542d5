// The POSIX console: standard output is the screen, standard input the
// keyboard. Tones are written only to a terminal. While a
// key wait runs on a terminal it is switched to non-canonical, no-echo mode,
// and restored afterwards, at program exit, and when a signal such as Ctrl-C
// ends the program during the wait.
#include <poll.h>
#include <signal.h>
#include <sys/uio.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/ending_signals_posix.h"
#include "platform/escape_keys.h"

namespace {

bool have_saved_mode = false;
termios saved_mode;

int pending_byte = -1;    // a byte already taken from standard input
int pending_second = -1;  // the second code of an extended key
bool input_ended = false;

void WriteLineReal(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Writes the pieces whole, taking up a write that stopped part-way where it
// stopped; false when the screen fails.
bool WritePieces(iovec* pieces, int count) {
  for (;;) {
    while (count > 0 && pieces->iov_len == 0) {
      pieces++;
      count--;
    }
    if (count == 0) return true;
    ssize_t put = writev(STDOUT_FILENO, pieces, count);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    size_t done = static_cast<size_t>(put);
    while (count > 0 && done >= pieces->iov_len) {
      done -= pieces->iov_len;
      pieces++;
      count--;
    }
    if (count > 0) {
      pieces->iov_base = static_cast<char*>(pieces->iov_base) + done;
      pieces->iov_len -= done;
    }
  }
}

void WriteLinesReal(const LineBatch& lines) {
  std::fflush(stdout);  // whatever stdio still holds comes first
  size_t count = LineCount(lines);
  if (count == 0) return;
  // Each line with "\n" instead of the batch's CR LF, written from the
  // batch's own text without a copy: a piece runs from the LF that ends the
  // line before (the first from the text's start) to the end of its line's
  // text, leaving each CR out, and one last piece is the last LF. So n lines
  // take n + 1 pieces, gathered into writes of as many as one takes.
  constexpr int kPiecesPerWrite = 1024;
  iovec pieces[kPiecesPerWrite];
  int used = 0;
  char* text = const_cast<char*>(lines.text.data());  // writev only reads it
  for (size_t i = 0; i <= count; i++) {
    size_t from = i == 0 ? 0 : lines.ends[i - 1] - 1;
    size_t to = i < count ? lines.ends[i] - kBatchLineEndSize : lines.ends[i - 1];
    pieces[used++] = {text + from, to - from};
    if (used == kPiecesPerWrite) {
      if (!WritePieces(pieces, used)) return;
      used = 0;
    }
  }
  WritePieces(pieces, used);
}

void WriteErrorLineReal(const std::string& text) {
  std::fflush(stdout);
  std::fputs(text.c_str(), stderr);
  std::fputs("\n", stderr);
  std::fflush(stderr);
}

void RestoreTerminal() {
  if (!have_saved_mode) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
  have_saved_mode = false;
}

// Signals that end the program while the terminal is in key mode: the mode
// is restored first, then the signal takes the course it had before the wait.
// A signal the program was started to ignore stays ignored.
struct sigaction earlier_actions[kEndingSignalCount];

void RestoreAndRaise(int signal_number) {
  if (have_saved_mode) tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
  have_saved_mode = false;
  for (int i = 0; i < kEndingSignalCount; i++)
    if (kEndingSignals[i] == signal_number) sigaction(signal_number, &earlier_actions[i], nullptr);
  raise(signal_number);
}

void CatchEndingSignals() {
  for (int i = 0; i < kEndingSignalCount; i++) {
    sigaction(kEndingSignals[i], nullptr, &earlier_actions[i]);
    if (earlier_actions[i].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RestoreAndRaise;
    sigemptyset(&action.sa_mask);
    sigaction(kEndingSignals[i], &action, nullptr);
  }
}

void RestoreEarlierActions() {
  for (int i = 0; i < kEndingSignalCount; i++)
    sigaction(kEndingSignals[i], &earlier_actions[i], nullptr);
}

void BeginKeyWaitReal() {
  if (have_saved_mode || !isatty(STDIN_FILENO)) return;
  if (tcgetattr(STDIN_FILENO, &saved_mode) != 0) return;
  static bool exit_hook = false;
  if (!exit_hook) {
    std::atexit(RestoreTerminal);
    exit_hook = true;
  }
  CatchEndingSignals();
  termios raw = saved_mode;
  raw.c_lflag &= ~(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  have_saved_mode = true;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

void EndKeyWaitReal() {
  if (!have_saved_mode) return;
  RestoreTerminal();
  RestoreEarlierActions();
}

// Waits up to timeout_ms for a byte of standard input; -1 when none came or
// the input has ended.
int TakeByte(int timeout_ms) {
  if (pending_byte >= 0) {
    int c = pending_byte;
    pending_byte = -1;
    return c;
  }
  if (input_ended) return -1;
  pollfd poller{STDIN_FILENO, POLLIN, 0};
  int ready;
  do {
    ready = poll(&poller, 1, timeout_ms);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return -1;
  unsigned char c;
  ssize_t got;
  do {
    got = read(STDIN_FILENO, &c, 1);
  } while (got < 0 && errno == EINTR);
  // A descriptor left non-blocking can see a spurious wake-up; that is no end.
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return -1;
  if (got <= 0) {
    input_ended = true;
    return -1;
  }
  return c;
}

bool KeyWaitingReal() {
  if (pending_second >= 0 || pending_byte >= 0) return true;
  pending_byte = TakeByte(0);
  return pending_byte >= 0;
}

// A look for a byte tells the end apart: poll reports a closed descriptor,
// a hang-up or an error as ready, and the read then gives 0 or fails; a byte
// that comes instead is kept as the next key.
bool InputEndedReal() {
  if (KeyWaitingReal()) return false;
  return input_ended;
}

constexpr int kUnknownSequence = 255;  // read back as the key code -255

// Reads the rest of an ANSI escape sequence whole, so none of it reaches the
// shell later, and gives its extended code; -1 when ESC stood alone.
int ReadEscapeSequence() {
  char text[16] = {0};
  int length = 0;
  int c = TakeByte(50);
  if (c < 0) return -1;
  text[length++] = static_cast<char>(c);
  if (c == 'O') {
    int x = TakeByte(50);
    if (x >= 0) text[length++] = static_cast<char>(x);
  } else if (c == '[') {
    for (;;) {
      int x = TakeByte(50);
      if (x < 0) break;
      if (length < 15) text[length++] = static_cast<char>(x);
      // "[[" starts the Linux console's F1 to F5, closed by one more letter.
      if (length == 2 && x == '[') continue;
      if (x >= 0x40 && x <= 0x7E) break;
    }
  } else {
    // ESC and an ordinary key: the sequence is ESC alone, the key stays.
    pending_byte = c;
    return -1;
  }
  int code = EscapeKeyCode(text);
  return code < 0 ? kUnknownSequence : code;
}

int ReadKeyReal() {
  if (pending_second >= 0) {
    int code = pending_second;
    pending_second = -1;
    return code;
  }
  int c = TakeByte(-1);
  if (c < 0) return 0;
  if (c == 0) {
    int second = TakeByte(50);
    pending_second = second < 0 ? 0 : second;
    return 0;
  }
  if (c == 27) {
    int code = ReadEscapeSequence();
    if (code < 0) return 27;
    pending_second = code;
    return 0;
  }
  return c;
}

void WaitMsReal(int milliseconds) {
  timespec rest{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}

void ToneReal(int /*frequency*/, int milliseconds) {
  if (!isatty(STDOUT_FILENO)) return;
  std::fputc('\a', stdout);
  std::fflush(stdout);
  WaitMsReal(milliseconds);
}

const ConsoleOps kPosixConsole = {
    .write_line = WriteLineReal,
    .write_lines = WriteLinesReal,
    .write_error_line = WriteErrorLineReal,
    .begin_key_wait = BeginKeyWaitReal,
    .end_key_wait = EndKeyWaitReal,
    .key_waiting = KeyWaitingReal,
    .input_ended = InputEndedReal,
    .read_key = ReadKeyReal,
    .tone = ToneReal,
    .wait_ms = WaitMsReal,
};

}  // namespace

const ConsoleOps& PlatformConsole() { return kPosixConsole; }

void PrepareConsole() { signal(SIGPIPE, SIG_IGN); }
