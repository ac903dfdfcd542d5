// Shared pieces of the fuzz targets: a console that neither waits nor sounds
// (Abort would otherwise wait 30 seconds for a key), a fresh run state per
// input on a private scratch folder, a step run as the entry runs it, and
// plain file helpers for the harness.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/abort.h"
#include "app/run.h"
#include "data/report.h"
#include "data/run_error.h"
#include "data/run_state.h"
#include "platform/console.h"

namespace fuzz {

inline void WriteLine(const std::string&) {}
inline void WriteLines(const LineBatch&) {}
inline void Nothing() {}
inline bool KeyWaiting() { return true; }  // the wait ends at once
inline bool InputEnded() { return false; }
inline int ReadKey() { return 'x'; }
inline void Tone(int, int) {}
inline void WaitMs(int) {}

inline const ConsoleOps& QuietConsole() {
  static const ConsoleOps quiet = {.write_line = WriteLine,
                                   .write_lines = WriteLines,
                                   .write_error_line = WriteLine,
                                   .begin_key_wait = Nothing,
                                   .end_key_wait = Nothing,
                                   .key_waiting = KeyWaiting,
                                   .input_ended = InputEnded,
                                   .read_key = ReadKey,
                                   .tone = Tone,
                                   .wait_ms = WaitMs};
  return quiet;
}

// One folder per process, made once under TMPDIR (or /tmp); its path ends in
// "/". Each run lists it afresh, so a small folder keeps every input cheap.
inline const std::string& ScratchDir() {
  static std::string dir = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/riftlane-fuzz-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) abort();
    return std::string(name.data()) + "/";
  }();
  return dir;
}

inline void PutFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) abort();
  std::fclose(f);
}

inline void PutFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  PutFile(path, bytes.data(), bytes.size());
}

inline bool FileThere(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

inline std::vector<uint8_t> GetFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  uint8_t block[4096];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0)
    bytes.insert(bytes.end(), block, block + n);
  std::fclose(f);
  return bytes;
}

inline void RemoveFile(const std::string& path) { unlink(path.c_str()); }

// A run state of its own for one input, on the scratch folder, its report
// gathered as the entry's is (the log stays closed). It lives on the heap:
// the tables and the turn buffer are too large for the stack of a fuzzer.
inline std::unique_ptr<RunState> FreshRun() {
  auto run = std::make_unique<RunState>();
  run->console = &QuietConsole();
  run->params.match_dir = ScratchDir();
  SetMatchFolder(run->folder, ScratchDir());
  AttachReport(*run);
  return run;
}

// Runs a step as the entry does: a raised error goes to Abort, which closes
// what is open and ends with the code. The exit code, or -1 when it returned.
inline int ExitCodeOf(RunState& run, const std::function<void()>& step) {
  return RunStep(run, step);
}

// A property that does not hold: stop with a report libFuzzer records.
#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
      abort();                                                                              \
    }                                                                                       \
  } while (0)

}  // namespace fuzz
