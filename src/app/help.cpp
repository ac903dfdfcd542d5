// The help screen: screen lines only, except the usage line, which also
// reaches the log when the log is open.
#include "app/help.h"

#include "app/abort.h"
#include "app/write_log.h"
#include "platform/console.h"

static void Screen(const char* line) { Console().write_line(line); }

void ShowHelp() {
  Screen("");
  Screen("Riftlane 1.0, written by the Riftlane authors, December 1999.");
  Screen("Riftlane is a host tool for Vastreach by its original author.");
  Screen("Riftlane lets you play with more wormholes, offers some additional wormhole");
  Screen("friendly codes and restricts travel to wormholes at the exit of which the");
  Screen("player has a star base. Riftlane requires Turnwright 3.");
  Screen("");
  WriteLog("Usage: Riftlane [options [more_options [...]]] [match_directory]");
  Screen("Options start with '/' or '-' followed by one or more of 'd, s, b, a'.");
  Screen("");
  Screen("The option characters have the following meaning:");
  Screen("-s: select wormholes phase: Read ship FC and position information from TRN");
  Screen("    files and BData.Hst. Read original wormhole information from Wormhole.Ori,");
  Screen("    select required wormholes and write up to 99 wormholes to Wormhole.txt.");
  Screen("-b: before movement: Check if ships are allowed to travel. Mark ships with ");
  Screen("    special worm travel FCs and set their FC to WRT.");
  Screen("-a: after movement: Drag ships with special FCs to plants, write messages.");
  Screen("-d: delete log file: The log file is cummulative. Clear with this switch.");
  Screen("Riftlane is a phase program. It is supposed to be run several times for each ");
  Screen("Vastreach turn and with different switches. Run 'Riftlane /s' immediately before ");
  Screen("Turnwright, 'Riftlane /b' immediately before and 'Riftlane /a' immediately after the");
  Screen("Turnwright movement. '/a' and '/b' make a pair, while '/s' can run independently.");
  Screen("");
  Screen("Run this program at your own risk. Please read the doc file.");
  Abort(-1);
}
