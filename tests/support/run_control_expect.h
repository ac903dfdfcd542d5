// Expected screen and log lines of run control, written out once so that the
// in-process and end-to-end tests compare against the same texts, and a
// helper that runs a piece of the program until it ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/abort.h"

using Lines = std::vector<std::string>;

inline const char kBanner[] =
    "This is Riftlane, Version 1.0 (December 1999) by the Riftlane authors.";
// The date line of the test console's fixed clock.
inline const char kFixedDateLine[] = "Today is March 5, 2000. Time is 9:5:7.";
inline const char kUsageLine[] = "Usage: Riftlane [options [more_options [...]]] [match_directory]";
inline const char kAborted[] = "*** Program aborted! ***";
inline const char kPressKey[] = "Press any key to continue ...";

// "You called 'Riftlane p1 p2'." for the parameters as given.
inline std::string CallLine(const std::vector<std::string>& params) {
  std::string line = "You called 'Riftlane";
  for (const std::string& p : params) line += " " + p;
  return line + "'.";
}

inline Lines OpeningLines(const std::vector<std::string>& params,
                          const std::string& date_line = kFixedDateLine) {
  return {"", kBanner, date_line, CallLine(params), ""};
}

inline Lines HelpLines() {
  return {
      "",
      "Riftlane 1.0, written by the Riftlane authors, December 1999.",
      "Riftlane is a host tool for Vastreach by its original author.",
      "Riftlane lets you play with more wormholes, offers some additional wormhole",
      "friendly codes and restricts travel to wormholes at the exit of which the",
      "player has a star base. Riftlane requires Turnwright 3.",
      "",
      "Usage: Riftlane [options [more_options [...]]] [match_directory]",
      "Options start with '/' or '-' followed by one or more of 'd, s, b, a'.",
      "",
      "The option characters have the following meaning:",
      "-s: select wormholes phase: Read ship FC and position information from TRN",
      "    files and BData.Hst. Read original wormhole information from Wormhole.Ori,",
      "    select required wormholes and write up to 99 wormholes to Wormhole.txt.",
      "-b: before movement: Check if ships are allowed to travel. Mark ships with ",
      "    special worm travel FCs and set their FC to WRT.",
      "-a: after movement: Drag ships with special FCs to plants, write messages.",
      "-d: delete log file: The log file is cummulative. Clear with this switch.",
      "Riftlane is a phase program. It is supposed to be run several times for each ",
      "Vastreach turn and with different switches. Run 'Riftlane /s' immediately before ",
      "Turnwright, 'Riftlane /b' immediately before and 'Riftlane /a' immediately after the",
      "Turnwright movement. '/a' and '/b' make a pair, while '/s' can run independently.",
      "",
      "Run this program at your own risk. Please read the doc file.",
  };
}

// The screen lines of one error report that runs to its end.
inline Lines AbortScreen(const Lines& messages) {
  Lines lines;
  for (const std::string& m : messages) {
    lines.push_back("");
    lines.push_back(m);
  }
  lines.push_back(kAborted);
  lines.push_back(kPressKey);
  return lines;
}

inline Lines Concat(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
