// riftlane-show: prints a match directory's Riftlane view in readable form,
// as JSON, or as an SVG map. It reads through the program's own file layer
// and never writes.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/path_notation.h"
#include "show/show.h"
#include "show/show_html.h"
#include "show/show_map.h"
#include "show/show_race.h"
#include "show/show_summary.h"

// Turns the command line into one kind of output: the summary, an SVG map, a race's page, an HTML
// page, or sections as text or JSON. Apart from the summary, which is handed off at once, main
// checks the whole command line before it looks at the folder, then has LoadMatch fill one
// ShowMatch with what the chosen output needs, and the printers work from that. kSectionTable ties
// a section's name to its needs and its printer. Problems met on the way clear ctx.ok, which
// becomes exit status 1 after the output is written.
static const char kUsage[] =
    "Usage: riftlane-show [--json | --html] [--] <match_dir> "
    "[wormholes|status|messages|ships|check]...\n"
    "       riftlane-show [--json | --html] [--] <match_dir> race N\n"
    "       riftlane-show [--race N | --ship N] [--] <match_dir> map\n"
    "       riftlane-show [--json] summary <match_dir>... | -   (one line per match)\n"
    "Prints what Riftlane keeps in a match directory, in readable form; changes no file.\n"
    "The state of the turn (before /s, after /s, after /b, after /a) comes first.\n"
    "\n"
    "Sections (all but check and map when none is named):\n"
    "  wormholes  the wormholes selected for this turn (Wormhole.Txt, written by /s),\n"
    "             why each was chosen and for which ships, and the ones left out\n"
    "  status     the travel states of the ships that have one (Riftlane.Sta, written\n"
    "             by /b and removed by /a), with the wormhole end each ship is at\n"
    "  messages   the host's external messages (MessPnt.Ext, Mess.Ext), decoded,\n"
    "             by player, each with its index record\n"
    "  ships      every ship with wormhole business this turn: owner, position,\n"
    "             its request and its outcome, with the facts that decide it\n"
    "             (before /b: what /b will decide)\n"
    "  check      whether the match is ready for its next phase: the files that\n"
    "             phase reads, a run that was cut off, another run holding the match\n"
    "             (exit status 1 when not ready)\n"
    "  map        an SVG picture of the wormholes, starbases and travelling ships,\n"
    "             their waypoints and the reaches that decide their travel\n"
    "  race N     race N's page: only its own ships, starbases and the wormholes\n"
    "             they concern, with its map; nothing of any other race\n"
    "\n"
    "Options:\n"
    "  --json     the sections as one JSON document (see riftlane-show(1))\n"
    "  --html     one self-contained HTML page: the sections and the map\n"
    "  --race N   map: race N's ships and starbases only, with their wormholes\n"
    "  --ship N   map: ship N only, with what concerns it\n"
    "\n"
    "Exit status:\n"
    "  0  every section asked for was shown\n"
    "  1  no match there, or a file is malformed (stated on standard error; the\n"
    "     other sections are still shown); with check, the match is not ready\n"
    "  2  usage error\n";

// The sections: each with what it needs loaded and how it prints. map is
// a picture of its own (PrintMap) and not in the table.
struct Section {
  // The word typed on the command line, which is also the JSON key and the HTML heading.
  const char* name;
  bool by_default;  // shown when no section is named
  unsigned needs;   // ShowNeed bits
  // Has to write to ctx.out rather than stdout, because the HTML page points ctx.out at a capture
  // stream.
  void (*print)(ShowContext& ctx, ShowMatch& match, bool json);
};
// The order here is the order in which the default sections are shown and in which SectionNames
// lists them. A new section needs only an entry here and its words in kUsage.
static const Section kSectionTable[] = {
    {"wormholes", true, SHOWS_SHIPS | SHOWS_WHY,
     [](ShowContext& ctx, ShowMatch& m, bool json) {
       PrintWormholes(ctx.out, m.wormholes, m.why, json);
     }},
    {"status", true, 0,
     [](ShowContext& ctx, ShowMatch& m, bool json) { PrintStatus(ctx.out, m.status, json); }},
    {"messages", true, 0,
     [](ShowContext& ctx, ShowMatch& m, bool json) { PrintMessages(ctx, m.messages, json); }},
    {"ships", true, SHOWS_SHIPS,
     [](ShowContext& ctx, ShowMatch& m, bool json) { PrintShips(ctx.out, m.travelling, json); }},
    {"check", false, 0,
     [](ShowContext& ctx, ShowMatch& m, bool json) {
       // The check is made while printing, from the state already loaded, so the entry asks for no
       // extra needs.
       MatchCheck check;
       CheckMatch(ctx, m.state, check);
       PrintCheck(ctx.out, check, json);
     }},
};

// "wormholes, status, messages, ships, check, map or race N"
static std::string SectionNames() {
  std::string names;
  for (const Section& section : kSectionTable) names += std::string(section.name) + ", ";
  return names + "map or race N";
}

// Gives null for map as well as for unknown names, so callers test for map themselves.
static const Section* FindSection(const std::string& name) {
  for (const Section& section : kSectionTable)
    if (name == section.name) return &section;
  return nullptr;
}

// Returns the exit status, so that main can report and leave in one statement.
static int UsageError(const std::string& problem) {
  std::fprintf(stderr, "riftlane-show: %s\nTry 'riftlane-show --help'.\n",
               TerminalText(problem).c_str());
  return 2;
}

// The number after --race or --ship, from 1 to most.
static bool MapChoice(int argc, char** argv, int& i, int most, int& value) {
  if (i + 1 >= argc) return false;
  // Moves the caller's loop index onto the number, so the loop does not take it for the folder or
  // a section.
  std::string text = argv[++i];
  value = 0;
  for (char c : text) {
    // Testing the value before it grows keeps a long number from overflowing: with most at 500,
    // "99999" reaches 999 and is refused at the fourth digit.
    if (c < '0' || c > '9' || value > most) return false;
    value = value * 10 + (c - '0');
  }
  // Catches what the loop lets through: "501" passes it digit by digit and fails here, as does
  // "0". Leading zeros are accepted, so "007" is 7.
  return !text.empty() && value >= 1 && value <= most;
}

static bool Asked(const std::vector<std::string>& sections, const char* name) {
  for (const std::string& s : sections)
    if (s == name) return true;
  return false;
}

// A folder that can hold a match: it exists, it is a folder, and a Ship.Hst
// is there in some letter case. With --json the problem is the document.
static bool CheckFolder(const std::string& given, const std::string& dir, bool json) {
  // With an error code the call does not throw; a path whose status cannot be determined is then
  // reported as no such folder.
  std::error_code error;
  std::filesystem::file_status status = std::filesystem::status(given, error);
  const char* problem = nullptr;
  if (!std::filesystem::exists(status)) problem = "no such folder";
  else if (!std::filesystem::is_directory(status)) problem = "is not a folder";
  else if (!HoldsMatch(dir)) problem = "holds no match (no Ship.Hst)";
  if (problem == nullptr) return true;
  std::fprintf(stderr, "riftlane-show: %s: %s\n", TerminalText(given).c_str(), problem);
  // Standard output still gets a whole JSON document, with a null state, so a program reading it
  // need not handle an empty reply.
  if (json) {
    std::fputs("{\n  \"state\": null,\n  \"problems\": ", stdout);
    PrintProblems(stdout, {{given, problem}});
    std::fputs("\n}\n", stdout);
  }
  return false;
}

// A race's page as text, JSON or one HTML page with its map.
static void PrintRace(ShowContext& ctx, ShowMatch& m, int race, bool json, bool html) {
  RacePage page;
  GatherRacePage(ctx, m, race, page);
  // Text and JSON go straight to stdout; only the HTML page needs its parts captured first.
  if (!html) return PrintRacePage(stdout, ctx, m, page, json);
  MapFilter own;
  own.race = race;
  std::string text = Captured([&](FILE* out) { PrintRacePage(out, ctx, m, page, false); });
  // Drawn from the page's own map content and filtered to the race, not from the whole match, so
  // the picture keeps to what the race's page may show.
  std::string svg =
      InlineSvg(Captured([&](FILE* out) { PrintMapContent(out, page.map, m.state, own); }));
  // Each part fills either text or svg. They must not be swapped: the page escapes text but writes
  // svg as it is.
  PrintHtmlPage(stdout,
                "Riftlane: race " + std::to_string(race) + ", " + TurnPhaseLabel(m.state.phase),
                {{"Race " + std::to_string(race), text, ""}, {"Map", "", svg}});
}

// The operator's page: the state, the sections asked for, the whole map.
static void PrintMatchHtml(ShowContext& ctx, ShowMatch& m, const std::vector<std::string>& sections,
                           const MapFilter& filter) {
  std::vector<HtmlPart> parts;
  parts.push_back(
      {"State of the turn", Captured([&](FILE* out) { PrintState(out, m.state, false); }), ""});
  // Kept so that ctx.out can be put back after each section.
  FILE* out = ctx.out;
  for (const std::string& name : sections) {
    parts.push_back({name, Captured([&](FILE* to) {
                       ctx.out = to;
                       FindSection(name)->print(ctx, m, false);
                     }),
                     ""});
    // The capture stream is closed by the time Captured returns, so ctx.out must not be used again
    // before this line restores it.
    ctx.out = out;
  }
  // PrintMap is given its stream, so ctx.out stays as it is. The filter is empty here, because
  // main refuses --race and --ship without map, and map together with --html.
  parts.push_back({"Map", "", InlineSvg(Captured([&](FILE* to) {
                     PrintMap(ctx, to, m.wormholes, m.bases, m.travelling, m.ships, m.orders,
                              m.state, filter);
                   }))});
  PrintHtmlPage(stdout,
                "Riftlane: " + MatchFolderPath(ctx.dir) + ", " + TurnPhaseLabel(m.state.phase),
                parts);
}

int main(int argc, char** argv) {
  // The summary has its own form of command line, with several folders or "-", so it is split off
  // before the loop below can refuse it.
  if (AsksForSummary(argc, argv)) return ShowSummary(argc, argv);
  std::string given;
  bool have_dir = false, options_ended = false, json = false, html = false;
  int race = 0;
  std::vector<std::string> sections;
  MapFilter filter;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    if (!options_ended && arg == "--") {
      // From here on a leading dash means nothing special: "-- -old" names the folder "-old".
      // Sections may still follow.
      options_ended = true;
    } else if (!options_ended && (arg == "--help" || arg == "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!options_ended && arg == "--version") {
      std::puts("riftlane-show 1.0");
      return 0;
    } else if (!options_ended && arg == "--json") {
      json = true;
    } else if (!options_ended && arg == "--html") {
      html = true;
    } else if (!options_ended && arg == "--race") {
      if (!MapChoice(argc, argv, i, kPlayers, filter.race))
        return UsageError("--race takes a race number from 1 to " + std::to_string(kPlayers));
    } else if (!options_ended && arg == "--ship") {
      if (!MapChoice(argc, argv, i, kShips, filter.ship))
        return UsageError("--ship takes a ship number from 1 to " + std::to_string(kShips));
    } else if (!options_ended && arg.size() > 1 && arg[0] == '-') {
      // A single "-" is not an option and falls through to the folder or section cases.
      return UsageError("unknown option '" + arg + "'");
    } else if (!have_dir) {
      // The first plain word is the folder whatever it says, so even "map" or "race" in that place
      // is taken as a path.
      given = arg;
      have_dir = true;
    } else if (arg == "race") {
      // This race is the page asked for; the number after --race goes to filter.race and only
      // narrows the map. A second race is refused.
      if (race != 0 || !MapChoice(argc, argv, i, kPlayers, race))
        return UsageError("race takes one race number from 1 to " + std::to_string(kPlayers));
    } else {
      if (FindSection(arg) == nullptr && arg != "map")
        return UsageError("unknown section '" + arg + "' (" + SectionNames() + ")");
      // A section named twice is shown once, which also keeps its key single in the JSON document.
      if (!Asked(sections, arg.c_str())) sections.push_back(arg);
    }
  }
  if (!have_dir || given.empty()) return UsageError("no match directory given");
  bool map = Asked(sections, "map");
  if (json && html) return UsageError("ask for --json or --html, not both");
  if (race != 0 && !sections.empty())
    return UsageError("a race's page is a page of its own; ask for it without sections");
  if (map && html) return UsageError("--html holds the map already; ask for it without map");
  if (map && (json || sections.size() > 1))
    return UsageError("map is an SVG picture of its own; ask for it alone, without --json");
  if ((filter.race != 0 || filter.ship != 0) && !map)
    return UsageError("--race and --ship choose what the map shows; ask for map");
  if (filter.race != 0 && filter.ship != 0)
    return UsageError("ask for one race or one ship, not both");
  // Has to follow the tests above, which read an empty list as no section named. A race's page
  // gets the defaults too; they add to what is loaded but are not printed as sections.
  if (sections.empty())
    for (const Section& section : kSectionTable)
      if (section.by_default) sections.push_back(section.name);

  ShowContext ctx;
  // File names are appended directly to ctx.dir everywhere, so it must end in a separator.
  ctx.dir = EndsWithSeparator(given) ? given : given + DirectorySeparator();
  ctx.out = stdout;
  ctx.err = stderr;
  if (!CheckFolder(given, ctx.dir, json)) return 1;

  // These needs belong to outputs outside the table; FindSection gives null for map, so the loop
  // below adds nothing for it.
  unsigned needs = map || html || race != 0 ? SHOWS_SHIPS | SHOWS_BASES : 0;
  for (const std::string& name : sections)
    if (const Section* section = FindSection(name)) needs |= section->needs;
  // Tables of 500 entries each: kept off the stack.
  auto match = std::make_unique<ShowMatch>();
  ShowMatch& m = *match;
  LoadMatch(ctx, needs, m);
  if (map) {
    PrintMap(ctx, stdout, m.wormholes, m.bases, m.travelling, m.ships, m.orders, m.state, filter);
    return ctx.ok ? 0 : 1;
  }
  if (race != 0) {
    PrintRace(ctx, m, race, json, html);
    return ctx.ok ? 0 : 1;
  }
  if (html) {
    PrintMatchHtml(ctx, m, sections, filter);
    return ctx.ok ? 0 : 1;
  }
  // The JSON document is written in pieces: each printer supplies only its value, while the keys,
  // commas and braces come from here.
  if (json) std::fputs("{\n  \"state\": ", stdout);
  PrintState(stdout, m.state, json);
  for (const std::string& name : sections) {
    std::fputs(json ? (",\n  " + JsonString(name) + ": ").c_str() : "\n", stdout);
    // Cannot be null here: map has returned above, and every other name was checked or came from
    // the table.
    FindSection(name)->print(ctx, m, json);
    std::fflush(stdout);
  }
  if (json) {
    // Written last because the section printers are given ctx and may still add problems.
    std::fputs(",\n  \"problems\": ", stdout);
    PrintProblems(stdout, ctx.problems);
    std::fputs("\n}\n", stdout);
  }
  return ctx.ok ? 0 : 1;
}
