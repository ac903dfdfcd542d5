// A tiny self-checking harness for the Windows build, which has no test
// framework: each case prints one line, and the program's exit code is the
// number of failed cases (capped at 100).
#pragma once

#include <cstdio>
#include <string>

inline int check_failures = 0;

inline void Check(const std::string& what, bool good) {
  std::printf("%s %s\n", good ? "ok  " : "FAIL", what.c_str());
  if (!good) check_failures++;
}

// Control characters shown as \xNN, so a line stays one line.
inline std::string Shown(const std::string& text) {
  std::string shown;
  for (unsigned char c : text) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    shown += c < 32 || c > 126 ? std::string(hex) : std::string(1, static_cast<char>(c));
  }
  return shown;
}

inline void CheckText(const std::string& what, const std::string& got, const std::string& want) {
  Check(
      what + " -> \"" + Shown(got) + "\"" + (got == want ? "" : " (want \"" + Shown(want) + "\")"),
      got == want);
}

inline int CheckResult() {
  std::printf("%d failed\n", check_failures);
  return check_failures > 100 ? 100 : check_failures;
}
