// The map of this turn as an SVG picture: the wormholes as arrows from entry
// to exit, the starbases coloured by race, the travelling ships coloured by
// outcome, with legends and the turn's state. The game's y grows northward,
// SVG's downward, so y is turned over; the view fits what is drawn.
#include <algorithm>

#include "show/show.h"

namespace {

const char* const kRaceColours[kPlayers] = {"#e6194b", "#3cb44b", "#ffe119", "#4363d8",
                                            "#f58231", "#911eb4", "#42d4f4", "#f032e6",
                                            "#bfef45", "#469990", "#9a6324"};
const char kOtherOwnerColour[] = "#a9a9a9";
const char* const kOutcomeColours[] = {"#000000", "#800000", "#000075", "#808000", "#ff0000",
                                       "#00a000", "#ff8c00", "#8b008b", "#707070"};
constexpr int kOutcomeColourCount = sizeof kOutcomeColours / sizeof kOutcomeColours[0];
constexpr double kMargin = 80;        // map units around what is drawn
constexpr double kPictureSize = 900;  // pixels of the longer side of the map

struct View {
  double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  bool empty = true;
  void Take(double x, double y) {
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
  double X(double x) const { return x - min_x + kMargin; }
  double Y(double y) const { return max_y - y + kMargin; }  // north up
  double Width() const { return max_x - min_x + 2 * kMargin; }
  double Height() const { return max_y - min_y + 2 * kMargin; }
};

const char* RaceColour(int owner) {
  return owner >= 1 && owner <= kPlayers ? kRaceColours[owner - 1] : kOtherOwnerColour;
}

}  // namespace

void PrintMap(FILE* out, const WormholeList& wormholes, const std::vector<Starbase>& bases,
              const std::vector<TravellingShip>& ships, const TurnState& state) {
  View view;
  for (const WormholeEntry& w : wormholes.holes) {
    view.Take(w.entry_x, w.entry_y);
    view.Take(w.exit_x, w.exit_y);
  }
  for (const Starbase& b : bases) view.Take(b.x, b.y);
  for (const TravellingShip& s : ships) view.Take(s.x, s.y);
  if (view.empty) view.Take(0, 0);

  // One colour per outcome that occurs, in order of first appearance.
  std::vector<std::string> outcomes;
  for (const TravellingShip& s : ships)
    if (std::find(outcomes.begin(), outcomes.end(), s.outcome) == outcomes.end())
      outcomes.push_back(s.outcome);
  auto outcome_colour = [&](const std::string& outcome) {
    size_t i = std::find(outcomes.begin(), outcomes.end(), outcome) - outcomes.begin();
    return kOutcomeColours[i % kOutcomeColourCount];
  };

  // Sizes of marks and letters in map units, so that they read the same on
  // a small map and a large one.
  double unit = std::max(view.Width(), view.Height()) / kPictureSize;
  double font = 12 * unit, mark = 7 * unit, row = 18 * unit;
  double legend_x = view.Width() + 10 * unit, legend_width = 620 * unit;
  size_t legend_rows = 3 + kPlayers + 2 + outcomes.size() + 2;
  double width = legend_x + legend_width;
  double height = std::max(view.Height(), (legend_rows + 1) * row);
  double scale = 1 / unit;

  std::fprintf(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  std::fprintf(out,
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
               "viewBox=\"0 0 %.1f %.1f\" font-family=\"sans-serif\" font-size=\"%.1f\">\n",
               width * scale, height * scale, width, height, font);
  std::fprintf(out, "<title>Riftlane match: %s (%s)</title>\n", TurnPhaseLabel(state.phase),
               XmlText(TurnPhaseWords(state.phase)).c_str());
  std::fprintf(out,
               "<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" "
               "markerWidth=\"8\" markerHeight=\"8\" orient=\"auto-start-reverse\">"
               "<path d=\"M0,0 L10,5 L0,10 z\" fill=\"#555555\"/></marker></defs>\n");
  std::fprintf(out, "<rect x=\"0\" y=\"0\" width=\"%.1f\" height=\"%.1f\" fill=\"#ffffff\"/>\n",
               width, height);
  std::fprintf(out,
               "<rect x=\"0\" y=\"0\" width=\"%.1f\" height=\"%.1f\" fill=\"#f4f4fa\" "
               "stroke=\"#c0c0c0\"/>\n",
               view.Width(), view.Height());

  std::fprintf(out, "<g id=\"wormholes\">\n");
  for (size_t i = 0; i < wormholes.holes.size(); i++) {
    const WormholeEntry& w = wormholes.holes[i];
    std::fprintf(out,
                 "<g class=\"wormhole\"><line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" "
                 "stroke=\"#555555\" stroke-width=\"%.1f\" marker-end=\"url(#arrow)\"/>"
                 "<text x=\"%.1f\" y=\"%.1f\" fill=\"#333333\">%zu</text></g>\n",
                 view.X(w.entry_x), view.Y(w.entry_y), view.X(w.exit_x), view.Y(w.exit_y),
                 1.5 * unit, view.X(w.entry_x) + mark, view.Y(w.entry_y) - mark, i + 1);
  }
  std::fprintf(out, "</g>\n<g id=\"starbases\">\n");
  for (const Starbase& b : bases)
    std::fprintf(out,
                 "<circle class=\"starbase\" cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"%s\" "
                 "stroke=\"#000000\" stroke-width=\"%.1f\"><title>starbase at planet %d, race "
                 "%d</title></circle>\n",
                 view.X(b.x), view.Y(b.y), 1.6 * mark, RaceColour(b.owner), 0.5 * unit, b.planet,
                 b.owner);
  std::fprintf(out, "</g>\n<g id=\"ships\">\n");
  for (const TravellingShip& s : ships) {
    double x = view.X(s.x), y = view.Y(s.y);
    std::fprintf(out,
                 "<g class=\"ship\"><path d=\"M%.1f,%.1f L%.1f,%.1f L%.1f,%.1f L%.1f,%.1f z\" "
                 "fill=\"%s\" stroke=\"%s\" stroke-width=\"%.1f\"><title>ship %d of race %d: "
                 "%s</title></path><text x=\"%.1f\" y=\"%.1f\">%d</text></g>\n",
                 x, y - mark, x + mark, y, x, y + mark, x - mark, y, outcome_colour(s.outcome),
                 RaceColour(s.owner), 0.8 * unit, s.ship, s.owner, XmlText(s.outcome).c_str(),
                 x + mark, y + 2 * mark + font / 2, s.ship);
  }
  std::fprintf(out, "</g>\n<g id=\"legend\">\n");
  double y = row;
  std::fprintf(out, "<text x=\"%.1f\" y=\"%.1f\" font-weight=\"bold\">Turn state: %s</text>\n",
               legend_x, y, TurnPhaseLabel(state.phase));
  y += row;
  std::fprintf(out, "<text x=\"%.1f\" y=\"%.1f\">%s</text>\n", legend_x, y,
               XmlText(TurnPhaseWords(state.phase)).c_str());
  y += 1.5 * row;
  std::fprintf(out, "<text x=\"%.1f\" y=\"%.1f\" font-weight=\"bold\">Starbases by race</text>\n",
               legend_x, y);
  for (int race = 1; race <= kPlayers; race++) {
    y += row;
    std::fprintf(out,
                 "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"%s\" stroke=\"#000000\" "
                 "stroke-width=\"%.1f\"/><text x=\"%.1f\" y=\"%.1f\">race %d</text>\n",
                 legend_x + mark, y - font / 3, 1.6 * mark, RaceColour(race), 0.5 * unit,
                 legend_x + 4 * mark, y, race);
  }
  y += 1.5 * row;
  std::fprintf(out,
               "<text x=\"%.1f\" y=\"%.1f\" font-weight=\"bold\">Ships by outcome (outline: "
               "race); arrows run from entry to exit</text>\n",
               legend_x, y);
  for (const std::string& outcome : outcomes) {
    y += row;
    double cx = legend_x + mark, cy = y - font / 3;
    std::fprintf(out,
                 "<path d=\"M%.1f,%.1f L%.1f,%.1f L%.1f,%.1f L%.1f,%.1f z\" fill=\"%s\"/>"
                 "<text x=\"%.1f\" y=\"%.1f\">%s</text>\n",
                 cx, cy - mark, cx + mark, cy, cx, cy + mark, cx - mark, cy,
                 outcome_colour(outcome), legend_x + 4 * mark, y, XmlText(outcome).c_str());
  }
  std::fprintf(out, "</g>\n</svg>\n");
}
