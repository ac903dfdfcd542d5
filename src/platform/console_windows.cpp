// The Windows console: standard output is the screen, standard input the
// keyboard. Screen lines end in CR LF, written in binary mode so the runtime
// adds nothing. The tone sounds only on a console. Keys
// come from the console through _kbhit and _getch; when standard input is a
// pipe or a file, a key is a byte waiting on it, and input that is closed or
// at its end never has a key waiting. A pipe that cannot be peeked (Wine
// hands a program its POSIX pipes so) is read by a helper thread that holds
// at most one byte, so that the key test never blocks.
#include <conio.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.h"

namespace {

enum InputKind { INPUT_UNKNOWN, INPUT_CONSOLE, INPUT_PIPE, INPUT_DISK, INPUT_NONE };

InputKind input_kind = INPUT_UNKNOWN;
HANDLE input_handle = INVALID_HANDLE_VALUE;
int pending_byte = -1;    // a byte already taken from a pipe or file
int pending_second = -1;  // the second code of an extended key
bool input_ended = false;

bool OutputIsConsole() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

InputKind Input() {
  if (input_kind != INPUT_UNKNOWN) return input_kind;
  input_handle = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  if (input_handle == nullptr || input_handle == INVALID_HANDLE_VALUE) input_kind = INPUT_NONE;
  else if (GetConsoleMode(input_handle, &mode)) input_kind = INPUT_CONSOLE;
  else if (GetFileType(input_handle) == FILE_TYPE_PIPE) input_kind = INPUT_PIPE;
  else if (GetFileType(input_handle) == FILE_TYPE_DISK) input_kind = INPUT_DISK;
  else input_kind = INPUT_NONE;  // NUL and other devices: nothing ever arrives
  return input_kind;
}

// Screen output in binary mode, so the runtime adds nothing to the CR LF.
void BinaryStdout() {
  static const bool binary = _setmode(_fileno(stdout), _O_BINARY) != -1;
  (void)binary;
}

void WriteLineReal(const std::string& text) {
  BinaryStdout();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fwrite("\r\n", 1, 2, stdout);
  std::fflush(stdout);
}

void WriteErrorLineReal(const std::string& text) {
  std::fflush(stdout);
  std::fputs(text.c_str(), stderr);
  std::fputs("\n", stderr);  // standard error is in text mode: this is CR LF
  std::fflush(stderr);
}

// The batch's text in one buffer (its lines end in CR LF, as the screen's
// do), written through the runtime until all of it is out or the screen
// fails.
void WriteLinesReal(const LineBatch& lines) {
  const std::string& buffer = lines.text;  // the lines with CR LF, as the screen takes them
  BinaryStdout();
  std::fflush(stdout);  // whatever stdio still holds comes first
  const char* next = buffer.data();
  size_t left = buffer.size();
  while (left > 0) {
    unsigned chunk = left > 0x40000000u ? 0x40000000u : static_cast<unsigned>(left);
    int put = _write(_fileno(stdout), next, chunk);
    if (put <= 0) return;
    next += put;
    left -= static_cast<size_t>(put);
  }
}

// A console reads keys without echo by itself; there is no mode to switch.
void BeginKeyWaitReal() {}
void EndKeyWaitReal() {}

// Reads one byte, waiting for it on a pipe; -1 at the end or on a failure.
int ReadOneByte() {
  unsigned char c;
  DWORD got = 0;
  if (!ReadFile(input_handle, &c, 1, &got, nullptr) || got == 0) return -1;
  return c;
}

// The helper thread for a pipe without peeking: it reads a byte, announces
// it with byte_ready and waits for byte_taken before it reads the next one.
// A byte of -1 announces the end of the input, after which the thread ends.
HANDLE byte_ready = nullptr;  // auto-reset
HANDLE byte_taken = nullptr;  // auto-reset
int thread_byte = -1;

DWORD WINAPI PipeReader(void*) {
  for (;;) {
    thread_byte = ReadOneByte();
    bool ended = thread_byte < 0;
    SetEvent(byte_ready);
    if (ended) return 0;
    WaitForSingleObject(byte_taken, INFINITE);
  }
}

bool StartPipeReader() {
  byte_ready = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  byte_taken = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (byte_ready == nullptr || byte_taken == nullptr) return false;
  HANDLE thread = CreateThread(nullptr, 0, PipeReader, nullptr, 0, nullptr);
  if (thread == nullptr) return false;
  CloseHandle(thread);
  return true;
}

// A byte from the helper thread; -1 when none has come yet, or when the
// input has ended (input_ended tells which).
int TakeThreadByte(DWORD timeout_ms) {
  if (WaitForSingleObject(byte_ready, timeout_ms) != WAIT_OBJECT_0) return -1;
  int c = thread_byte;
  if (c < 0) input_ended = true;
  else SetEvent(byte_taken);
  return c;
}

enum PipeWay { PIPE_UNTRIED, PIPE_PEEK, PIPE_THREAD };
PipeWay pipe_way = PIPE_UNTRIED;
constexpr DWORD kFirstByteMs = 50;  // time for the new helper to read a byte

// Takes one byte of a pipe or file; -1 when none is waiting or the input has
// ended. With block set, a pipe is waited on until a byte or its end arrives.
int TakeByte(bool block) {
  if (pending_byte >= 0) {
    int c = pending_byte;
    pending_byte = -1;
    return c;
  }
  if (input_ended) return -1;
  if (Input() == INPUT_PIPE && pipe_way != PIPE_THREAD) {
    DWORD available = 0;
    if (PeekNamedPipe(input_handle, nullptr, 0, nullptr, &available, nullptr)) {
      pipe_way = PIPE_PEEK;
      if (available == 0 && !block) return -1;
    } else if (GetLastError() == ERROR_BROKEN_PIPE || pipe_way == PIPE_PEEK) {
      input_ended = true;  // the writer has closed the pipe and nothing is left
      return -1;
    } else if (StartPipeReader()) {
      pipe_way = PIPE_THREAD;
      // A byte already in the pipe counts as waiting now, not a poll later.
      return TakeThreadByte(block ? INFINITE : kFirstByteMs);
    } else {
      input_ended = true;  // no way to wait for a key without blocking
      return -1;
    }
  }
  if (pipe_way == PIPE_THREAD) return TakeThreadByte(block ? INFINITE : 0);
  int c = ReadOneByte();
  if (c < 0) input_ended = true;
  return c;
}

// The second byte of an extended key on a pipe, allowed a moment to arrive.
int TakeSecondByte() {
  for (int tries = 0; tries < 5; tries++) {
    int c = TakeByte(false);
    if (c >= 0 || input_ended) return c;
    Sleep(10);
  }
  return -1;
}

bool KeyWaitingReal() {
  if (pending_second >= 0 || pending_byte >= 0) return true;
  switch (Input()) {
    case INPUT_CONSOLE:
      // A look at the input handle lets a console that feeds on a terminal
      // (Wine's) take in what was typed; _kbhit alone sees nothing there.
      WaitForSingleObject(input_handle, 0);
      return _kbhit() != 0;
    case INPUT_PIPE:
    case INPUT_DISK: pending_byte = TakeByte(false); return pending_byte >= 0;
    default: return false;
  }
}

// A console never ends; NUL and other devices that are not a console give
// nothing ever. A pipe whose writer has gone (the peek fails with a broken
// pipe) or a file read to its end has ended; a byte that comes instead is kept
// as the next key.
bool InputEndedReal() {
  if (pending_second >= 0 || pending_byte >= 0) return false;
  switch (Input()) {
    case INPUT_CONSOLE: return false;
    case INPUT_PIPE:
    case INPUT_DISK:
      if (input_ended) return true;
      pending_byte = TakeByte(false);
      return pending_byte < 0 && input_ended;
    default: return true;
  }
}

int ReadKeyReal() {
  if (pending_second >= 0) {
    int code = pending_second;
    pending_second = -1;
    return code;
  }
  switch (Input()) {
    case INPUT_CONSOLE: {
      int c = _getch();
      // Function and cursor keys come as 0 or 224 and then their own code.
      if (c == 0 || c == 224) {
        pending_second = _getch();
        return 0;
      }
      return c;
    }
    case INPUT_PIPE:
    case INPUT_DISK: {
      int c = TakeByte(true);
      if (c < 0) return 0;
      if (c == 0) {
        int second = TakeSecondByte();
        pending_second = second < 0 ? 0 : second;
      }
      return c;
    }
    default: return 0;
  }
}

void WaitMsReal(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

void ToneReal(int frequency, int milliseconds) {
  if (!OutputIsConsole()) return;
  Beep(static_cast<DWORD>(frequency), static_cast<DWORD>(milliseconds));
}

const ConsoleOps kWindowsConsole = {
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

const ConsoleOps& PlatformConsole() { return kWindowsConsole; }

// Writes to a closed pipe fail without ending the process on Windows.
void PrepareConsole() {}
