// A race's page (riftlane-show DIR race N, text, --json and --html) holds
// what that race may see and nothing of any other race. The fixture gives
// race 9 numbers found nowhere else (ships 437 and 463, planet 389, its
// wormholes' ends), and race 2's page is searched for each at every state
// of a turn, in every form; the operator's page shows them all.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "support/headless_browser.h"
#include "support/html_check.h"
#include "support/json_reader.h"
#include "support/match_builder.h"
#include "support/phase_run.h"
#include "support/process_runner.h"

namespace {

// The map wraps at 2000, so each race plays within a window of its own.
// Race 2: ship 12 asks for wormhole A and is let through to its base 17;
// ship 13's waypoint is at no end. Race 9: ship 437 asks for wormhole B
// with its base 389 at the far end; ship 463 scans, finding wormhole C.
MatchFiles TwoRaces() {
  MatchFiles m = NewMatch();
  SetShip(m, 12, {2, "WRT", 1000, 1000, 100, 100, 1});
  SetShip(m, 13, {2, "WRT", 1000, 1300, 50, 50, 1});
  SetShip(m, 437, {9, "WTB", 2317, 2389, 84, 44, 1});
  SetShip(m, 463, {9, "WRS", 2219, 2151, 0, 0, 1});
  SetPlanet(m, 17, 1620, 1210, 2);
  SetPlanet(m, 389, 2801, 2683, 9);
  m.wormhole_ori = std::vector<std::string>{WormholeLine(1100, 1100, 1600, 1200, 5, 13),
                                            WormholeLine(2401, 2433, 2789, 2671, 7, 8),
                                            WormholeLine(2111, 2231, 2903, 2907, 3, 4)};
  return m;
}

const char* const kRaceNine[] = {"437",  "463",  "389",  "2317", "2389", "2401",
                                 "2433", "2789", "2671", "2801", "2683", "2219",
                                 "2151", "2111", "2231", "2903", "2907", "race 9"};
const char* const kRaceTwo[] = {"12", "13", "17", "1620", "1100"};

// Where token stands in text as a number (or words) of its own, not as a
// piece of a longer number.
bool Holds(const std::string& text, const std::string& token) {
  for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + 1)) {
    auto digit = [&](size_t i) {
      return i < text.size() &&
             (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.');
    };
    if ((at == 0 || !digit(at - 1)) && !digit(at + token.size())) return true;
  }
  return false;
}

// Every string and number of a JSON document, one a line.
void Flatten(const Json& v, std::string& out) {
  if (v.kind == Json::STRING) out += v.text + "\n";
  if (v.kind == Json::NUMBER) out += std::to_string(static_cast<long>(v.number)) + "\n";
  for (const Json& item : v.items) Flatten(item, out);
  for (const auto& field : v.fields) Flatten(field.second, out);
}

// What a reader of the SVG finds: its words and tooltips, and the values of
// its data attributes (which ship, owner, planet a mark is).
void SvgWords(const XmlElement& e, std::string& out) {
  out += e.text + "\n";
  for (const auto& a : e.attributes)
    if (a.first.rfind("data-", 0) == 0) out += a.second + "\n";
  for (const XmlElement& c : e.children) SvgWords(c, out);
}

struct RacePageTest : ::testing::Test {
  TempMatch match;
  // The three forms of a page, as what a reader finds in each; the folder's
  // path (random letters and digits) taken out.
  struct Forms {
    std::string text, json, html;
  };
  Forms Shown(const std::vector<std::string>& what) {
    Forms f;
    auto run = [&](std::vector<std::string> args) {
      args.insert(args.end(), what.begin(), what.end());
      FinishedProgram r = RunProgram(ShowBinaryPath(), args);
      EXPECT_EQ(r.exit_code, 0) << r.err;
      return r.out;
    };
    f.text = run({match.path});
    Json doc;
    std::string json = run({"--json", match.path});
    EXPECT_TRUE(ParseJson(json, doc)) << json;
    Flatten(doc, f.json);
    std::string page = run({"--html", match.path});
    HtmlCheck html = CheckHtml(page);
    EXPECT_TRUE(html.faults.empty()) << html.faults.front();
    EXPECT_EQ(html.svgs.size(), 1u);
    f.html = html.text;
    for (const XmlElement& svg : html.svgs) SvgWords(svg, f.html);
    for (std::string* form : {&f.text, &f.json, &f.html})
      for (size_t at; (at = form->find(match.path)) != std::string::npos;)
        form->erase(at, match.path.size());
    return f;
  }
};

}  // namespace

TEST_F(RacePageTest, NothingOfAnotherRaceInAnyFormAtAnyState) {
  WriteMatch(match.path, TwoRaces());
  struct Step {
    const char* name;
    std::function<void()> run;
  };
  auto phase = [&](const char* option) {
    ASSERT_EQ(RunPhase(match.path, option).process.exit_code, 0) << option;
  };
  const Step steps[] = {
      {"before /s", [] {}},
      {"after /s", [&] { phase("/s"); }},
      {"after /b", [&] { phase("/b"); }},
      {"after /a", [&] { phase("/a"); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.run();
    Forms own = Shown({"race", "2"});
    for (const std::string* form : {&own.text, &own.json, &own.html}) {
      for (const char* token : kRaceNine)
        EXPECT_FALSE(Holds(*form, token)) << token << "\n" << *form;
      for (const char* token : kRaceTwo) EXPECT_TRUE(Holds(*form, token)) << token << "\n" << *form;
    }
    // The operator's page has them all: the numbers are there to be found.
    Forms all = Shown({});
    for (const char* token : {"437", "463", "389"}) EXPECT_TRUE(Holds(all.html, token)) << token;
  }
}

// The page names each wormhole its ships concern with why, and its own
// starbases: after /b ship 12 was let through wormhole 1 to planet 17, and
// ship 13's waypoint lies nearest wormhole 1's entry.
TEST_F(RacePageTest, ItsShipsStarbasesAndTheirWormholes) {
  WriteMatch(match.path, TwoRaces());
  ASSERT_EQ(RunPhase(match.path, "/s").process.exit_code, 0);
  ASSERT_EQ(RunPhase(match.path, "/b").process.exit_code, 0);
  FinishedProgram r = RunProgram(ShowBinaryPath(), {"--json", match.path, "race", "2"});
  Json doc;
  ASSERT_TRUE(ParseJson(r.out, doc)) << r.out;
  EXPECT_EQ(doc["race"].number, 2);
  std::vector<int> ships;
  for (const Json& s : doc["ships"].items) ships.push_back(static_cast<int>(s["ship"].number));
  EXPECT_EQ(ships, (std::vector<int>{12, 13}));
  EXPECT_EQ(doc["ships"].items.at(0)["outcome"].text, "granted: conventional wormhole travel");
  EXPECT_EQ(doc["ships"].items.at(1)["outcome"].text, "refused: waypoint not at a wormhole end");
  ASSERT_EQ(doc["starbases"].items.size(), 1u);
  EXPECT_EQ(doc["starbases"].items[0]["planet"].number, 17);
  ASSERT_EQ(doc["wormholes"].items.size(), 1u);
  const Json& hole = doc["wormholes"].items[0];
  EXPECT_EQ(hole["entry"]["x"].number, 1100);
  std::vector<std::string> why;
  for (const Json& w : hole["why"].items) why.push_back(w.text);
  EXPECT_EQ(why, (std::vector<std::string>{"asked for by ship 12",
                                           "nearest to the waypoint of ship 13"}));
  for (const std::vector<std::string>& bad : {std::vector<std::string>{match.path, "race"},
                                              {match.path, "race", "0"},
                                              {match.path, "race", "12"},
                                              {match.path, "race", "2", "ships"},
                                              {"--json", "--html", match.path, "race", "2"},
                                              {"--html", match.path, "map"}}) {
    FinishedProgram u = RunProgram(ShowBinaryPath(), bad);
    EXPECT_EQ(u.exit_code, 2) << bad.back();
    EXPECT_TRUE(u.out.empty());
  }
}

// Text from the files reaches the page escaped: a folder named with markup
// is shown as its letters, and the page stays HTML5. A browser lays the page
// out with its map. POSIX only: Windows forbids <, > and " in a folder name.
TEST(ShowHtmlPosix, TextFromTheFilesIsEscapedAndTheBrowserShowsThePage) {
  std::string parent = MakeTempDir(), dir = parent + "m<b>&\"x\"/";
  ASSERT_TRUE(std::system(("mkdir '" + dir + "'").c_str()) == 0);
  WriteMatch(dir, TwoRaces());
  ASSERT_EQ(RunPhase(dir, "/s").process.exit_code, 0);
  FinishedProgram r = RunProgram(ShowBinaryPath(), {"--html", dir});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  HtmlCheck page = CheckHtml(r.out);
  EXPECT_TRUE(page.faults.empty()) << page.faults.front();
  EXPECT_NE(page.text.find("m<b>&\"x\""), std::string::npos);
  EXPECT_EQ(r.out.find("<b>"), std::string::npos);
  EXPECT_NE(r.out.find("m&lt;b&gt;&amp;&quot;x&quot;"), std::string::npos);

  std::string chromium = FindChromium();
  if (chromium.empty()) {
    RemoveTree(parent);
    GTEST_SKIP() << "no Chromium here: the page is not shown in a browser";
  }
  // The page as written, with a script added at its end that measures it.
  std::string measured = r.out;
  measured.insert(measured.rfind("</body>"),
                  "<script>const s = document.querySelector('svg').getBoundingClientRect();"
                  "document.body.setAttribute('data-result', document.title.length + ' ' +"
                  "document.querySelectorAll('section').length + ' ' + Math.round(s.width) + "
                  "' ' + Math.round(s.height));</script>");
  std::string html = parent + "page.html";
  WriteText(html, measured);
  std::string result, why;
  ASSERT_TRUE(ShowInBrowser(chromium, html, result, why)) << why;
  int title = 0, sections = 0, width = 0, height = 0;
  ASSERT_EQ(std::sscanf(result.c_str(), "%d %d %d %d", &title, &sections, &width, &height), 4)
      << result;
  EXPECT_GT(title, 10);
  EXPECT_EQ(sections, 6);  // the state, four sections, the map
  EXPECT_GT(width, 200);
  EXPECT_GT(height, 100);
  RemoveTree(parent);
}
