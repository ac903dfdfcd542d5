// riftlane-show: prints a match directory's Riftlane view in readable form.
// It reads through the program's own file layer and parsers and never writes.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/path_notation.h"
#include "show/show.h"

static const char kUsage[] =
    "Usage: riftlane-show [--help] [--version] [--] <match_dir> [wormholes|status|messages]...\n"
    "Prints what Riftlane keeps in a match directory, in readable form; changes no file.\n"
    "\n"
    "Sections (all three when none is named):\n"
    "  wormholes  the wormholes selected for this turn (Wormhole.Txt, written by /s)\n"
    "  status     the travel states of the ships that have one (Riftlane.Sta, written\n"
    "             by /b and removed by /a), with their TS_ names and wormhole ends\n"
    "  messages   the host's external messages (MessPnt.Ext, Mess.Ext), decoded,\n"
    "             by player, each with its index record\n"
    "\n"
    "Exit status:\n"
    "  0  every section asked for was shown\n"
    "  1  a file is missing or malformed (stated on standard error; the other\n"
    "     sections are still shown)\n"
    "  2  usage error\n";

static int UsageError(const std::string& problem) {
  std::fprintf(stderr, "riftlane-show: %s\nTry 'riftlane-show --help'.\n", problem.c_str());
  return 2;
}

int main(int argc, char** argv) {
  std::string dir;
  bool have_dir = false, options_ended = false;
  std::vector<std::string> sections;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    if (!options_ended && arg == "--") {
      options_ended = true;
    } else if (!options_ended && (arg == "--help" || arg == "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!options_ended && arg == "--version") {
      std::puts("riftlane-show 1.0");
      return 0;
    } else if (!options_ended && arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option '" + arg + "'");
    } else if (!have_dir) {
      dir = arg;
      have_dir = true;
    } else if (arg == "wormholes" || arg == "status" || arg == "messages") {
      sections.push_back(arg);
    } else {
      return UsageError("unknown section '" + arg + "' (wormholes, status or messages)");
    }
  }
  if (!have_dir || dir.empty()) return UsageError("no match directory given");
  if (!EndsWithSeparator(dir)) dir += DirectorySeparator();
  if (sections.empty()) sections = {"wormholes", "status", "messages"};

  bool ok = true;
  for (size_t i = 0; i < sections.size(); i++) {
    if (i > 0) std::fputc('\n', stdout);
    if (sections[i] == "wormholes") ok = ShowWormholes(dir, stdout, stderr) && ok;
    if (sections[i] == "status") ok = ShowStatus(dir, stdout, stderr) && ok;
    if (sections[i] == "messages") ok = ShowMessages(dir, stdout, stderr) && ok;
    std::fflush(stdout);
  }
  return ok ? 0 : 1;
}
