// riftlane-show summary: one line per match folder of a site, for the
// operator who runs hundreds of them: where each turn stands, how its last
// run ended, and whether its next phase can run now.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "show/show.h"

// One match as the summary tells it. Made afresh for each folder and
// dropped once its line is written.
struct MatchSummary {
  std::string folder;          // as given
  std::string folder_problem;  // "no such folder", "holds no match (no Ship.Hst)", ...
  TurnPhase phase = TURN_BEFORE_SELECTION;
  std::string last_run;    // "Riftlane /s /srv/games/m1/", empty for none recorded
  const char* ended = "";  // "normally", "aborted", "cut off"; "" for none
  std::string failure;     // an aborted run's error in words
  const char* next_phase = "";
  std::vector<ShowProblem> problems;  // what keeps the next phase from running now
  bool cut_off = false;               // a cut-off run waits for the next run
  std::string cut_off_words;          // the last run cut off, and what the next run does
  bool running = false;               // another run holds the match now
  bool Ready() const { return folder_problem.empty() && problems.empty(); }
};

// Whether the command line asks for the summary: its first word that is no
// option is "summary" (a match folder of that name is written ./summary).
bool AsksForSummary(int argc, char** argv);

// The folder's summary from the sizes of the files the next phase reads,
// the log's last runs, the journal and the lock probe; nothing is held open
// once it returns. turn is room for the log's reading, reused from one
// match to the next.
void SummariseMatch(const std::string& folder, LoggedTurn& turn, MatchSummary& summary);
// The line of text, ended with a newline; or the match's JSON object.
void PrintSummaryLine(FILE* out, const MatchSummary& summary);
void PrintSummaryJson(FILE* out, const MatchSummary& summary, bool first);

// riftlane-show summary [--json] DIR... | -: exit 0 when every match is
// ready, 1 when any is not, 2 on a usage error.
int ShowSummary(int argc, char** argv);
