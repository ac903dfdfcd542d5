// The map's legend: the turn's state, then only what this map holds: the
// outcomes of its ships (in the order of the vocabulary table, each in its
// fixed colour), the races of its ships and starbases, the kinds of marks
// drawn, and the grid's step. One row per entry, each row as high as its
// sample mark, so no two overlap.
#include <algorithm>
#include <string>

#include "show/show_map.h"
#include "travel/geometry.h"
#include "travel/selection_rules.h"

namespace {

// The tallest sample, the grid's, spans 20 units from cy - 10 to cy + 10, so it just fills a row;
// with a smaller kRow it would run into its neighbours.
constexpr double kRow = 20;          // picture units per row
constexpr double kHeadingGap = 8;    // before a heading
// The line samples are 20 wide, which leaves 6 units before the words.
constexpr double kSample = 26;       // room for the sample mark
constexpr double kFont = 13;         // the legend's letters
constexpr double kCharWidth = 0.58;  // of a letter, in letters' heights: more than most are

// Each row names its kind of mark, as the marks drawn are named by their
// class.
const char* const kMarkNames[] = {
    "heading",  "words",       "outcome",      "race",       "wormhole",   "candidate", "starbase",
    "waypoint", "nearest-end", "nearest-base", "base-reach", "scan-reach", "grid"};
// DrawLegend indexes the names by mark, so MARK_SCALE has to stay the last mark. The count is
// checked here, the order is not: a new mark needs its name at the same place in both lists.
static_assert(sizeof kMarkNames / sizeof kMarkNames[0] == MARK_SCALE + 1, "a name per mark");

std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The row holds the colour as a bare pointer, so the string must outlive the rows. Outcome and
// race rows must pass one, since DrawLegend prints it with %s; for the other marks it is not read.
void Add(std::vector<LegendRow>& rows, LegendMark mark, const std::string& text,
         const char* colour = nullptr) {
  rows.push_back({mark, text, colour});
}

// A row's sample of a line: 20 wide from x at the row's middle, in style.
void LegendLine(FILE* out, double x, double cy, const char* style) {
  std::fprintf(out, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" %s/>", x, cy, x + 20, cy,
               style);
}

}  // namespace

// The rows are the one source for LegendWidth, LegendHeight and DrawLegend: pass the same list to
// all three, or the measured size will not fit what is drawn.
std::vector<LegendRow> BuildLegend(const MapContent& map, const TurnState& state,
                                   const MapFilter& filter, int grid_step) {
  std::vector<LegendRow> rows;
  Add(rows, MARK_HEADING, std::string("Riftlane map: ") + TurnPhaseLabel(state.phase));
  Add(rows, MARK_NONE, TurnPhaseWords(state.phase));
  if (filter.ship != 0)
    Add(rows, MARK_NONE, "ship " + std::to_string(filter.ship) + " and what concerns it");
  else if (filter.race != 0)
    Add(rows, MARK_NONE,
        "race " + std::to_string(filter.race) + ": its ships, starbases and their wormholes");
  if (map.candidates) Add(rows, MARK_NONE, "none selected yet: the wormholes of Wormhole.Ori");
  if (MapIsEmpty(map))
    Add(rows, MARK_NONE,
        filter.race != 0
            ? "race " + std::to_string(filter.race) +
                  " has no ship with wormhole business and no starbase: nothing to draw"
            : "no wormhole, ship or starbase: nothing to draw");

  if (!map.ships.empty()) {
    Add(rows, MARK_HEADING, "Ships by outcome (fill)");
    for (int i = 0; i < kOutcomeCount; i++) {
      size_t n = 0;
      // Compared by address, not by name: a ship counts here when its outcome points into
      // kOutcomes itself, and a copy with equal fields would go uncounted.
      for (const MapShip& s : map.ships) n += s.outcome == &kOutcomes[i];
      if (n > 0)
        Add(rows, MARK_OUTCOME, std::string(kOutcomes[i].name) + " (" + std::to_string(n) + ")",
            kOutcomes[i].colour);
    }
  }

  // The races that play on this map; an owner outside 1 to 11 as one row.
  bool heading = false;
  // Race 0 stands for the owners outside the range, so their row comes first and RaceColour is
  // asked for 0 as well. An owner of 12, for instance, is counted there and in no numbered race.
  for (int race = 0; race <= kPlayers; race++) {
    size_t ships = 0, bases = 0;
    auto is = [&](int owner) { return race == 0 ? owner < 1 || owner > kPlayers : owner == race; };
    for (const MapShip& s : map.ships) ships += is(s.owner);
    for (const Starbase& b : map.bases) bases += is(b.owner);
    if (ships + bases == 0) continue;
    // The heading waits for the first race that has something to count, so a map without ships and
    // starbases gets no bare heading.
    if (!heading) Add(rows, MARK_HEADING, "Races (ship outline, starbase ring)");
    heading = true;
    std::string counts =
        Count(ships, "ship", "ships") + ", " + Count(bases, "starbase", "starbases");
    Add(rows, MARK_RACE,
        (race == 0 ? std::string("other owners") : "race " + std::to_string(race)) + ": " + counts,
        RaceColour(race));
  }

  Add(rows, MARK_HEADING, "Marks");
  if (!map.wormholes.empty())
    Add(rows, map.candidates ? MARK_CANDIDATE : MARK_WORMHOLE,
        map.wormholes.size() > kWormholesNumberedTwice
            ? "wormhole: from its entry (ring, numbered) to its exit"
            : "wormhole: from its entry (ring) to its exit, numbered at both ends");
  if (!map.bases.empty()) Add(rows, MARK_STARBASE, "starbase, with its planet's number");
  bool waypoints = false, nearest = false, nearest_base = false, base_reach = false,
       scan_reach = false;
  // On a summed map the ship loop stops at once and the reaches set no flag, so the waypoint,
  // nearest end, nearest starbase and reach rows all stay out.
  bool summed = SumsMarks(map, filter);
  for (const MapShip& s : map.ships) {
    if (summed) break;
    // A ship whose waypoint is its own place adds no row; GatherMap also sets it so when the host
    // has moved the ships and the waypoint is not known.
    waypoints = waypoints || s.waypoint_x != s.x || s.waypoint_y != s.y;
    // A link of 0 means the waypoint is at no known end; a nearest end of 0 means there was none
    // to find or none was searched for.
    nearest = nearest || (s.travel && s.link == 0 && s.nearest_end != 0);
    nearest_base = nearest_base || (s.travel && s.link != 0 && s.base_planet != 0);
  }
  // Above kLabelledShips ships the row is dropped even if some ship has such a starbase.
  nearest_base = nearest_base && map.ships.size() <= kLabelledShips;
  // The condition picks which of the two flags is set.
  for (const MapReach& r : map.reaches)
    if (!summed) (r.scan ? scan_reach : base_reach) = true;
  if (waypoints) Add(rows, MARK_WAYPOINT, "from a ship to its waypoint");
  if (nearest)
    Add(rows, MARK_NEAREST, "from a waypoint at no wormhole end to the nearest end, with distance");
  if (nearest_base)
    Add(rows, MARK_NEAREST_BASE, "from a far end to the owner's nearest starbase, with distance",
        nullptr);
  if (base_reach)
    Add(rows, MARK_BASE_REACH,
        "within " + std::to_string(static_cast<int>(kBaseReach)) +
            " of the far end: a starbase of the owner lets the ship through");
  if (scan_reach)
    Add(rows, MARK_SCAN_REACH,
        "within " + std::to_string(static_cast<int>(kScanReach)) +
            " of a scan's waypoint: the wormholes it finds");
  if (map.ships.size() > kLabelledShips)
    Add(rows, MARK_NONE, "ship numbers: in each mark's tooltip; --ship N shows one");
  if (summed) {
    // A row is one line and is not wrapped, so the sentence is split by hand over two rows to keep
    // the legend narrow.
    Add(rows, MARK_NONE, "crowded: the ships (or starbases) at one place are one mark,");
    Add(rows, MARK_NONE, "numbered with how many; --race N shows one race in full");
  } else if (filter.race == 0 && filter.ship == 0 && map.ships.size() > kLabelledShips)
    Add(rows, MARK_NONE, "a crowded map: --race N shows one race at a time");
  // Added on every map, so even an empty one has four rows or more: two headings, the words of the
  // phase and this one.
  Add(rows, MARK_SCALE,
      "grid: every " + std::to_string(grid_step) + " map units (x east, y north)");
  return rows;
}

double LegendWidth(const std::vector<LegendRow>& rows) {
  double widest = 0;
  for (const LegendRow& r : rows) {
    // The same test decides in DrawLegend where the words start; change both together.
    double sample = r.mark == MARK_HEADING || r.mark == MARK_NONE ? 0 : kSample;
    double bold = r.mark == MARK_HEADING ? 1.1 : 1.0;
    widest = std::max(widest, sample + r.text.size() * kFont * kCharWidth * bold);
  }
  return widest;
}

// Adds up the same steps by which DrawLegend moves y. Four rows with a second heading among them
// give 4 * 20 + 8 = 88.
double LegendHeight(const std::vector<LegendRow>& rows) {
  double height = 0;
  for (size_t i = 0; i < rows.size(); i++)
    height += kRow + (rows[i].mark == MARK_HEADING && i > 0 ? kHeadingGap : 0);
  return height;
}

// x is the left edge and y the top of the first row. The wormhole samples refer to a marker with
// the id arrow, which the same picture has to define.
void DrawLegend(FILE* out, const std::vector<LegendRow>& rows, double x, double y) {
  std::fprintf(out, "<g id=\"legend\">\n");
  for (size_t i = 0; i < rows.size(); i++) {
    const LegendRow& r = rows[i];
    if (r.mark == MARK_HEADING && i > 0) y += kHeadingGap;
    // Taken before y moves on to the next row. For a row that starts at 0 the words' baseline is
    // 14 and the sample's middle 10.
    double base = y + kRow - 6, cx = x + 10, cy = y + kRow / 2;
    y += kRow;
    std::fprintf(out, "<g class=\"legend-row\" data-mark=\"%s\">", kMarkNames[r.mark]);
    // The samples are placed by x, cx and cy; y already points at the next row here.
    switch (r.mark) {
      case MARK_HEADING:
      case MARK_NONE: break;
      case MARK_OUTCOME:
        // A diamond 12 high and wide, drawn from its top corner clockwise around cx, cy.
        std::fprintf(out,
                     "<path d=\"M%.1f,%.1f l6,6 l-6,6 l-6,-6 z\" fill=\"%s\" stroke=\"#555555\" "
                     "stroke-width=\"1\"/>",
                     cx, cy - 6, r.colour);
        break;
      case MARK_RACE:
        std::fprintf(out,
                     "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"6.5\" fill=\"none\" stroke=\"%s\" "
                     "stroke-width=\"3\"/>",
                     cx, cy, r.colour);
        break;
      case MARK_WORMHOLE:
      case MARK_CANDIDATE:
        LegendLine(out, x, cy,
                   r.mark == MARK_CANDIDATE
                       ? "stroke=\"#9a9aa8\" stroke-dasharray=\"5 4\" opacity=\"0.6\" "
                         "stroke-width=\"1.5\" marker-end=\"url(#arrow)\""
                       : "stroke=\"#555555\" stroke-width=\"1.5\" marker-end=\"url(#arrow)\"");
        break;
      case MARK_STARBASE:
        std::fprintf(out,
                     "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"6.5\" fill=\"#ffffff\" "
                     "stroke=\"#777777\" stroke-width=\"3\"/>",
                     cx, cy);
        break;
      case MARK_WAYPOINT:
        LegendLine(out, x, cy, "stroke=\"#444444\" stroke-dasharray=\"3 3\"");
        break;
      case MARK_NEAREST:
        // Same dashes as the nearest starbase's line below; the colour alone tells the two apart.
        LegendLine(out, x, cy, "stroke=\"#ff8c1a\" stroke-width=\"1.5\" stroke-dasharray=\"1 3\"");
        break;
      case MARK_NEAREST_BASE:
        LegendLine(out, x, cy, "stroke=\"#555555\" stroke-width=\"1.5\" stroke-dasharray=\"1 3\"");
        break;
      case MARK_BASE_REACH:
      case MARK_SCAN_REACH:
        std::fprintf(out, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"7\" %s/>", cx, cy,
                     r.mark == MARK_SCAN_REACH
                         ? "fill=\"none\" stroke=\"#1f78b4\" stroke-width=\"1.5\" "
                           "stroke-dasharray=\"2 2\""
                         : "fill=\"#d7191c\" fill-opacity=\"0.05\" stroke=\"#d7191c\" "
                           "stroke-width=\"1.5\" stroke-dasharray=\"4 2\"");
        break;
      case MARK_SCALE:
        std::fprintf(out,
                     "<path d=\"M%.1f,%.1f h20 m0,12 h-20 M%.1f,%.1f v20 m12,0 v-20\" "
                     "stroke=\"#c8c8d0\" stroke-width=\"1\"/>",
                     x, cy - 6, x + 4, cy - 10);
        break;
    }
    double text_x = r.mark == MARK_HEADING || r.mark == MARK_NONE ? x : x + kSample;
    std::fprintf(out, "<text x=\"%.1f\" y=\"%.1f\"%s>%s</text></g>\n", text_x, base,
                 r.mark == MARK_HEADING ? " font-weight=\"bold\"" : "", XmlText(r.text).c_str());
  }
  std::fprintf(out, "</g>\n");
}
