// Running one phase of Riftlane on a match directory through the built
// binary, and picking lines out of its log.
#pragma once

#include <string>
#include <vector>

#include "support/match_builder.h"
#include "support/process_runner.h"

struct PhaseRun {
  ProcessResult process;
  std::vector<std::string> log;  // Riftlane.Log after the run, all lines
};

// Runs the binary with the given option parameter(s) and the match directory.
inline PhaseRun RunPhase(const std::string& dir, const std::vector<std::string>& options) {
  std::vector<std::string> args = options;
  args.push_back(MatchDirArg(dir));
  PhaseRun run;
  run.process = RunRiftlaneBinary(dir, args);
  run.log = ReadLines(dir + "Riftlane.Log");
  return run;
}

inline PhaseRun RunPhase(const std::string& dir, const std::string& option) {
  return RunPhase(dir, std::vector<std::string>{option});
}

inline std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines,
                                                  const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
  return found;
}

inline int CountLine(const std::vector<std::string>& lines, const std::string& text) {
  int n = 0;
  for (const std::string& line : lines)
    if (line == text) n++;
  return n;
}

// A fresh folder holding the match; removed when the object goes away.
struct TempMatch {
  std::string path;
  TempMatch() : path(MakeTempDir()) {}
  explicit TempMatch(const MatchFiles& m) : path(MakeTempDir()) { WriteMatch(path, m); }
  ~TempMatch() { RemoveTree(path); }
  TempMatch(const TempMatch&) = delete;
  TempMatch& operator=(const TempMatch&) = delete;
};
