// The wormholes of this turn, as Wormhole.Txt lists them. Lines are read by
// the program's text reader and converted by its wormhole line parser; a
// line that Riftlane would drop silently is reported here as malformed.
#include "data/journal.h"
#include "data/wormhole_line.h"
#include "show/show.h"
#include "travel/selection_rules.h"

// Reads a wormhole list into a WormholeList and prints it, with the reasons behind each choice, as
// text or JSON. Loading must come first, since the printers only read the filled list. Lines come
// from a pending journal's outcome when one of its steps touches the file, otherwise from the file
// on disk; both sources feed the same per-line step, which keeps parsed holes, reports malformed
// lines and sets a cut last line apart. The printers pair hole i with reason i, unless the reasons
// are a prediction, which is printed as a list of its own.
void LoadWormholes(ShowContext& ctx, WormholeList& list) {
  LoadWormholeFile(ctx, kSelectedListName, list);
}

// Whether the file's last byte ends a line: a list written only in part
// ends within one.
static bool EndsWithinALine(ShowContext& ctx, const std::string& name) {
  // A file that cannot be opened or read, or is empty, counts as not cut. The size test stands
  // before the seek, so size - 1 is not computed for an empty file, where it would wrap round.
  BinaryFile file;
  if (BinOpenReadOnly(file, ctx.dir + name) != OPEN_OK) return false;
  uint32_t size = 0;
  uint8_t last = '\n';
  bool read = BinSize(file, size) && size > 0 && BinSeek(file, size - 1) && BinRead(file, &last, 1);
  BinClose(file);
  return read && last != '\n' && last != '\r';
}

// Gives an empty string for a list that is not cut, so both printers test last_line_cut first and
// write null or no note at all.
std::string CutLineWords(const WormholeList& list) {
  if (!list.last_line_cut) return "";
  return "its last line is cut short ('" + GameText(list.cut_line) + "'): Riftlane " +
         (list.cut_line_taken ? "takes it as it stands" : "drops it");
}

// The lines of a list as a pending journal's completion will leave it:
// split at their line ends as Riftlane writes them (CR LF).
static bool PendingLines(ShowContext& ctx, const std::string& name, bool& present, bool& cut,
                         std::vector<std::string>& lines) {
  bool touched = false;
  if (ctx.pending != nullptr)
    for (const FileStep& step : ctx.pending->files)
      touched = touched || name == GameFileOf(step.file).name;
  // False sends the caller to the file on disk; present, cut and lines are then still untouched.
  if (!touched) return false;
  std::vector<uint8_t> bytes;
  bool missing = false;
  std::string problem;
  bool read = ReadSmallFile(ctx.dir + name, kJournalMaxSize, bytes, missing, problem);
  if (read || missing) AfterPendingChanges(ctx, name, bytes, missing);
  // Read only after AfterPendingChanges has had missing in hand, so present tells of the file as
  // the journal leaves it, not as it lies on disk now.
  present = !missing;
  std::string text(bytes.begin(), bytes.end());
  cut = !text.empty() && text.back() != '\n' && text.back() != '\r';
  // Only a line feed splits, and a final one adds no empty line: "a\r\nb" gives "a" and "b" with
  // cut set, while "a\r\n" gives just "a".
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return true;
}

void LoadWormholeFile(ShowContext& ctx, const std::string& name, WormholeList& list) {
  int line_number = 0;
  bool malformed = false, cut = false;
  // Both sources pass every line through here, in file order. It holds cut by reference, so cut
  // must have its final value before the first call.
  auto take = [&](const std::string& line, bool last) {
    // Counted before any line is skipped, so that a reported number is the line's place in the
    // file and not its place among the wormhole lines.
    line_number++;
    // Kept before the tests below, so a cut last line is noted even when it does not look like a
    // wormhole line.
    if (cut && last) {
      list.last_line_cut = true;
      list.cut_line = line;
    }
    if (!IsWormholeLine(line)) return;
    WormholeEntry entry;
    if (ParseWormholeFields(line, entry)) {
      list.holes.push_back(entry);
      // Ends up true only if the cut last line itself parsed; any whole line taken before it
      // writes false.
      list.cut_line_taken = cut && last;
    } else if (!(cut && last)) {
      // A line cut short is a note of its own (CutLineWords), not a fault of
      // what was written whole.
      ReportProblem(ctx, name,
                    "line " + std::to_string(line_number) +
                        " is no wormhole line (Riftlane drops it): '" + GameText(line) + "'");
      malformed = true;
    }
  };
  std::vector<std::string> pending;
  bool present = false;
  if (PendingLines(ctx, name, present, cut, pending)) {
    // A list the journal leaves absent is no problem to report: holes stays as it was and the
    // empty-list message at the end is not reached.
    if (!present) return;
    list.present = true;
    for (size_t i = 0; i < pending.size(); i++) take(pending[i], i + 1 == pending.size());
  } else {
    TextFile file;
    if (!OpenMatchText(ctx, name, file)) return;  // none yet: no selection
    list.present = true;
    cut = EndsWithinALine(ctx, name);
    std::string line;
    while (!TextEnded(file)) {
      line.clear();
      if (!TextReadLine(file, line)) {
        ReportProblem(ctx, name, "cannot be read");
        malformed = true;
        break;
      }
      // Asked after the read, TextEnded tells whether the line just read was the last one.
      take(line, TextEnded(file));
    }
    TextClose(file);
  }
  // Stays quiet when a malformed line or a failed read was already reported. A cut line that was
  // dropped does not set malformed, so a list holding nothing else is still reported here.
  if (list.holes.empty() && !malformed)
    ReportProblem(ctx, name, "holds no wormhole line (Riftlane stops with error 20)");
}

static const char* WantedFor(int16_t status) {
  switch (ClassOf(status)) {
    case CLASS_TRAVEL: return "travel";
    case CLASS_BOHEMIAN: return "Bohemian scan";
    case CLASS_NORMAL: return "scan";
    case CLASS_NONE: break;
  }
  // Reached for CLASS_NONE; callers turn the null into "nothing" in text and null in JSON.
  return nullptr;
}

// The rounded distance of the nearest scanning ship, as a scan's wh_status
// holds it.
static int NearestScan(int16_t status) { return status < 0 ? -status - 2 : status - 2; }

static bool IsStandIn(const WormholeEntry& w) {
  const WormholeEntry& d = kDummyWormhole;
  return w.entry_x == d.entry_x && w.entry_y == d.entry_y && w.exit_x == d.exit_x &&
         w.exit_y == d.exit_y && w.wh_value5 == d.wh_value5;
}

// "wormhole 4 of Wormhole.Ori, for a scan (the nearest ship at 112): ship 77".
static std::string ReasonWords(const WormholeReason& r, const WormholeEntry* line) {
  // An original of 0 means no wormhole of Wormhole.Ori stands behind the entry. Only then is line
  // looked at, and it may be null when there is no listed hole to compare.
  if (r.original == 0)
    return line != nullptr && IsStandIn(*line)
               ? "a stand-in: no wormhole was wanted, and the list is never empty"
               : "not in Wormhole.Ori as wanted this turn";
  std::string words = "wormhole " + std::to_string(r.original) + " of Wormhole.Ori, for ";
  const char* kind = WantedFor(r.status);
  words += kind == nullptr ? "nothing" : kind;
  if (ClassOf(r.status) == CLASS_NORMAL || ClassOf(r.status) == CLASS_BOHEMIAN)
    words += " (the nearest ship at " + std::to_string(NearestScan(r.status)) + ")";
  if (!r.ships_known) return words + "; its ships have moved since";
  words += r.ships.size() == 1 ? ": ship" : ": ships";
  for (size_t i = 0; i < r.ships.size(); i++)
    words += (i ? ", " : " ") + std::to_string(r.ships[i]);
  return words;
}

// Returns bare fields without braces, because one caller wraps them in an object and another
// appends them to a hole's own fields. Unknown ships give null, known but empty ones give [], and
// ships 77 and 81 give [77, 81].
static std::string ReasonJson(const WormholeReason& r) {
  const char* kind = WantedFor(r.status);
  std::string ships = "null";
  if (r.ships_known) {
    ships = "[";
    for (size_t i = 0; i < r.ships.size(); i++)
      ships += (i ? ", " : "") + std::to_string(r.ships[i]);
    ships += "]";
  }
  bool scan = ClassOf(r.status) == CLASS_NORMAL || ClassOf(r.status) == CLASS_BOHEMIAN;
  return "\"original\": " + (r.original ? std::to_string(r.original) : std::string("null")) +
         ", \"wanted_for\": " + (kind ? JsonString(kind) : std::string("null")) +
         ", \"nearest_scan\": " +
         (scan ? std::to_string(NearestScan(r.status)) : std::string("null")) +
         ", \"wanted_by\": " + ships;
}

static void PrintWhyJson(FILE* out, const SelectionWhy& why) {
  // Starts with a comma because it continues the object PrintWormholes has opened; the last brace
  // written below closes that object.
  std::fprintf(out, ", \"reasons_from\": %s, \"will_want\": [",
               why.known ? JsonString(why.from).c_str() : "null");
  // Without a prediction will_want stays an empty array, as the reasons then stand beside the
  // holes themselves.
  for (size_t i = 0; why.predicted && i < why.selected.size(); i++)
    std::fprintf(out, "%s\n    {%s}", i ? "," : "", ReasonJson(why.selected[i]).c_str());
  std::fprintf(out, "%s], \"left_out\": [", why.predicted && !why.selected.empty() ? "\n  " : "");
  for (size_t i = 0; i < why.left_out.size(); i++)
    std::fprintf(out, "%s\n    {%s}", i ? "," : "", ReasonJson(why.left_out[i]).c_str());
  std::fprintf(out, "%s], \"left_out_words\": %s}", why.left_out.empty() ? "" : "\n  ",
               why.left_out_words.empty() ? "null" : JsonString(why.left_out_words).c_str());
}

static void PrintWhyText(FILE* out, const WormholeList& list, const SelectionWhy& why) {
  if (!why.known) return;
  if (why.predicted) {
    std::fprintf(out, "Wormholes /s will want (Wormhole.Ori, by %s): %zu\n", why.from,
                 why.selected.size());
    for (const WormholeReason& r : why.selected)
      std::fprintf(out, "  %s\n", ReasonWords(r, nullptr).c_str());
  } else if (!why.selected.empty()) {
    std::fprintf(out, "Why each was chosen (from %s):\n", why.from);
    // Reason i explains hole i, so selected must not be longer than list.holes here. A prediction
    // has no such pairing and passes null above.
    for (size_t i = 0; i < why.selected.size(); i++)
      std::fprintf(out, "  %3zu  %s\n", i + 1,
                   ReasonWords(why.selected[i], &list.holes[i]).c_str());
  }
  if (!why.left_out_words.empty()) std::fprintf(out, "Left out: %s\n", why.left_out_words.c_str());
  for (const WormholeReason& r : why.left_out)
    std::fprintf(out, "  %s\n", ReasonWords(r, nullptr).c_str());
}

void PrintWormholes(FILE* out, const WormholeList& list, const SelectionWhy& why, bool json) {
  if (json) {
    std::fprintf(out, "{\"file_present\": %s, \"wormholes\": [", list.present ? "true" : "false");
    for (size_t i = 0; i < list.holes.size(); i++) {
      const WormholeEntry& w = list.holes[i];
      std::string reason =
          "\"original\": null, \"wanted_for\": null, \"nearest_scan\": null, "
          "\"wanted_by\": null";
      // Predicted reasons speak of a coming selection, not of these holes, so the null fields
      // stay; they also stay for holes beyond the last reason.
      if (!why.predicted && i < why.selected.size()) reason = ReasonJson(why.selected[i]);
      std::fprintf(out,
                   "%s\n    {\"number\": %zu, \"entry\": {\"x\": %d, \"y\": %d}, \"exit\": {\"x\": "
                   "%d, \"y\": %d}, \"host_value_1\": %d, \"host_value_2\": %.15g, "
                   "\"used\": %s, %s}",
                   i ? "," : "", i + 1, w.entry_x, w.entry_y, w.exit_x, w.exit_y, w.wh_value5,
                   w.wh_value6, i < static_cast<size_t>(kMaxWormholes) ? "true" : "false",
                   reason.c_str());
    }
    std::fprintf(out, "%s], \"cut_short\": %s", list.holes.empty() ? "" : "\n  ",
                 list.last_line_cut ? JsonString(CutLineWords(list)).c_str() : "null");
    PrintWhyJson(out, why);
    return;
  }
  if (!list.present) {
    std::fprintf(out, "Wormholes of Wormhole.Txt: none selected yet (Riftlane /s writes them)\n");
    // The reasons are still printed without a list, since a prediction does not depend on one.
    PrintWhyText(out, list, why);
    return;
  }
  std::fprintf(out, "Wormholes of Wormhole.Txt: %zu\n", list.holes.size());
  if (!list.holes.empty())
    std::fprintf(out, "    #      entry x,y       exit x,y  host value 1  host value 2\n");
  for (size_t i = 0; i < list.holes.size(); i++) {
    const WormholeEntry& w = list.holes[i];
    std::fprintf(out, "  %3zu  %6d %6d  %6d %6d  %12d  %12g\n", i + 1, w.entry_x, w.entry_y,
                 w.exit_x, w.exit_y, w.wh_value5, w.wh_value6);
  }
  if (list.holes.size() > static_cast<size_t>(kMaxWormholes))
    std::fprintf(out, "  (Riftlane uses the first %d only)\n", kMaxWormholes);
  if (list.last_line_cut) std::fprintf(out, "Note: %s\n", TerminalText(CutLineWords(list)).c_str());
  PrintWhyText(out, list, why);
}
