// The map of riftlane-show in two steps: what it shows (show_map_content.cpp:
// the wormholes, starbases, ships, waypoints and reaches that concern the
// ships asked for) and how it is drawn (show_map.cpp and show_map_legend.cpp:
// an SVG picture that scales to any window).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "data/travel_codes.h"
#include "show/show.h"

// The map: everything, or one race (its ships and starbases) or one ship,
// each with the wormholes and reaches that concern them. 0 means all.
struct MapFilter {
  int race = 0;
  int ship = 0;
};

// The map of the match on out. Before /s has selected any wormhole it
// shows the full list, Wormhole.Ori (read here).
void PrintMap(ShowContext& ctx, FILE* out, const WormholeList& selected,
              const std::vector<Starbase>& bases, const std::vector<TravellingShip>& ships,
              const ShipRecords& records, const TurnOrders& orders, const TurnState& state,
              const MapFilter& filter);

// Wormhole.Ori: the first wormholes of it that convert, as Riftlane keeps them.
void LoadWormholeCandidates(ShowContext& ctx, WormholeList& list);

struct MapWormhole {
  int number;  // in its list, from 1
  int16_t entry_x, entry_y, exit_x, exit_y;
};

struct MapShip {
  int ship;
  int16_t owner, x, y;
  int16_t waypoint_x, waypoint_y;
  const TravelStateInfo* outcome;
  bool travel;  // asks to travel through a wormhole
  bool scan;    // asks for a scan
  // For a travel request: the wormhole end it stands at (+n the entry of
  // wormhole n, -n its exit, 0 none), else the nearest listed end of its
  // waypoint and how far that is.
  int16_t link;
  int16_t nearest_end;
  double nearest_distance;
  // For a travel request at an end: the far end, and the owner's nearest
  // starbase to it (planet 0 for none), which decides against kBaseReach.
  int16_t far_x, far_y;
  int base_planet;
  int16_t base_x, base_y;
  double base_distance;
};

// A reach drawn as a circle: kBaseReach around the far end of a requested
// wormhole, kScanReach around a scan's waypoint.
struct MapReach {
  int16_t x, y;
  double radius;
  bool scan;
};

struct MapContent {
  bool candidates = false;  // the wormholes are Wormhole.Ori's, none selected yet
  std::vector<MapWormhole> wormholes;
  std::vector<Starbase> bases;
  std::vector<MapShip> ships;
  std::vector<MapReach> reaches;
};

// The map of content already gathered, drawn as PrintMap draws it.
void PrintMapContent(FILE* out, const MapContent& map, const TurnState& state,
                     const MapFilter& filter);

// Whether a scan from the ship's waypoint finds the wormhole.
bool ScanReaches(const MapShip& s, const MapWormhole& w);

void GatherMap(const WormholeList& selected, const WormholeList& candidates,
               const std::vector<Starbase>& bases, const std::vector<TravellingShip>& travelling,
               const ShipRecords& records, const TurnOrders& orders, const TurnState& state,
               const MapFilter& filter, MapContent& map);

// Nothing to draw: the map is said in words, with no grid.
inline bool MapIsEmpty(const MapContent& map) {
  return map.ships.empty() && map.bases.empty() && map.wormholes.empty();
}

// --- drawing ---------------------------------------------------------------

// The picture's frame: map coordinates to picture units (pixels at the
// picture's own size), north up.
struct MapFrame {
  double min_x = 0, max_x = 0, min_y = 0, max_y = 0;  // map units
  double scale = 1;                                   // picture units per map unit
  double left = 0, top = 0;                           // where the map area starts
  // The marks' sizes: smaller on a crowded map. A ship's diamond (half its
  // diagonal) stays within the hole of a starbase's ring.
  double ship_mark = 6, base_ring = 10, ring_width = 3;
  bool crowded = false;  // lines and reaches drawn lighter
  bool clipped = false;  // one ship's frame: what reaches beyond is cut at its edge
  double X(double x) const { return left + (x - min_x) * scale; }
  double Y(double y) const { return top + (max_y - y) * scale; }
  double Width() const { return (max_x - min_x) * scale; }
  double Height() const { return (max_y - min_y) * scale; }
};

const char* RaceColour(int owner);

// Beyond this many ships or starbases a map is crowded: its marks are drawn
// smaller, and on the map of the whole match the ships and the starbases at
// one place are summed in one mark, without waypoints and reaches (one race
// at a time shows them).
constexpr size_t kCrowded = 100;
bool SumsMarks(const MapContent& map, const MapFilter& filter);

// Ship numbers are written beside the marks up to this many ships; beyond,
// each mark's tooltip holds its number.
constexpr size_t kLabelledShips = 40;
// Beyond this many wormholes, each is numbered at its entry only.
constexpr size_t kWormholesNumberedTwice = 40;
// The distance between grid lines, in map units.
int GridStep(const MapFrame& frame);

// A label of the map: its words and the point it names, with the room its
// mark takes around that point; the lower the priority, the sooner it is
// placed (ship numbers first).
struct MapLabel {
  const char* kind;  // its class: "ship-number", "planet", "wormhole-number", "distance"
  std::string text;
  double x, y;       // the point, in picture units
  double clearance;  // the mark's room around it
  int priority;
};
struct MapBox {
  double left, top, right, bottom;
};
// Places the labels within area so that no two overlap (show_map_labels.cpp):
// the text elements, and the leader lines of those set further out.
void PlaceLabels(std::vector<MapLabel> labels, const std::vector<MapBox>& marks, const MapBox& area,
                 std::string& texts, std::string& leaders);

// The legend: rows of what is on this map only, each with its sample mark.
enum LegendMark {
  MARK_HEADING,    // bold words
  MARK_NONE,       // plain words
  MARK_OUTCOME,    // a ship's fill
  MARK_RACE,       // a ship's outline and a starbase's ring
  MARK_WORMHOLE,   // an arrow from entry to exit
  MARK_CANDIDATE,  // a faint arrow: a wormhole of the full list
  MARK_STARBASE,
  MARK_WAYPOINT,      // a line from a ship to its waypoint
  MARK_NEAREST,       // a dotted line from a waypoint to the nearest end
  MARK_NEAREST_BASE,  // a dotted line from a far end to the owner's nearest base
  MARK_BASE_REACH,
  MARK_SCAN_REACH,
  MARK_SCALE,  // the grid and its step
};
struct LegendRow {
  LegendMark mark;
  std::string text;
  const char* colour = nullptr;
};
std::vector<LegendRow> BuildLegend(const MapContent& map, const TurnState& state,
                                   const MapFilter& filter, int grid_step);
// The legend's size in picture units, from a generous estimate of its text.
double LegendWidth(const std::vector<LegendRow>& rows);
double LegendHeight(const std::vector<LegendRow>& rows);
void DrawLegend(FILE* out, const std::vector<LegendRow>& rows, double x, double y);
