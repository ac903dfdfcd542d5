// The map of this turn as an SVG picture. Its size is given by a viewBox
// only, so a browser scales the whole picture, legend included, to its
// window. Drawn in this order, each layer above the one before: the grid,
// the wormholes (arrows from entry to exit), waypoints, the reaches that
// decide (81 around a far end, 200 around a scan), starbases as rings in
// their race's colour, ships as diamonds filled with their outcome's colour
// and outlined in their race's, then every label with a light halo. A ship
// mark is smaller than the hole of a starbase ring, so a ship on a base
// leaves the ring in sight; its outline in its race's colour is 2 pixels
// however far the picture is scaled down. The game's y grows northward, SVG's downward,
// so y is turned over.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "show/show_map.h"

namespace {

// Each race's colour stands apart from every outcome's (a ship's fill) and
// from the other races' by at least 35 in CIE76 Lab units.
const char* const kRaceColours[kPlayers] = {"#0000ff", "#ff00ff", "#771133", "#00ccbb",
                                            "#ff0088", "#334400", "#ddaa77", "#0055ff",
                                            "#ee99dd", "#888800", "#ff8888"};
// RaceColour falls back to this for an owner outside 1 to kPlayers, so an odd owner number still
// gets a valid stroke colour.
const char kOtherOwnerColour[] = "#000000";

// Picture units: pixels at the picture's own size.
constexpr double kMapSide = 720;  // the longer side of the map area
constexpr double kPad = 24;       // around what is drawn, inside the map area
// The left and bottom margins hold the axis numbers that DrawGrid sets outside the map area: 6
// units left of it and 16 below it. A larger axis font needs larger margins here.
constexpr double kAxisLeft = 52, kAxisBottom = 28, kTop = 16, kGap = 28, kRight = 16;
// With more bases than this, DrawBases pushes no planet labels and the planet number is found only
// in each ring's title.
constexpr size_t kLabelledBases = 40;

// The bounding box of the points given to Take, in map units. FrameOf feeds it everything the
// frame has to hold and then widens it.
struct Extent {
  double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  bool empty = true;
  void Take(double x, double y) {
    // The first point replaces the zeros outright. Merging it with them would drag the origin into
    // every frame, and a cluster far from (0, 0) would shrink into a corner.
    if (empty) {
      min_x = max_x = x;
      min_y = max_y = y;
      empty = false;
    }
    min_x = std::min(min_x, x);
    max_x = std::max(max_x, x);
    min_y = std::min(min_y, y);
    max_y = std::max(max_y, y);
  }
};

// One ship's map is framed on what decides for it: its place and waypoint,
// the end nearest its waypoint, the far end with its reach, its scan's
// reach and the bases that serve it; a wormhole reaching beyond is cut at
// the frame. Any other map holds all it draws.
bool FramesOneShip(const MapContent& map, const MapFilter& filter) {
  // Both parts matter: a ship may be asked for and not be in the map, and then ships[0] does not
  // exist. FrameOf reads ships[0] only when this holds.
  return filter.ship != 0 && map.ships.size() == 1;
}

// Turns the extent of what is drawn into the scale and borders that the drawing functions use
// through X and Y. It must also cope with an empty map, since DrawMap calls it before testing for
// one.
MapFrame FrameOf(const MapContent& map, const MapFilter& filter) {
  Extent e;
  bool one = FramesOneShip(map, filter);
  for (const MapWormhole& w : map.wormholes) {
    if (one) {
      const MapShip& s = map.ships[0];
      // The end the ship stands at goes before the one nearest its waypoint. The sign tells the
      // side: 3 takes the entry of wormhole 3, -3 its exit. With 0 neither test below holds, so no
      // wormhole widens the frame.
      int16_t end = s.link != 0 ? s.link : s.nearest_end;
      int number = end < 0 ? -end : end;
      if (number == w.number && end > 0) e.Take(w.entry_x, w.entry_y);
      if (number == w.number && end < 0) e.Take(w.exit_x, w.exit_y);
      continue;
    }
    e.Take(w.entry_x, w.entry_y);
    e.Take(w.exit_x, w.exit_y);
  }
  for (const Starbase& b : map.bases) e.Take(b.x, b.y);
  for (const MapShip& s : map.ships) {
    e.Take(s.x, s.y);
    e.Take(s.waypoint_x, s.waypoint_y);
  }
  for (const MapReach& r : map.reaches) {
    // Two opposite corners of the square around the circle are enough, because Take widens each
    // axis by itself.
    e.Take(r.x - r.radius, r.y - r.radius);
    e.Take(r.x + r.radius, r.y + r.radius);
  }
  // With nothing taken the box is the origin alone, which the widening below makes -50 to 50 each
  // way. The span is therefore above zero before it divides the scale.
  if (e.empty) e.Take(0, 0);
  // At least 100 map units across each way, so that one ship alone is not
  // blown up nor squeezed into a strip.
  for (double* low : {&e.min_x, &e.min_y}) {
    double* high = low == &e.min_x ? &e.max_x : &e.max_y;
    // The shortfall is split evenly, so the content stays centred. A ship at (1000, 1000) with its
    // waypoint at (1030, 1000) spans 30 by 0: x lacks 70 and becomes 965 to 1065, y lacks 100 and
    // becomes 950 to 1050.
    double short_by = 100 - (*high - *low);
    if (short_by > 0) *low -= short_by / 2, *high += short_by / 2;
  }
  // One scale serves both axes, so distances keep their proportions and a reach stays a circle.
  // The longer side sets it: a span of 100 gives 672 / 100 = 6.72 picture units per map unit.
  double longer = std::max({e.max_x - e.min_x, e.max_y - e.min_y, 100.0});
  MapFrame f;
  f.scale = (kMapSide - 2 * kPad) / longer;
  // The pad is converted to map units because the frame's borders are in them. At scale 6.72 it is
  // about 3.57, so the longer side becomes 107.14 map units, which is again 720 picture units.
  double pad = kPad / f.scale;
  f.min_x = e.min_x - pad;
  f.max_x = e.max_x + pad;
  f.min_y = e.min_y - pad;
  f.max_y = e.max_y + pad;
  f.left = kAxisLeft;
  f.top = kTop;
  f.clipped = one;
  // These three sizes change together. A crowded ring's hole has radius 7.5 - 1 = 6.5, which still
  // holds a diamond of 4.5 with its outline. This also applies to one race's map, where marks are
  // small but not summed.
  if (map.ships.size() > kCrowded || map.bases.size() > kCrowded) {
    f.ship_mark = 4.5;
    f.base_ring = 7.5;
    f.ring_width = 2;
    f.crowded = true;
  }
  return f;
}

// One decimal, as in the coordinates printed directly. snprintf bounds the text to the buffer, so
// a huge value is cut short and does not overrun it.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

// Words for a signed end as MapShip keeps it: 7 gives "entry of wormhole 7", -7 gives "exit of
// wormhole 7".
std::string EndName(int16_t end) {
  if (end == 0) return "none";
  return std::string(end > 0 ? "entry" : "exit") + " of wormhole " +
         std::to_string(end > 0 ? end : -end);
}

// Writes the lines at once but only collects the axis numbers in labels, since they belong to the
// label group that DrawMap writes after the marks. They have fixed places outside the map area and
// do not go through PlaceLabels.
void DrawGrid(FILE* out, const MapFrame& f, std::string& labels) {
  int step = GridStep(f);
  std::fprintf(out, "<g id=\"grid\" stroke=\"#e2e2ea\" stroke-width=\"1\">\n");
  // Starts at the first multiple of the step inside the frame, so the lines fall on round
  // coordinates. With min_x 961.43 and step 20, ceil(48.07) * 20 = 980. Rounding up also holds for
  // negative borders.
  for (double x = std::ceil(f.min_x / step) * step; x <= f.max_x; x += step) {
    std::fprintf(out, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>\n", f.X(x), f.top,
                 f.X(x), f.top + f.Height());
    labels += "<text class=\"axis\" x=\"" + Number(f.X(x)) + "\" y=\"" +
              Number(f.top + f.Height() + 16) + "\" text-anchor=\"middle\">" +
              std::to_string(static_cast<long>(x)) + "</text>\n";
  }
  for (double y = std::ceil(f.min_y / step) * step; y <= f.max_y; y += step) {
    std::fprintf(out, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>\n", f.left, f.Y(y),
                 f.left + f.Width(), f.Y(y));
    // The 4 units added to y lower the text's baseline, so that the digits sit about level with
    // their line.
    labels += "<text class=\"axis\" x=\"" + Number(f.left - 6) + "\" y=\"" + Number(f.Y(y) + 4) +
              "\" text-anchor=\"end\">" + std::to_string(static_cast<long>(y)) + "</text>\n";
  }
  std::fprintf(out, "</g>\n");
}

// Draws each arrow and hands its ends on twice: as labels still to be placed and as marks, the
// boxes PlaceLabels is given along with them. The other drawing functions that fill both lists
// follow the same pattern.
void DrawWormholes(FILE* out, const MapContent& map, const MapFrame& f,
                   std::vector<MapLabel>& labels, std::vector<MapBox>& marks) {
  // A piece of ready attributes, inserted into both the line and the entry's circle so that the
  // two match. The arrowhead is a shared marker with its own fill and does not take this stroke.
  const char* look = map.candidates ? "stroke=\"#9a9aa8\" stroke-dasharray=\"5 4\" opacity=\"0.6\""
                                    : "stroke=\"#555555\"";
  // The clip path is named only when the frame is clipped, because DrawMap defines map-clip under
  // the same condition.
  std::fprintf(out, "<g id=\"wormholes\"%s>\n", f.clipped ? " clip-path=\"url(#map-clip)\"" : "");
  for (const MapWormhole& w : map.wormholes) {
    std::fprintf(out,
                 "<g class=\"wormhole\" data-wormhole=\"%d\"><title>wormhole %d: entry (%d, %d), "
                 "exit (%d, %d)</title><line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" %s "
                 "stroke-width=\"1.5\" marker-end=\"url(#arrow)\"/><circle cx=\"%.1f\" "
                 "cy=\"%.1f\" r=\"3\" fill=\"none\" %s stroke-width=\"1.5\"/></g>\n",
                 w.number, w.number, w.entry_x, w.entry_y, w.exit_x, w.exit_y, f.X(w.entry_x),
                 f.Y(w.entry_y), f.X(w.exit_x), f.Y(w.exit_y), look, f.X(w.entry_x), f.Y(w.entry_y),
                 look);
    // The number at both ends (at the entry only on a map of many).
    int ends = map.wormholes.size() > kWormholesNumberedTwice ? 1 : 2;
    for (int end = 0; end < ends; end++) {
      double x = f.X(end ? w.exit_x : w.entry_x), y = f.Y(end ? w.exit_y : w.entry_y);
      // The last two values are clearance and priority. Across this file ship numbers and counts
      // have priority 0, planets 1, wormhole numbers 2 and distances 3, so distances are placed
      // last.
      labels.push_back({"wormhole-number", std::to_string(w.number), x, y, 4, 2});
      // Half a side of 4 covers the entry's circle: radius 3 plus half its stroke, 3.75 in all.
      marks.push_back({x - 4, y - 4, x + 4, y + 4});
    }
  }
  std::fprintf(out, "</g>\n");
}

// Draws each ship's course and, for a travel request, one dotted line showing what decides it:
// from the far end to the nearest base if the ship stands at an end, otherwise from the waypoint
// to the nearest end.
void DrawWaypoints(FILE* out, const MapContent& map, const MapFrame& f,
                   std::vector<MapLabel>& labels) {
  bool label = map.ships.size() <= kLabelledShips;
  std::fprintf(out, "<g id=\"waypoints\"%s>\n", f.clipped ? " clip-path=\"url(#map-clip)\"" : "");
  for (const MapShip& s : map.ships) {
    double x = f.X(s.x), y = f.Y(s.y), wx = f.X(s.waypoint_x), wy = f.Y(s.waypoint_y);
    // A ship already at its waypoint gets neither line nor cross. The cross starts 3 units left of
    // and above the waypoint and is 6 wide, which centres it there.
    if (s.waypoint_x != s.x || s.waypoint_y != s.y)
      std::fprintf(out,
                   "<g class=\"waypoint\" data-ship=\"%d\"%s><line x1=\"%.1f\" y1=\"%.1f\" "
                   "x2=\"%.1f\" y2=\"%.1f\" stroke=\"#444444\" stroke-width=\"1\" "
                   "stroke-dasharray=\"3 3\"/><path d=\"M%.1f,%.1f l6,6 m0,-6 l-6,6\" "
                   "stroke=\"#444444\" stroke-width=\"1.5\"/></g>\n",
                   s.ship, f.crowded ? " opacity=\"0.45\"" : "", x, y, wx, wy, wx - 3, wy - 3);
    // A travel request at an end: how far the owner's nearest starbase is
    // from the far end.
    if (s.travel && s.link != 0 && s.base_planet != 0 && label) {
      // Here the label limit drops the whole line, not just its number, while the nearest-end line
      // further down is still drawn on a map of many ships.
      double fx = f.X(s.far_x), fy = f.Y(s.far_y), bx = f.X(s.base_x), by = f.Y(s.base_y);
      std::fprintf(out,
                   "<line class=\"nearest-base\" data-ship=\"%d\" data-planet=\"%d\" "
                   "x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" "
                   "stroke-width=\"1.5\" stroke-dasharray=\"1 3\"/>\n",
                   s.ship, s.base_planet, fx, fy, bx, by, RaceColour(s.owner));
      // The distance is in map units as gathered, not measured on the picture. Its label names the
      // middle of the line.
      labels.push_back({"distance", Number(s.base_distance), (fx + bx) / 2, (fy + by) / 2, 1, 3});
    }
    // A travel request at no end: how far its waypoint is from the nearest.
    if (!s.travel || s.link != 0 || s.nearest_end == 0) continue;
    int number = s.nearest_end > 0 ? s.nearest_end : -s.nearest_end;
    // The end's coordinates are not kept in MapShip, so they are looked up by wormhole number. If
    // the map does not list that wormhole, no line is drawn.
    for (const MapWormhole& w : map.wormholes) {
      if (w.number != number) continue;
      double ex = f.X(s.nearest_end > 0 ? w.entry_x : w.exit_x);
      double ey = f.Y(s.nearest_end > 0 ? w.entry_y : w.exit_y);
      std::fprintf(out,
                   "<line class=\"nearest-end\" data-ship=\"%d\" x1=\"%.1f\" y1=\"%.1f\" "
                   "x2=\"%.1f\" y2=\"%.1f\" stroke=\"#ff8c1a\" stroke-width=\"1.5\" "
                   "stroke-dasharray=\"1 3\"/>\n",
                   s.ship, wx, wy, ex, ey);
      if (label)
        labels.push_back(
            {"distance", Number(s.nearest_distance), (wx + ex) / 2, (wy + ey) / 2, 1, 3});
    }
  }
  std::fprintf(out, "</g>\n");
}

// The radius is in map units and must be scaled like the coordinates. Nothing is added to the
// labels or marks, so the circles do not count as obstacles when labels are placed.
void DrawReaches(FILE* out, const MapContent& map, const MapFrame& f) {
  std::fprintf(out, "<g id=\"reaches\"%s>\n", f.clipped ? " clip-path=\"url(#map-clip)\"" : "");
  // A crowded map leaves the base reaches unfilled, because many faint fills on top of each other
  // would add up to a solid red. The scan reach looks the same on both kinds of map.
  for (const MapReach& r : map.reaches)
    std::fprintf(out,
                 "<circle class=\"%s\" cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" %s><title>%s %.0f of "
                 "(%d, %d)</title></circle>\n",
                 r.scan ? "scan-reach" : "base-reach", f.X(r.x), f.Y(r.y), r.radius * f.scale,
                 r.scan      ? "fill=\"none\" stroke=\"#1f78b4\" stroke-width=\"1.5\" "
                               "stroke-dasharray=\"2 4\""
                 : f.crowded ? "fill=\"none\" stroke=\"#d7191c\" stroke-width=\"1.5\" "
                               "stroke-dasharray=\"6 4\" opacity=\"0.5\""
                             : "fill=\"#d7191c\" fill-opacity=\"0.05\" stroke=\"#d7191c\" "
                               "stroke-width=\"1.5\" stroke-dasharray=\"6 4\"",
                 r.scan ? "scan: the wormholes with an end within" : "starbases within", r.radius,
                 r.x, r.y);
  std::fprintf(out, "</g>\n");
}

void DrawBases(FILE* out, const MapContent& map, const MapFrame& f, std::vector<MapLabel>& labels,
               std::vector<MapBox>& marks) {
  bool label = map.bases.size() <= kLabelledBases;
  std::fprintf(out, "<g id=\"starbases\">\n");
  for (const Starbase& b : map.bases) {
    // The fill is partly transparent, so grid and lines beneath a base still show through its
    // ring.
    std::fprintf(out,
                 "<circle class=\"starbase\" data-planet=\"%d\" data-owner=\"%d\" cx=\"%.1f\" "
                 "cy=\"%.1f\" r=\"%.1f\" fill=\"#ffffff\" fill-opacity=\"0.6\" stroke=\"%s\" "
                 "stroke-width=\"%.1f\"><title>starbase at planet %d (%d, %d), race %d</title>"
                 "</circle>\n",
                 b.planet, b.owner, f.X(b.x), f.Y(b.y), f.base_ring, RaceColour(b.owner),
                 f.ring_width, b.planet, b.x, b.y, b.owner);
    // SVG centres a stroke on the circle's edge, so half the ring's width lies outside the radius:
    // 10 + 1.5 = 11.5 at the normal size.
    double room = f.base_ring + f.ring_width / 2;
    marks.push_back({f.X(b.x) - room, f.Y(b.y) - room, f.X(b.x) + room, f.Y(b.y) + room});
    if (label)
      labels.push_back({"planet", "p" + std::to_string(b.planet), f.X(b.x), f.Y(b.y), room, 1});
  }
  std::fprintf(out, "</g>\n");
}

// Needs a valid outcome pointer in every ship, since its name and colour are read without a test.
void DrawShips(FILE* out, const MapContent& map, const MapFrame& f, std::vector<MapLabel>& labels,
               std::vector<MapBox>& marks) {
  bool label = map.ships.size() <= kLabelledShips;
  std::fprintf(out, "<g id=\"ships\">\n");
  for (const MapShip& s : map.ships) {
    double x = f.X(s.x), y = f.Y(s.y), m = f.ship_mark;
    std::string about = "ship " + std::to_string(s.ship) + " of race " + std::to_string(s.owner) +
                        " at (" + std::to_string(s.x) + ", " + std::to_string(s.y) +
                        "), waypoint (" + std::to_string(s.waypoint_x) + ", " +
                        std::to_string(s.waypoint_y) + "): " + s.outcome->name;
    // The same two cases as in DrawWaypoints, told in words. The title therefore still gives the
    // distances when there are too many ships to label.
    if (s.travel && s.link != 0) {
      about += "; at the " + EndName(s.link) + "; owner's nearest starbase to the far end: ";
      about += s.base_planet == 0
                   ? std::string("none")
                   : "planet " + std::to_string(s.base_planet) + " at " + Number(s.base_distance);
    } else if (s.travel && s.nearest_end != 0)
      about += "; nearest end: " + EndName(s.nearest_end) + " at " + Number(s.nearest_distance);
    // The outcome's name goes into an attribute and the whole text into a title, so both pass
    // through XmlText: a raw quote or angle bracket would break the document.
    std::fprintf(
        out,
        "<g class=\"ship\" data-ship=\"%d\" data-owner=\"%d\" data-outcome=\"%s\">"
        "<title>%s</title><path d=\"M%.1f,%.1f L%.1f,%.1f L%.1f,%.1f L%.1f,%.1f z\" "
        "fill=\"%s\" stroke=\"%s\" stroke-width=\"2\" vector-effect=\"non-scaling-stroke\"/></g>\n",
        s.ship, s.owner, XmlText(s.outcome->name).c_str(), XmlText(about).c_str(), x, y - m, x + m,
        y, x, y + m, x - m, y, s.outcome->colour, RaceColour(s.owner));
    // The extra unit is the outer half of the 2-pixel outline, at the picture's own size.
    marks.push_back({x - m - 1, y - m - 1, x + m + 1, y + m + 1});
    if (label) labels.push_back({"ship-number", std::to_string(s.ship), x, y, m + 1, 0});
  }
  std::fprintf(out, "</g>\n");
}

// The marks at one place of a crowded map, summed: by cells of this many
// picture units.
constexpr double kSumCell = 18;

// Groups items by the square cell of the picture they fall in; where writes an item's map
// coordinates into x and y. The groups hold pointers into items, so that vector must outlive them
// and stay unchanged.
template <typename Item, typename Where>
std::vector<std::vector<const Item*>> ByPlace(const std::vector<Item>& items, const MapFrame& f,
                                              Where where) {
  // An ordered map makes the groups come out by column and then by row, so the same content gives
  // the same order of marks.
  std::map<std::pair<long, long>, std::vector<const Item*>> cells;
  for (const Item& item : items) {
    double x, y;
    where(item, x, y);
    // Rounding puts the cell's centre on a multiple of 18: cell 6 spans 99 to 117. Two marks close
    // together on either side of 99 land in different cells and are not summed.
    cells[{std::lround(f.X(x) / kSumCell), std::lround(f.Y(y) / kSumCell)}].push_back(&item);
  }
  std::vector<std::vector<const Item*>> groups;
  // A cell exists only once an item is put in it, so no group is empty. The callers rely on this
  // when they read group[0] and divide by the size.
  for (auto& cell : cells) groups.push_back(cell.second);
  return groups;
}

// One ring for each group of bases. Planets and owners are named in the title only; labels is left
// untouched.
void DrawSummedBases(FILE* out, const MapContent& map, const MapFrame& f,
                     std::vector<MapLabel>& labels, std::vector<MapBox>& marks) {
  std::fprintf(out, "<g id=\"starbases\">\n");
  auto groups =
      ByPlace(map.bases, f, [](const Starbase& b, double& x, double& y) { x = b.x, y = b.y; });
  for (const auto& group : groups) {
    double x = 0, y = 0;
    bool one_owner = true;
    std::string about =
        std::to_string(group.size()) + (group.size() == 1 ? " starbase:" : " starbases:");
    for (const Starbase* b : group) {
      // Adds up the mean position, so the ring sits amid its bases and not at the cell's centre. A
      // base alone in its cell keeps its true place.
      x += f.X(b->x) / group.size(), y += f.Y(b->y) / group.size();
      // One differing owner is enough to turn the ring grey, since a single race's colour would
      // then mislead.
      one_owner = one_owner && b->owner == group[0]->owner;
      about += " planet " + std::to_string(b->planet) + " (race " + std::to_string(b->owner) + ")";
    }
    std::fprintf(out,
                 "<circle class=\"starbase\" data-count=\"%zu\" cx=\"%.1f\" cy=\"%.1f\" "
                 "r=\"%.1f\" fill=\"none\" stroke=\"%s\" stroke-width=\"%.1f\"><title>%s</title>"
                 "</circle>\n",
                 group.size(), x, y, f.base_ring,
                 one_owner ? RaceColour(group[0]->owner) : "#555555", f.ring_width,
                 XmlText(about).c_str());
    double room = f.base_ring + f.ring_width / 2;
    marks.push_back({x - room, y - room, x + room, y + room});
  }
  std::fprintf(out, "</g>\n");
  (void)labels;
}

// One diamond for each group of ships, larger the more it holds. Its outline is a neutral grey,
// because a group may mix races; the title lists every ship with its race and outcome.
void DrawSummedShips(FILE* out, const MapContent& map, const MapFrame& f,
                     std::vector<MapLabel>& labels, std::vector<MapBox>& marks) {
  std::fprintf(out, "<g id=\"ships\">\n");
  auto groups =
      ByPlace(map.ships, f, [](const MapShip& s, double& x, double& y) { x = s.x, y = s.y; });
  for (const auto& group : groups) {
    double x = 0, y = 0;
    // The mark takes the outcome most of its ships have.
    std::map<const TravelStateInfo*, size_t> outcomes;
    std::string about = std::to_string(group.size()) + (group.size() == 1 ? " ship:" : " ships:");
    for (const MapShip* s : group) {
      x += f.X(s->x) / group.size(), y += f.Y(s->y) / group.size();
      // Outcomes are counted by pointer, so ships count as alike only if they point to the same
      // TravelStateInfo.
      outcomes[s->outcome]++;
      about += " " + std::to_string(s->ship) + " (race " + std::to_string(s->owner) + ", " +
               s->outcome->name + ")";
    }
    // Starting from the first ship's outcome and replacing it only on a strictly higher count lets
    // that outcome win a tie for the top. The lookup of most in the loop finds an existing key, so
    // it adds nothing to the map while it is being walked.
    const TravelStateInfo* most = group[0]->outcome;
    for (const auto& o : outcomes)
      if (o.second > outcomes[most]) most = o.first;
    // The square root keeps large groups in bounds: 1 ship gives 4.5, 10 give 4.5 + 3 * 1.5 = 9,
    // and 101 give 19.5.
    double m = f.ship_mark + std::sqrt(static_cast<double>(group.size() - 1)) * 1.5;
    std::fprintf(out,
                 "<g class=\"ship-group\" data-count=\"%zu\"><title>%s</title><path "
                 "d=\"M%.1f,%.1f L%.1f,%.1f L%.1f,%.1f L%.1f,%.1f z\" fill=\"%s\" "
                 "stroke=\"#333333\" stroke-width=\"1.5\"/></g>\n",
                 group.size(), XmlText(about).c_str(), x, y - m, x + m, y, x, y + m, x - m, y,
                 most->colour);
    marks.push_back({x - m - 1, y - m - 1, x + m + 1, y + m + 1});
    // A lone ship gets no count; its number is in the title.
    if (group.size() > 1)
      labels.push_back({"ship-count", std::to_string(group.size()), x, y, m + 1, 0});
  }
  std::fprintf(out, "</g>\n");
}

// The document's start: its size, and a title naming the turn's moment.
static void OpenSvg(FILE* out, double width, double height, const TurnState& state) {
  std::fprintf(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  // The sizes are rounded up here and again for the background rectangle, so the two agree and no
  // fraction of the content is cut off.
  std::fprintf(out,
               "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %.0f %.0f\" "
               "font-family=\"sans-serif\" font-size=\"13\">\n",
               std::ceil(width), std::ceil(height));
  std::fprintf(out, "<title>Riftlane map: %s (%s)</title>\n", TurnPhaseLabel(state.phase),
               XmlText(TurnPhaseWords(state.phase)).c_str());
}

// Measures first and writes afterwards: frame and legend must be known before the opening tag can
// state the size. SVG paints in document order, so the order of the calls below decides what
// covers what.
void DrawMap(FILE* out, const MapContent& map, const TurnState& state, const MapFilter& filter) {
  MapFrame f = FrameOf(map, filter);
  std::vector<LegendRow> legend = BuildLegend(map, state, filter, GridStep(f));
  if (MapIsEmpty(map)) {
    // The legend alone, which says so: no grid around nothing.
    std::vector<LegendRow> words;
    // Drops the grid's scale and the rows whose text begins with "Marks". rfind with position 0
    // can match only at the start, so it is a test for a prefix.
    for (const LegendRow& row : legend)
      if (row.mark != MARK_SCALE && row.text.rfind("Marks", 0) != 0) words.push_back(row);
    double width = kRight + LegendWidth(words) + kRight;
    double height = kTop + LegendHeight(words) + kTop;
    OpenSvg(out, width, height, state);
    std::fprintf(out,
                 "<rect id=\"picture\" x=\"0\" y=\"0\" width=\"%.0f\" height=\"%.0f\" "
                 "fill=\"#ffffff\"/>\n",
                 std::ceil(width), std::ceil(height));
    DrawLegend(out, words, kRight, kTop);
    std::fprintf(out, "</svg>\n");
    return;
  }
  double legend_x = f.left + f.Width() + kGap;
  double width = legend_x + LegendWidth(legend) + kRight;
  // The picture is as high as the taller of the map with its axis numbers and the legend with its
  // margins, so a long legend is not cut off.
  double height = std::max(f.top + f.Height() + kAxisBottom, kTop + LegendHeight(legend) + kTop);

  OpenSvg(out, width, height, state);
  std::fprintf(out,
               "<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" "
               "markerWidth=\"7\" markerHeight=\"7\" orient=\"auto\">"
               "<path d=\"M0,0 L10,5 L0,10 z\" fill=\"#555555\"/></marker></defs>\n");
  std::fprintf(out,
               "<rect id=\"picture\" x=\"0\" y=\"0\" width=\"%.0f\" height=\"%.0f\" "
               "fill=\"#ffffff\"/>\n",
               std::ceil(width), std::ceil(height));
  std::fprintf(out,
               "<rect id=\"map-area\" x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" "
               "fill=\"#f7f7fb\" stroke=\"#c8c8d0\"/>\n",
               f.left, f.top, f.Width(), f.Height());
  // What reaches beyond a one-ship map's frame is cut at the map's edge.
  if (FramesOneShip(map, filter))
    std::fprintf(out,
                 "<clipPath id=\"map-clip\"><rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" "
                 "height=\"%.1f\"/></clipPath>\n",
                 f.left, f.top, f.Width(), f.Height());
  // Text collected while the marks are drawn and written after them. Only the axis numbers are
  // finished at once; the other two come from PlaceLabels.
  std::string axis, texts, leaders;
  std::vector<MapLabel> labels;
  std::vector<MapBox> marks;
  DrawGrid(out, f, axis);
  DrawWormholes(out, map, f, labels, marks);
  // The summed map still writes empty waypoint and reach groups, so the same ids are present in
  // either branch.
  if (SumsMarks(map, filter)) {
    std::fprintf(out, "<g id=\"waypoints\"></g>\n<g id=\"reaches\"></g>\n");
    DrawSummedBases(out, map, f, labels, marks);
    DrawSummedShips(out, map, f, labels, marks);
  } else {
    DrawWaypoints(out, map, f, labels);
    DrawReaches(out, map, f);
    DrawBases(out, map, f, labels, marks);
    DrawShips(out, map, f, labels, marks);
  }
  // Has to wait until every mark is drawn, because it needs the full lists of labels and boxes.
  // The area passed is the map's rectangle in picture units.
  PlaceLabels(labels, marks, {f.left, f.top, f.left + f.Width(), f.top + f.Height()}, texts,
              leaders);
  std::fprintf(out, "<g id=\"leaders\" stroke=\"#777777\" stroke-width=\"0.8\">\n%s</g>\n",
               leaders.c_str());
  // paint-order puts the white stroke beneath the fill. In the default order the 3-unit stroke
  // would be painted over the thin letters.
  std::fprintf(out,
               "<g id=\"labels\" font-size=\"11\" fill=\"#222222\" stroke=\"#ffffff\" "
               "stroke-width=\"3\" stroke-linejoin=\"round\" paint-order=\"stroke\">\n%s%s</g>\n",
               axis.c_str(), texts.c_str());
  DrawLegend(out, legend, legend_x, kTop);
  std::fprintf(out, "</svg>\n");
}

}  // namespace

// Either filter switches summing off, whatever the numbers. A single race with 150 ships is drawn
// crowded, but ship by ship.
bool SumsMarks(const MapContent& map, const MapFilter& filter) {
  return filter.race == 0 && filter.ship == 0 &&
         (map.ships.size() > kCrowded || map.bases.size() > kCrowded);
}

// Owners count from 1 and the table from 0. The range test comes first, so no other number reaches
// the table.
const char* RaceColour(int owner) {
  return owner >= 1 && owner <= kPlayers ? kRaceColours[owner - 1] : kOtherOwnerColour;
}

// Picks the smallest listed step that splits the frame's longer side into at most ten. A content
// span of 2000 is about 2143 with its pad: 200 gives 10.7 and is passed over, 250 gives 8.6 and is
// taken. Above 5000 the step stays 1000 and the lines grow in number.
int GridStep(const MapFrame& frame) {
  double longer = std::max(frame.max_x - frame.min_x, frame.max_y - frame.min_y);
  for (int step : {10, 20, 25, 50, 100, 200, 250, 500})
    if (longer / step <= 10) return step;
  return 1000;
}

void PrintMapContent(FILE* out, const MapContent& map, const TurnState& state,
                     const MapFilter& filter) {
  DrawMap(out, map, state, filter);
}

// Gathers the content and draws it. The full list is read only while no wormhole is selected;
// otherwise GatherMap receives the candidates as make_unique left them, value-initialised.
void PrintMap(ShowContext& ctx, FILE* out, const WormholeList& selected,
              const std::vector<Starbase>& bases, const std::vector<TravellingShip>& ships,
              const ShipRecords& records, const TurnOrders& orders, const TurnState& state,
              const MapFilter& filter) {
  auto candidates = std::make_unique<WormholeList>();
  if (!selected.present) LoadWormholeCandidates(ctx, *candidates);
  MapContent map;
  GatherMap(selected, *candidates, bases, ships, records, orders, state, filter, map);
  DrawMap(out, map, state, filter);
}
