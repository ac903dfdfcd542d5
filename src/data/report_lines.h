// The report lines of the travel phases that carry a ship's or a wormhole's
// facts, in one table: the phases write them through it and riftlane-show
// reads a log back through it, so the two can never disagree on a line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/run_state.h"

enum ReportLineKind {
  RL_SHIP_REQUEST,     // /s: a ship's request as its travel_status
  RL_TRAVEL_COUNT,     // /s: the wormholes wanted for travel
  RL_BOHEMIAN_COUNT,   // /s: ... for a Bohemian scan
  RL_NORMAL_COUNT,     // /s: ... for a normal scan
  RL_WORMHOLE_WANTED,  // /s: a wanted wormhole's wh_status before the choice
  RL_MISSES,           // /b: waypoint at no listed end
  RL_FINDS_BASE,       // /b: the wormhole end, the base found and its distance
  RL_WITHOUT_BASE,     // /b: no base within reach
  RL_WILL_TRAVEL,      // /b: granted, with the code asked for
  RL_DRAGGED,          // /a: moved onto a base
  RL_NOT_ARRIVED,      // /a: stuck
  RL_KINDS
};

// Up to four numbers (written as 16-bit numbers in plain decimal) and one
// three-letter text (a friendly code), in the order the line holds them.
struct ReportLineValues {
  int16_t number[4] = {};
  std::string code;
};

// The numbers of a line in the order it holds them, each taken to 16 bits;
// those not given are 0 (a caller writes {ship, player}).
struct ReportNumbers {
  int number[4];
};

// The line of kind with its numbers and code filled in.
std::string ReportLineText(ReportLineKind kind, const ReportNumbers& numbers,
                           std::string_view code = {});
// That line written to the run's report (as WriteLog(run, ReportLineText(...))).
void ReportLine(RunState& run, ReportLineKind kind, const ReportNumbers& numbers,
                std::string_view code = {});
// Which line of the table text is, with its values; false for any other
// line.
bool ReadReportLine(std::string_view text, ReportLineKind& kind, ReportLineValues& values);
