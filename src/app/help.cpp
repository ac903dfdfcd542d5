// The help screen: screen lines only, except the usage line, which also
// reaches the log when the log is open.
#include "app/help.h"

#include "app/abort.h"
#include "app/program_exit.h"
#include "data/joined_text.h"
#include "data/report.h"
#include "platform/console.h"

// Prints the help screen, the usage and the version. The help screen goes through the run: its
// lines are written straight to the console after a flush of the report, so that a usage line
// handed to the log earlier comes out in its place among them. It then ends the program. The usage
// and the version need only a console, touch neither run nor log, and return to their caller.
static void Screen(RunState& run, const char* line) {
  FlushReport(run);
  run.console->write_line(line);
}

void ShowHelp(RunState& run) {
  Screen(run, "");
  Screen(run, "Riftlane 1.0, written by the Riftlane authors, December 1999.");
  Screen(run, "Riftlane is a host tool for Vastreach by its original author.");
  Screen(run, "Riftlane lets you play with more wormholes, offers some additional wormhole");
  Screen(run, "friendly codes and restricts travel to wormholes at the exit of which the");
  Screen(run, "player has a star base. Riftlane requires Turnwright 3.");
  Screen(run, "");
  // Goes through the log rather than Screen; the flush in the next Screen call brings it out
  // before the options text.
  WriteLog(run, "Usage: Riftlane [options [more_options [...]]] [match_directory]");
  Screen(run, "Options start with '/' or '-' followed by one or more of 'd, s, b, a'.");
  Screen(run, "");
  Screen(run, "The option characters have the following meaning:");
  Screen(run, "-s: select wormholes phase: Read ship FC and position information from TRN");
  Screen(run, "    files and BData.Hst. Read original wormhole information from Wormhole.Ori,");
  Screen(run, "    select required wormholes and write up to 99 wormholes to Wormhole.txt.");
  Screen(run, "-b: before movement: Check if ships are allowed to travel. Mark ships with ");
  Screen(run, "    special worm travel FCs and set their FC to WRT.");
  Screen(run, "-a: after movement: Drag ships with special FCs to plants, write messages.");
  Screen(run, "-d: delete log file: The log file is cummulative. Clear with this switch.");
  Screen(run, "Riftlane is a phase program. It is supposed to be run several times for each ");
  Screen(run, "Vastreach turn and with different switches. Run 'Riftlane /s' immediately before ");
  Screen(run,
         "Turnwright, 'Riftlane /b' immediately before and 'Riftlane /a' immediately after the");
  Screen(run, "Turnwright movement. '/a' and '/b' make a pair, while '/s' can run independently.");
  Screen(run, "");
  Screen(run, "Run this program at your own risk. Please read the doc file.");
  FlushReport(run);
  // Leaves by unwinding with ProgramExit, so callers such as AbortAfter never go on to their own
  // code. The low byte of -1 is the exit status 255.
  EndProgram(-1);
}

// The division below drops any remainder: 100 polls of 300 ms are 30000 ms, shown as 30, but 305
// ms would give 30500 and still show 30.
static_assert(kAbortPolls * kAbortPollMs % 1000 == 0, "the usage gives the key wait in seconds");
// Joined at compile time with static storage, so the pointer kept in the static usage table stays
// valid.
static constexpr auto kKeyWaitLine =
    Join("An error waits up to ", Decimal<kAbortPolls * kAbortPollMs / 1000>(),
         " seconds for a key unless standard input is at its end.");

void ShowUsage(const ConsoleOps& console) {
  static const char* const kUsage[] = {
      "Usage: riftlane [/s] [/b] [/a] [/d] <match_directory>",
      "Runs phases of a turn on the folder of one match, in the order s, b, a.",
      "  /s  select this turn's wormholes into Wormhole.Txt (before the host",
      "      reads the turn files)",
      "  /b  check wormhole travel: refused ships get WTN, granted ones WRT",
      "      (before the host's movement)",
      "  /a  move ships that travelled with WTB onto their owner's nearest",
      "      starbase and report to the players (after the host's movement)",
      "  /d  erase the log Riftlane.Log first",
      "  /m  accepted; no effect",
      "Letters may be combined (/sba) and given in either case.",
      "  /?         the help screen (exit status 255)",
      "  --help     this text",
      "  --version  the version",
      "Exit status: 0 done, 1 to 4 parameter errors, 10 to 99 file errors.",
      kKeyWaitLine.c_str(),
  };
  for (const char* line : kUsage) console.write_line(line);
}

// The help screen spells out the same version and date in its own text, so change both together.
void ShowVersion(const ConsoleOps& console) { console.write_line("Riftlane 1.0 (December 1999)"); }
