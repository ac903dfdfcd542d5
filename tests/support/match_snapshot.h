// What a run leaves in a match directory, for comparing two ways of ending
// a turn: every file but the log (its dates and call lines differ from run
// to run) byte for byte, and the journal by what it holds for the next run
// (its records may differ between two runs that end alike).
#pragma once

#include <map>
#include <string>

#include "data/journal.h"
#include "support/match_builder.h"
#include "support/spawned_program.h"

// Absent, not whole, or with changes still to make, and to which files.
inline std::string JournalSummary(const std::string& dir) {
  if (!FileExists(dir + "Riftlane.Jnl")) return "absent";
  Journal journal;
  std::string why;
  if (!DecodeJournal(ReadBytes(dir + "Riftlane.Jnl"), journal, why))
    return "not whole (" + why + ")";
  std::string summary = "with changes";
  for (const FileStep& step : journal.files)
    summary += std::string(" ") + GameFileOf(step.file).name;
  return summary;
}

inline bool JournalHoldsChanges(const std::string& summary) {
  return summary.compare(0, 12, "with changes") == 0;
}

struct MatchSnapshot {
  std::map<std::string, Bytes> files;  // by name, the log and the journal aside
  std::string journal;
};

inline MatchSnapshot TakeMatchSnapshot(const std::string& dir) {
  MatchSnapshot s;
  for (const std::string& name : DirEntries(dir))
    if (name != "Riftlane.Log" && name != "Riftlane.Jnl") s.files[name] = ReadBytes(dir + name);
  s.journal = JournalSummary(dir);
  return s;
}

// A short description of how got differs from want; "" when alike.
inline std::string SnapshotDiff(const MatchSnapshot& want, const MatchSnapshot& got) {
  std::string diff = FilesDiffer(want.files, got.files);
  if (want.journal != got.journal)
    diff += " Riftlane.Jnl " + got.journal + ", wanted " + want.journal + ";";
  return diff;
}

// Copies every file of one folder into another (both ending in "/").
inline void CopyMatchFolder(const std::string& from, const std::string& to) {
  for (const std::string& name : DirEntries(from)) WriteBytes(to + name, ReadBytes(from + name));
}
