// The map's labels placed so that none overlaps another: each is tried
// beside its point first (right, left, above, below, then the corners),
// then further out along the same directions with a leader line back to
// its point; a place that would also cover a mark is taken only when no
// other is free. A label with no free place at all is left out: the
// tooltip of its mark holds the same words.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "show/show_map.h"

namespace {

// A generous measure of the labels' font (11 px sans-serif): the widest
// digit and letter advance some 0.64 of it, the halo 1.5 px each side;
// the box reaches from the ascent above the baseline to the descent below.
constexpr double kCharWidth = 7.2, kHalo = 2, kAscent = 11, kDescent = 4;
constexpr double kStep = 14;  // further out, ring by ring
constexpr int kRings = 5;

double Width(const std::string& text) { return kCharWidth * text.size() + 2 * kHalo; }

bool Overlap(const MapBox& a, const MapBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const MapBox& a, const MapBox& area) {
  return a.left >= area.left && a.right <= area.right && a.top >= area.top &&
         a.bottom <= area.bottom;
}

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

// The label's box with its middle at x and its baseline at y.
MapBox BoxAt(double x, double y, double width) {
  return {x - width / 2, y - kAscent, x + width / 2, y + kDescent};
}

}  // namespace

void PlaceLabels(std::vector<MapLabel> labels, const std::vector<MapBox>& marks, const MapBox& area,
                 std::string& texts, std::string& leaders) {
  std::stable_sort(labels.begin(), labels.end(),
                   [](const MapLabel& a, const MapLabel& b) { return a.priority < b.priority; });
  // The eight directions, in the order they are tried.
  static const double kDirections[8][2] = {{1, 0},      {-1, 0},      {0, -1},    {0, 1},
                                           {0.7, -0.7}, {-0.7, -0.7}, {0.7, 0.7}, {-0.7, 0.7}};
  std::vector<MapBox> placed;
  for (const MapLabel& label : labels) {
    double width = Width(label.text), half_height = (kAscent + kDescent) / 2;
    bool found = false;
    double best_x = 0, best_y = 0;
    int best_ring = 0;
    // First a place free of labels and marks; failing that, of labels.
    for (int pass = 0; pass < 2 && !found; pass++)
      for (int ring = 0; ring < kRings && !found; ring++)
        for (const auto& d : kDirections) {
          double reach = label.clearance + 2 + ring * kStep;
          // The box's middle, so that its nearest side keeps the reach.
          double x = label.x + d[0] * (reach + width / 2);
          double middle = label.y + d[1] * (reach + half_height);
          double y = middle + (kAscent - kDescent) / 2;  // its baseline
          MapBox box = BoxAt(x, y, width);
          if (!Inside(box, area)) continue;
          bool free = std::none_of(placed.begin(), placed.end(),
                                   [&](const MapBox& p) { return Overlap(box, p); });
          if (free && pass == 0)
            free = std::none_of(marks.begin(), marks.end(),
                                [&](const MapBox& m) { return Overlap(box, m); });
          if (!free) continue;
          found = true, best_x = x, best_y = y, best_ring = ring;
          break;
        }
    if (!found) continue;
    MapBox box = BoxAt(best_x, best_y, width);
    placed.push_back(box);
    texts += "<text class=\"" + std::string(label.kind) + "\" x=\"" + Number(best_x) + "\" y=\"" +
             Number(best_y) + "\" text-anchor=\"middle\">" + XmlText(label.text) + "</text>\n";
    if (best_ring == 0) continue;
    // A leader from the point to the nearest point of the label's box.
    double lx = std::clamp(label.x, box.left, box.right);
    double ly = std::clamp(label.y, box.top, box.bottom);
    leaders += "<line class=\"leader\" x1=\"" + Number(label.x) + "\" y1=\"" + Number(label.y) +
               "\" x2=\"" + Number(lx) + "\" y2=\"" + Number(ly) + "\"/>\n";
  }
}
