// riftlane-show's map, read back as XML on each state of the example turn
// and of the turn after it: its size is a viewBox alone, every outcome keeps
// the colour of the vocabulary table, the legend lists what is drawn and
// nothing else, the layers lie in their order, and --race and --ship draw
// what concerns one race or one ship. One test opens it in headless
// Chromium at 1200 by 800 and measures the legend as the browser lays it out.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "data/travel_codes.h"
#include "example_match.h"
#include "host_movement.h"
#include "host_orders.h"
#include "support/headless_browser.h"
#include "support/match_builder.h"
#include "support/phase_run.h"
#include "support/process_runner.h"
#include "support/xml_reader.h"

namespace {

bool Installed(const std::string& program) {
  return RunProgram("sh", {"-c", "command -v " + program}).exit_code == 0;
}

struct Box {
  double x = 0, y = 0, width = 0, height = 0;
};

Box ViewBox(const XmlElement& svg) {
  std::istringstream in(svg.Attr("viewBox"));
  Box b;
  in >> b.x >> b.y >> b.width >> b.height;
  return b;
}

std::vector<const XmlElement*> All(const XmlElement& root, const std::string& name,
                                   const std::string& cls = "") {
  std::vector<const XmlElement*> all, found;
  root.Walk(all);
  for (const XmlElement* e : all)
    if (e->name == name && (cls.empty() || e->Attr("class") == cls)) found.push_back(e);
  return found;
}

const XmlElement* Child(const XmlElement& e, const std::string& name) {
  for (const XmlElement& c : e.children)
    if (c.name == name) return &c;
  return nullptr;
}

// The legend's rows of one kind of mark, as their words.
std::vector<std::string> LegendRows(const XmlElement& svg, const std::string& mark) {
  std::vector<std::string> rows;
  for (const XmlElement* row : All(*svg.ById("legend"), "g", "legend-row"))
    if (row->Attr("data-mark") == mark) rows.push_back(Child(*row, "text")->text);
  return rows;
}

const TravelStateInfo* OutcomeNamed(const std::string& name) {
  for (int i = 0; i < kOutcomeCount; i++)
    if (name == kOutcomes[i].name) return &kOutcomes[i];
  return nullptr;
}

struct ShowMap : ::testing::Test {
  TempMatch match;
  void SetUp() override { ASSERT_TRUE(WriteExampleMatch(match.path)); }
  void Phase(const std::string& option) {
    PhaseRun run = RunPhase(match.path, option);
    ASSERT_EQ(run.process.exit_code, 0) << option << "\n" << run.process.output;
  }
  void PlayUpTo(const std::string& state) {
    Phase("/s");
    if (state == "after /s") return;
    ASSERT_TRUE(ApplyOrdersLikeHost(match.path));
    Phase("/b");
    if (state == "after /b") return;
    ASSERT_TRUE(MoveShipsLikeHost(match.path));
    Phase("/a");
  }
  // The map, parsed; text is the SVG as written.
  XmlElement Map(std::vector<std::string> args, std::string* text = nullptr) {
    args.insert(args.begin(), match.path);
    args.push_back("map");
    FinishedProgram r = RunProgram(ShowBinaryPath(), args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    XmlElement svg;
    EXPECT_TRUE(ParseXml(r.out, svg)) << r.out;
    if (text) *text = r.out;
    return svg;
  }
};

// Where a ship's mark is, and so where its waypoint line starts.
std::map<int, const XmlElement*> ShipMarks(const XmlElement& svg) {
  std::map<int, const XmlElement*> ships;
  for (const XmlElement* g : All(svg, "g", "ship")) ships[std::stoi(g->Attr("data-ship"))] = g;
  return ships;
}

// Checks that hold on every map: the picture's size is its viewBox alone,
// everything lies inside it, each ship is filled with its outcome's colour
// and outlined 1.5 or more, and the legend holds exactly the outcomes and
// races drawn, on rows that do not overlap. Gives each outcome drawn with
// its colour.
void CheckMap(const XmlElement& svg, std::map<std::string, std::string>& colours) {
  ASSERT_EQ(svg.name, "svg");
  ASSERT_TRUE(svg.Has("viewBox"));
  EXPECT_FALSE(svg.Has("width"));
  EXPECT_FALSE(svg.Has("height"));
  Box view = ViewBox(svg);
  ASSERT_GT(view.width, 0);
  ASSERT_GT(view.height, 0);
  // A layer cut at the map's edge (one ship's map) may reach beyond it.
  std::set<const XmlElement*> clipped;
  for (const XmlElement& layer : svg.children)
    if (layer.Has("clip-path"))
      for (const char* name : {"circle", "line"})
        for (const XmlElement* e : All(layer, name)) clipped.insert(e);
  auto inside = [&](double x, double y, const std::string& what) {
    EXPECT_TRUE(x >= view.x && x <= view.x + view.width && y >= view.y && y <= view.y + view.height)
        << what << " at " << x << "," << y;
  };
  for (const XmlElement* c : All(svg, "circle")) {
    if (clipped.count(c)) continue;
    double r = c->Number("r");
    inside(c->Number("cx") - r, c->Number("cy") - r, "circle");
    inside(c->Number("cx") + r, c->Number("cy") + r, "circle");
  }
  for (const XmlElement* l : All(svg, "line")) {
    if (clipped.count(l)) continue;
    inside(l->Number("x1"), l->Number("y1"), "line");
    inside(l->Number("x2"), l->Number("y2"), "line");
  }
  for (const XmlElement* t : All(svg, "text")) inside(t->Number("x"), t->Number("y"), t->text);

  // The layers in their order, labels above every mark, the legend last.
  std::vector<std::string> order;
  for (const XmlElement& c : svg.children)
    if (c.name == "g") order.push_back(c.Attr("id"));
  EXPECT_EQ(order, (std::vector<std::string>{"grid", "wormholes", "waypoints", "reaches",
                                             "starbases", "ships", "leaders", "labels", "legend"}));

  std::set<std::string> outcomes;
  std::set<int> races;
  for (auto& [number, g] : ShipMarks(svg)) {
    const std::string& outcome = g->Attr("data-outcome");
    const TravelStateInfo* info = OutcomeNamed(outcome);
    ASSERT_NE(info, nullptr) << outcome;
    const XmlElement* mark = Child(*g, "path");
    EXPECT_EQ(mark->Attr("fill"), info->colour) << "ship " << number;
    EXPECT_GE(mark->Number("stroke-width"), 1.5);
    colours[outcome] = mark->Attr("fill");
    outcomes.insert(outcome);
    races.insert(std::stoi(g->Attr("data-owner")));
  }
  for (const XmlElement* b : All(svg, "circle", "starbase")) {
    races.insert(std::stoi(b->Attr("data-owner")));
    EXPECT_GE(b->Number("stroke-width"), 1.5);
  }

  std::set<std::string> listed;
  for (const std::string& row : LegendRows(svg, "outcome"))
    listed.insert(row.substr(0, row.rfind(" (")));
  EXPECT_EQ(listed, outcomes);
  std::set<int> listed_races;
  for (const std::string& row : LegendRows(svg, "race"))
    listed_races.insert(std::stoi(row.substr(row.find(' ') + 1)));
  EXPECT_EQ(listed_races, races);

  // A kind of mark is explained when, and only when, it is drawn.
  const std::pair<const char*, std::pair<const char*, const char*>> kinds[] = {
      {"starbase", {"circle", "starbase"}},     {"waypoint", {"g", "waypoint"}},
      {"nearest-end", {"line", "nearest-end"}}, {"nearest-base", {"line", "nearest-base"}},
      {"base-reach", {"circle", "base-reach"}}, {"scan-reach", {"circle", "scan-reach"}}};
  for (auto& [mark, drawn] : kinds)
    EXPECT_EQ(LegendRows(svg, mark).size(), All(svg, drawn.first, drawn.second).empty() ? 0u : 1u)
        << mark;
  bool faint = !All(svg, "g", "wormhole").empty() &&
               Child(*All(svg, "g", "wormhole")[0], "line")->Attr("opacity") == "0.6";
  EXPECT_EQ(LegendRows(svg, "wormhole").size() + LegendRows(svg, "candidate").size(),
            All(svg, "g", "wormhole").empty() ? 0u : 1u);
  EXPECT_EQ(LegendRows(svg, "candidate").size(), faint ? 1u : 0u);

  // Each row's words stand at least a line of letters below the last.
  double last = -1e9;
  for (const XmlElement* t : All(*svg.ById("legend"), "text")) {
    EXPECT_GE(t->Number("y") - last, 16) << t->text;
    last = t->Number("y");
  }
}

}  // namespace

// Each state of the example turn, then a second turn played from where the
// first left the ships: outcomes come and go, in another order of first
// appearance, and each keeps the one colour of the table.
TEST_F(ShowMap, EachOutcomeKeepsItsColourOnEveryMap) {
  std::map<std::string, std::set<std::string>> seen;  // outcome: colours
  auto check = [&](const std::vector<std::string>& args) {
    std::map<std::string, std::string> colours;
    XmlElement svg = Map(args);
    CheckMap(svg, colours);
    for (auto& [outcome, colour] : colours) seen[outcome].insert(colour);
    return svg;
  };
  XmlElement before = check({});
  // Before /s: the full list of Wormhole.Ori, drawn faint.
  EXPECT_EQ(All(before, "g", "wormhole").size(), 12u);
  EXPECT_EQ(Child(*All(before, "g", "wormhole")[0], "line")->Attr("opacity"), "0.6");
  PlayUpTo("after /s");
  EXPECT_EQ(All(check({}), "g", "wormhole").size(), 5u);
  ASSERT_TRUE(ApplyOrdersLikeHost(match.path));
  Phase("/b");
  for (int race : {1, 4, 7}) check({"--race", std::to_string(race)});
  XmlElement checked = check({});
  ASSERT_TRUE(MoveShipsLikeHost(match.path));
  Phase("/a");
  check({});
  PlayUpTo("after /b");  // the second turn
  check({});
  ASSERT_TRUE(MoveShipsLikeHost(match.path));
  Phase("/a");
  check({});

  // The turns showed these outcomes, each in one colour: the table's.
  for (const char* outcome :
       {"asks for a wormhole scan", "asks for a Bohemian wormhole scan",
        "granted: travels, then moved onto its owner's nearest starbase",
        "granted: conventional wormhole travel", "refused: waypoint not at a wormhole end",
        "refused: no starbase of its owner within 81 of the far end",
        "stuck: did not come out at the far end", "moved onto its owner's nearest starbase",
        "not checked yet (Riftlane /b decides)"}) {
    ASSERT_EQ(seen[outcome].size(), 1u) << outcome;
    EXPECT_EQ(*seen[outcome].begin(), OutcomeNamed(outcome)->colour);
  }
  std::set<std::string> distinct;
  for (int i = 0; i < kOutcomeCount; i++) distinct.insert(kOutcomes[i].colour);
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kOutcomeCount));
  // Three races play; the legend has no row for the other eight.
  EXPECT_EQ(LegendRows(checked, "race").size(), 3u);
}

// The waypoint a turn file orders, before the host has applied it, is the
// one drawn: ship 12's line ends on the entry of wormhole 1.
TEST_F(ShowMap, WaypointsAndReaches) {
  XmlElement svg = Map({});
  const XmlElement* line = nullptr;
  for (const XmlElement* g : All(svg, "g", "waypoint"))
    if (g->Attr("data-ship") == "12") line = Child(*g, "line");
  ASSERT_NE(line, nullptr);
  const XmlElement* entry = Child(*All(svg, "g", "wormhole")[0], "circle");
  EXPECT_DOUBLE_EQ(line->Number("x2"), entry->Number("cx"));
  EXPECT_DOUBLE_EQ(line->Number("y2"), entry->Number("cy"));
  const XmlElement* mark = Child(*ShipMarks(svg).at(12), "path");
  EXPECT_NE(mark->Attr("d").find(line->Attr("x1")), std::string::npos);

  PlayUpTo("after /b");
  svg = Map({});
  // Ship 150 missed: a dotted line from its waypoint to the nearest end.
  std::vector<std::string> missing;
  for (const XmlElement* l : All(svg, "line", "nearest-end"))
    missing.push_back(l->Attr("data-ship"));
  EXPECT_EQ(missing, (std::vector<std::string>{"150"}));
  // The 81 circles at the far ends of the three wormholes asked for (1, 2, 3),
  // the 200 circles around the two scans, in one scale.
  std::vector<const XmlElement*> base = All(svg, "circle", "base-reach");
  std::vector<const XmlElement*> scan = All(svg, "circle", "scan-reach");
  ASSERT_EQ(base.size(), 3u);
  ASSERT_EQ(scan.size(), 2u);
  EXPECT_NEAR(base[0]->Number("r") / scan[0]->Number("r"), 81.0 / 200.0, 0.002);
  // A ship on a starbase leaves the ring in sight: its mark is smaller than
  // the ring's inner edge.
  const XmlElement* ring = All(svg, "circle", "starbase")[0];
  std::istringstream d(Child(*ShipMarks(svg).at(45), "path")->Attr("d"));
  char m;
  double x, y, x2;
  d >> m >> x >> m >> y >> m >> x2;
  EXPECT_LT(std::fabs(x2 - x), ring->Number("r") - ring->Number("stroke-width") / 2);
}

// One race: its ships, its starbases and what their requests concern. One
// ship: the ship, its wormhole, the reach at the far end and the starbase
// that decided.
TEST_F(ShowMap, OneRaceOrOneShip) {
  PlayUpTo("after /b");
  auto ships = [](const XmlElement& svg) {
    std::vector<int> numbers;
    for (auto& [number, g] : ShipMarks(svg)) numbers.push_back(number);
    return numbers;
  };
  auto holes = [](const XmlElement& svg) {
    std::vector<std::string> numbers;
    for (const XmlElement* g : All(svg, "g", "wormhole"))
      numbers.push_back(g->Attr("data-wormhole"));
    return numbers;
  };
  auto bases = [](const XmlElement& svg) {
    std::vector<std::string> planets;
    for (const XmlElement* c : All(svg, "circle", "starbase"))
      planets.push_back(c->Attr("data-planet"));
    return planets;
  };
  std::map<std::string, std::string> colours;
  XmlElement race = Map({"--race", "7"});
  CheckMap(race, colours);
  EXPECT_EQ(ships(race), (std::vector<int>{201, 333}));
  for (const XmlElement* c : All(race, "circle", "starbase")) EXPECT_EQ(c->Attr("data-owner"), "7");
  EXPECT_EQ(bases(race).size(), 2u);
  EXPECT_EQ(LegendRows(race, "race"), (std::vector<std::string>{"race 7: 2 ships, 2 starbases"}));
  EXPECT_EQ(holes(race), (std::vector<std::string>{"3", "5"}));

  XmlElement one = Map({"--ship", "201"});
  CheckMap(one, colours);
  EXPECT_EQ(ships(one), (std::vector<int>{201}));
  EXPECT_EQ(holes(one), (std::vector<std::string>{"3"}));
  EXPECT_EQ(bases(one), (std::vector<std::string>{"466"}));  // race 7's nearest, 364 away
  std::vector<const XmlElement*> decided = All(one, "line", "nearest-base");
  ASSERT_EQ(decided.size(), 1u);
  EXPECT_EQ(decided[0]->Attr("data-planet"), "466");
  EXPECT_NE(Child(*ShipMarks(one).at(201), "title")->text.find("planet 466 at 364.0"),
            std::string::npos);
  EXPECT_EQ(All(one, "circle", "base-reach").size(), 1u);
  EXPECT_EQ(All(one, "circle", "scan-reach").size(), 0u);

  // A ship with no wormhole business is drawn alone.
  XmlElement idle = Map({"--ship", "404"});
  EXPECT_EQ(ships(idle), (std::vector<int>{404}));
  EXPECT_TRUE(holes(idle).empty());

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--race", "12", match.path, "map"},
        {"--race", "x", match.path, "map"},
        {"--ship", "0", match.path, "map"},
        {"--ship", "501", match.path, "map"},
        {match.path, "map", "--ship"},
        {"--race", "1", match.path, "ships"},
        {"--race", "1", "--ship", "12", match.path, "map"}}) {
    FinishedProgram r = RunProgram(ShowBinaryPath(), args);
    EXPECT_EQ(r.exit_code, 2) << args[0] << " " << args[1];
    EXPECT_TRUE(r.out.empty());
  }
}

// The map as a browser shows it: the whole picture is scaled into whatever
// window the browser gives, and every word of the legend lies inside the
// window and inside the picture, with no two rows overlapping.
TEST_F(ShowMap, LegendWithinTheWindowOfABrowser) {
  PlayUpTo("after /b");
  std::string chromium = FindChromium();
  if (chromium.empty())
    GTEST_SKIP() << "no Chromium here (chromium or chromium-headless-shell): the legend is not "
                    "measured in a browser";
  std::string svg;
  Map({}, &svg);
  // The SVG inline, as large as the window, as a browser shows an SVG file
  // of its own; a script measures the legend and writes what it found.
  std::string page =
      "<!DOCTYPE html><html><head><style>html,body{margin:0;overflow:hidden}"
      "svg{display:block;width:100vw;height:100vh}</style></head><body>" +
      svg.substr(svg.find("<svg")) +
      "<script>\n"
      "const picture = document.getElementById('picture').getBoundingClientRect();\n"
      "const found = [];\n"
      "let last = null;\n"
      "for (const t of document.querySelectorAll('#legend text')) {\n"
      "  const r = t.getBoundingClientRect();\n"
      "  if (r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight ||\n"
      "      r.left < picture.left || r.right > picture.right || r.bottom > picture.bottom)\n"
      "    found.push('outside: ' + t.textContent);\n"
      "  if (last && r.top < last.bottom - 1) found.push('overlaps: ' + t.textContent);\n"
      "  last = r;\n"
      "}\n"
      "document.body.setAttribute('data-result', (found.length ? found.join('; ') : 'fits') +\n"
      "  ' ' + innerWidth + 'x' + innerHeight + ' rows ' +\n"
      "  document.querySelectorAll('#legend text').length);\n"
      "</script></body></html>\n";
  std::string html = match.path + "map.html";
  WriteText(html, page);
  std::string result, why;
  ASSERT_TRUE(ShowInBrowser(chromium, html, result, why)) << why;
  EXPECT_EQ(result.substr(0, result.find(' ')), "fits") << result;
  // A window of some size: the picture was laid out at all.
  std::string size = result.substr(result.find(' ') + 1);
  EXPECT_GT(std::stoi(size), 100) << result;
  EXPECT_GE(std::stoi(result.substr(result.find(" rows ") + 6)), 15) << result;
}

// The SVG is well formed for xmllint too, and renders.
TEST_F(ShowMap, ParsesAndRenders) {
  PlayUpTo("after /s");
  std::string text;
  Map({}, &text);
  std::string svg = match.path + "map.svg", png = match.path + "map.png";
  WriteText(svg, text);
  if (Installed("xmllint")) {
    FinishedProgram lint = RunProgram("xmllint", {"--noout", svg});
    EXPECT_EQ(lint.exit_code, 0) << lint.err;
  }
  if (!Installed("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed here";
  FinishedProgram rendered = RunProgram("rsvg-convert", {"-o", png, svg});
  EXPECT_EQ(rendered.exit_code, 0) << rendered.err;
  EXPECT_GT(ReadBytes(png).size(), 0u);
}

// The manual page gives each outcome's colour as the table has it.
TEST(ShowMapManual, ListsEachOutcomeWithItsColour) {
  std::string page = ReadText(std::string(RIFTLANE_SOURCE_DIR) + "/man/riftlane-show.1");
  for (int i = 0; i < kOutcomeCount; i++)
    EXPECT_NE(
        page.find(std::string(".TP\n.B ") + kOutcomes[i].colour + "\n" + kOutcomes[i].name + "\n"),
        std::string::npos)
        << kOutcomes[i].name;
}

namespace {

// A colour "#rrggbb" in CIE Lab (D65), for telling how far apart two are.
std::array<double, 3> Lab(const std::string& hex) {
  double rgb[3];
  for (int i = 0; i < 3; i++) {
    double c = std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16) / 255.0;
    rgb[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  }
  double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
  double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
  double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double ColourDistance(const std::string& a, const std::string& b) {
  std::array<double, 3> p = Lab(a), q = Lab(b);
  return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                   (p[2] - q[2]) * (p[2] - q[2]));
}

}  // namespace

// A ship of each of the eleven races on one map: each race's outline, as
// drawn, is far from every outcome's fill and from every other race's.
TEST(ShowMapColours, RacesStandApartFromOutcomesAndEachOther) {
  TempMatch match;
  MatchFiles m = NewMatch();
  for (int race = 1; race <= kPlayers; race++)
    SetShip(
        m, race,
        {static_cast<int16_t>(race), "WRS", static_cast<int16_t>(1000 + 50 * race), 1500, 0, 0, 1});
  WriteMatch(match.path, m);
  FinishedProgram r = RunProgram(ShowBinaryPath(), {match.path, "map"});
  XmlElement svg;
  ASSERT_TRUE(ParseXml(r.out, svg)) << r.out;
  std::map<std::string, std::string> races;  // owner -> outline
  for (const XmlElement* g : All(svg, "g", "ship"))
    races[g->Attr("data-owner")] = Child(*g, "path")->Attr("stroke");
  ASSERT_EQ(races.size(), static_cast<size_t>(kPlayers));
  for (const auto& [race, colour] : races) {
    for (int i = 0; i < kOutcomeCount; i++)
      EXPECT_GE(ColourDistance(colour, kOutcomes[i].colour), 30)
          << "race " << race << " " << colour << " and " << kOutcomes[i].name;
    for (const auto& [other, other_colour] : races)
      if (other != race) {
        EXPECT_GE(ColourDistance(colour, other_colour), 30) << "races " << race << ", " << other;
      }
  }
}

namespace {

// The page that shows a map as large as the window, with a script that
// measures every label of the map as the browser lays it out and writes the
// pairs that overlap, or "none", and how many labels there were.
std::string LabelMeasuringPage(const std::string& svg) {
  return "<!DOCTYPE html><html><head><style>html,body{margin:0}"
         "svg{display:block;width:100vw;height:100vh}</style></head><body>" +
         svg.substr(svg.find("<svg")) +
         "<script>\n"
         "const boxes = [...document.querySelectorAll('#labels text')].map(t => ({t: "
         "t.textContent, r: t.getBoundingClientRect()}));\n"
         "const found = [];\n"
         "for (let i = 0; i < boxes.length; i++)\n"
         "  for (let j = i + 1; j < boxes.length; j++) {\n"
         "    const a = boxes[i].r, b = boxes[j].r;\n"
         "    if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)\n"
         "      found.push(boxes[i].t + '/' + boxes[j].t);\n"
         "  }\n"
         "document.body.setAttribute('data-result', boxes.length + ' ' +\n"
         "  (found.length ? found.join(', ') : 'none'));\n"
         "</script></body></html>\n";
}

}  // namespace

// Every label of the map (ship and planet numbers, wormhole numbers,
// distances, the grid's coordinates) measured in the browser: no two
// overlap, on the example match at every state and for one race and one
// ship, and on a race of the largest match.
TEST_F(ShowMap, NoTwoLabelsOverlapInABrowser) {
  std::string chromium = FindChromium();
  if (chromium.empty())
    GTEST_SKIP() << "no Chromium here (chromium or chromium-headless-shell): the labels are not "
                    "measured in a browser";
  auto measure = [&](const std::string& dir, const std::vector<std::string>& filter,
                     const std::string& name) {
    SCOPED_TRACE(name);
    std::vector<std::string> args = filter;
    args.push_back(dir);
    args.push_back("map");
    FinishedProgram r = RunProgram(ShowBinaryPath(), args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string html = match.path + "labels.html";
    WriteText(html, LabelMeasuringPage(r.out));
    std::string result, why;
    ASSERT_TRUE(ShowInBrowser(chromium, html, result, why)) << why;
    EXPECT_GT(std::stoi(result), 5) << result;  // labels were there to measure
    EXPECT_EQ(result.substr(result.find(' ') + 1), "none") << result;
  };
  const char* const states[] = {"before /s", "after /s", "after /b", "after the movement",
                                "after /a"};
  for (const char* state : states) {
    std::string s = state;
    if (s == "after /s") Phase("/s");
    if (s == "after /b") {
      ASSERT_TRUE(ApplyOrdersLikeHost(match.path));
      Phase("/b");
    }
    if (s == "after the movement") {
      ASSERT_TRUE(MoveShipsLikeHost(match.path));
    }
    if (s == "after /a") Phase("/a");
    measure(match.path, {}, s);
    measure(match.path, {"--race", "1"}, s + ", race 1");
    measure(match.path, {"--ship", "150"}, s + ", ship 150");
  }
  TempMatch large;
  FinishedProgram made =
      RunProgram(std::string(RIFTLANE_BUILD_DIR) + "/make-bench-match", {large.path});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  measure(large.path, {"--race", "3"}, "the largest match, race 3");
  measure(large.path, {}, "the largest match");
}

// The map of the whole largest match sums the ships and the starbases at
// one place in one mark each, and draws no waypoint or reach; each mark's
// tooltip names its ships, so every ship is still to be found.
TEST(ShowMapCrowded, TheMarksAtOnePlaceAreSummed) {
  TempMatch large;
  FinishedProgram made =
      RunProgram(std::string(RIFTLANE_BUILD_DIR) + "/make-bench-match", {large.path});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  FinishedProgram r = RunProgram(ShowBinaryPath(), {large.path, "map"});
  XmlElement svg;
  ASSERT_TRUE(ParseXml(r.out, svg)) << r.out.substr(0, 500);
  std::vector<const XmlElement*> groups = All(svg, "g", "ship-group");
  int ships = 0, bases = 0;
  std::set<std::string> named;
  for (const XmlElement* g : groups) {
    ships += std::stoi(g->Attr("data-count"));
    // "2 ships: 12 (race 1, ...) 45 (race 4, ...)"
    const std::string& title = Child(*g, "title")->text;
    static const std::regex kShip(R"((\d+) \(race )");
    for (std::sregex_iterator m(title.begin(), title.end(), kShip), end; m != end; ++m)
      named.insert((*m)[1]);
  }
  for (const XmlElement* c : All(svg, "circle", "starbase"))
    bases += std::stoi(c->Attr("data-count"));
  EXPECT_EQ(ships, 500);
  EXPECT_EQ(named.size(), 500u);
  EXPECT_EQ(bases, 500);
  EXPECT_LT(groups.size(), 500u);
  EXPECT_TRUE(All(svg, "g", "ship").empty());
  EXPECT_TRUE(All(svg, "g", "waypoint").empty());
  EXPECT_TRUE(All(svg, "circle", "base-reach").empty());
}
