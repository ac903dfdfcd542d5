// The console: screen lines, keys, tone and waiting. The real console is the
// process's standard streams; the run state holds the table in use, so a
// test hands a run its own ConsoleOps. The cursor is never moved: every
// report follows the last line written.
#pragma once

#include <string>

#include "platform/line_batch.h"

struct ConsoleOps {
  void (*write_line)(const std::string& text);  // text and the platform's line end
  // All lines, each with the platform's line end, in as few writes to the
  // screen as the platform needs (Windows one, POSIX one per 1023 lines).
  void (*write_lines)(const LineBatch& lines);
  // One line for the operator on standard error, with the platform's line end.
  void (*write_error_line)(const std::string& text);
  void (*begin_key_wait)();  // terminal into key mode
  void (*end_key_wait)();    // terminal back as it was
  bool (*key_waiting)();
  // True when standard input is closed or at its end, so no key can come; a
  // byte still waiting is a key, not the end.
  bool (*input_ended)();
  int (*read_key)();  // a code 1..255; an extended key arrives as 0, then its second code
  void (*tone)(int frequency, int milliseconds);
  void (*wait_ms)(int milliseconds);
};

// The real console of this platform.
const ConsoleOps& PlatformConsole();

// Readies the process's standard streams at program start: a screen that
// goes away (a closed pipe) must not end the run before the game's files
// are written back.
void PrepareConsole();

// Puts the terminal into key mode for the lifetime of the object.
struct KeyWaitGuard {
  const ConsoleOps& console;
  explicit KeyWaitGuard(const ConsoleOps& ops) : console(ops) { console.begin_key_wait(); }
  ~KeyWaitGuard() { console.end_key_wait(); }
  KeyWaitGuard(const KeyWaitGuard&) = delete;
  KeyWaitGuard& operator=(const KeyWaitGuard&) = delete;
};
