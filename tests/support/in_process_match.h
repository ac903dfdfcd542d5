// In-process tests of single procedures: a fresh start-of-run state, the test
// console, a temporary match directory as MatchDir, and a way to run a step
// and see the code it ended with.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/abort.h"
#include "app/command_line.h"
#include "app/run.h"
#include "platform/file_faults.h"
#include "support/match_builder.h"
#include "support/test_console.h"

struct InProcessMatch {
  std::string dir;

  InProcessMatch() {
    ResetRunState();
    ResetFileFaults();
    InstallTestConsole();
    dir = MakeTempDir();
    MatchDir = dir;
  }
  ~InProcessMatch() {
    ResetRunState();  // closes whatever the test left open
    ResetFileFaults();
    RemoveTestConsole();
    RemoveTree(dir);
  }
  InProcessMatch(const InProcessMatch&) = delete;
  InProcessMatch& operator=(const InProcessMatch&) = delete;

  std::string Path(const std::string& name) const { return dir + name; }
};

inline int ScreenCount(const std::string& line) {
  int n = 0;
  for (const std::string& s : test_console.screen)
    if (s == line) n++;
  return n;
}

// The recorded operations' file names, each once, in the order first met.
inline std::vector<std::string> FilesInOrder(const std::vector<FileOpRecord>& ops) {
  std::vector<std::string> names;
  for (const FileOpRecord& op : ops) {
    bool seen = false;
    for (const std::string& n : names) seen = seen || n == op.name;
    if (!seen) names.push_back(op.name);
  }
  return names;
}

// The 1-based number of the index-th (0-based) operation of that kind on that file,
// or 0 when there is none.
inline uint32_t OpNumber(const std::vector<FileOpRecord>& ops, FileOpKind kind,
                         const std::string& name, int index = 0) {
  for (size_t i = 0; i < ops.size(); i++)
    if (ops[i].kind == kind && ops[i].name == name && index-- == 0)
      return static_cast<uint32_t>(i + 1);
  return 0;
}
