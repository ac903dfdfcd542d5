// What the tests of programs run as children (POSIX) share: how a child
// ended, the game files it left and its report made comparable between runs
// on different copies of a match. Starting and finishing the children is in
// process_runner.h.
#pragma once

#include <sys/wait.h>

#include <map>
#include <string>
#include <vector>

#include "support/match_builder.h"
#include "support/process_runner.h"

inline bool EndedWithCode(const FinishedProgram& p, int code) {
  return WIFEXITED(p.status) && WEXITSTATUS(p.status) == code;
}

inline std::string DescribeStatus(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// Every file of a match directory by name, the log aside (its date and its
// call line differ from run to run).
inline std::map<std::string, Bytes> GameFiles(const std::string& dir) {
  std::map<std::string, Bytes> files;
  for (const std::string& name : DirEntries(dir))
    if (name != "Riftlane.Log") files[name] = ReadBytes(dir + name);
  return files;
}

// Report lines with the date line dropped and the match directory written
// as <dir>, so that the reports of runs on different copies compare; the
// log's lines made so.
inline std::vector<std::string> ComparableLines(const std::vector<std::string>& lines,
                                                const std::string& dir) {
  std::vector<std::string> comparable;
  for (std::string line : lines) {
    if (line.rfind("Today is ", 0) == 0) continue;
    for (size_t at = line.find(dir); at != std::string::npos; at = line.find(dir, at))
      line.replace(at, dir.size(), "<dir>");
    comparable.push_back(line);
  }
  return comparable;
}
inline std::vector<std::string> ComparableLog(const std::string& dir) {
  return ComparableLines(ReadLines(dir + "Riftlane.Log"), dir);
}

// A short description of how two sets of game files differ.
inline std::string FilesDiffer(const std::map<std::string, Bytes>& want,
                               const std::map<std::string, Bytes>& got) {
  std::string diff;
  for (const auto& [name, bytes] : want) {
    auto it = got.find(name);
    if (it == got.end()) {
      diff += " " + name + " missing;";
    } else if (it->second != bytes) {
      size_t k = 0;
      while (k < bytes.size() && k < it->second.size() && bytes[k] == it->second[k]) k++;
      diff += " " + name + " differs at byte " + std::to_string(k) + " (" +
              std::to_string(it->second.size()) + " bytes, wanted " + std::to_string(bytes.size()) +
              ");";
    }
  }
  for (const auto& entry : got)
    if (want.count(entry.first) == 0) diff += " " + entry.first + " left over;";
  return diff;
}
