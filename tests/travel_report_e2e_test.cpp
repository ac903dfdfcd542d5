// The travel event report at the end of /a: the race log lines and the
// "Worm Travel Event Report" messages, on states seeded in the status file.
#include <gtest/gtest.h>

#include <map>

#include "support/match_builder.h"
#include "support/phase_run.h"

namespace {

// Runs the /a phase on a match whose status file gives chosen ships an owner and a status, then
// compares the race log lines and the decoded messages with the expected text. RunReport builds
// the match, starts the program and hands back the run together with the messages. The tests hold
// these against literal lines or against ExpectedMessage, which rebuilds a message's layout from
// ship numbers per category. The log lists a race's ships by number while the message groups them
// by category, so the two orders are stated separately.
const char* const kClosing1 = "This document was produced panautomatic-";
const char* const kClosing2 = "ally. It is valid without electrature.";

// The owner comes first in the braces: {17, {3, 32767}} is ship 17 of race 3 with status 32767.
// Both are signed because owner -1 and negative statuses are seeded too.
struct Seeded {
  int16_t owner, status;
};

struct ReportRun {
  PhaseRun run;
  std::vector<DecodedMessage> messages;
};

// Ships with the given owners and statuses (status file pairs); none of them
// has TS_DRAG, so the drag leaves them alone and the report sees them as seeded.
ReportRun RunReport(const std::map<int, Seeded>& ships) {
  MatchFiles m = NewMatch();
  m.wormhole_txt = std::vector<std::string>{WormholeLine(100, 100, 600, 600, 0, 0)};
  std::map<int, std::pair<int16_t, int16_t>> pairs;
  for (const auto& [slot, s] : ships) {
    SetShip(m, slot, {.owner = s.owner, .fc = "WRT", .x = 1000, .y = 1000});
    pairs[slot] = {s.status, 0};
  }
  m.status = BuildStatus(pairs);
  TempMatch dir(m);
  ReportRun out;
  out.run = RunPhase(dir.path, "/a");
  out.messages = ReadMessages(dir.path);
  // No Riftlane.Sta may be left once the run is over. EXPECT records a failure here but still lets
  // the caller see the log and the messages.
  EXPECT_FALSE(FileExists(dir.path + "Riftlane.Sta"));
  return out;
}

// Pads a ship number with zeros, 7 becoming 007. It takes three digits at most: for a longer
// number the unsigned 3 - t.size() would wrap to a huge count.
std::string Three(int n) {
  std::string t = std::to_string(n);
  return std::string(3 - t.size(), '0') + t;
}

// Indexed by category number less one. The trailing blanks count towards the 40-character break:
// the last heading has 36 characters with its two blanks, so one number and its comma fill the
// line.
const char* const kHeadings[5] = {
    "Ships that missed their holes: ", "Ships disabled (no base @ WH exit): ",
    "Ships that did not reach exit: ", "Ships moved to base or planet: ",
    "Ships with conventional WH travel:  "};

// The message a race gets for the given ship numbers per category 1 to 5,
// with the category texts broken at 40 characters and never cut.
std::vector<std::string> ExpectedMessage(int race, const std::vector<std::vector<int>>& cats) {
  std::vector<std::string> lines = {"(-d0000)<<< Worm Travel Event Report >>>",
                                    "FROM: Vored&Uzud Transport Systems Ltd.",
                                    "TO: " + std::to_string(race) + " (monthly review)", ""};
  // An empty category leaves out its heading as well. cats may be shorter than kHeadings, the rest
  // counting as empty, but not longer, since c indexes both.
  for (size_t c = 0; c < cats.size(); c++) {
    if (cats[c].empty()) continue;
    std::string text = kHeadings[c];
    for (size_t i = 0; i < cats[c].size(); i++) text += (i ? ", " : "") + Three(cats[c][i]);
    text += ".";
    // The break comes after 40 characters wherever that falls, so a continuation can begin with
    // the blank that follows a comma.
    for (size_t at = 0; at < text.size(); at += 40) lines.push_back(text.substr(at, 40));
  }
  // The blank line and the two closing lines go in together or not at all. With 16 lines taken
  // they end at 19; from 17 on they are dropped, and a message is then padded to 19 or keeps its
  // greater length.
  if (lines.size() <= 16) {
    lines.push_back("");
    lines.push_back(kClosing1);
    lines.push_back(kClosing2);
  }
  while (lines.size() < 19) lines.push_back("");
  return lines;
}

// A line counts one more than its characters, so even an empty padding line adds 1 to the length.
uint16_t LengthOf(const std::vector<std::string>& lines) {
  size_t n = 0;
  for (const std::string& line : lines) n += line.size() + 1;
  return static_cast<uint16_t>(n);
}

// The message is written out here instead of taken from ExpectedMessage, so the layout is checked
// independently of that helper.
TEST(TravelReport, OneMovedShip) {
  ReportRun r = RunReport({{17, {3, 32767}}});
  ASSERT_EQ(r.run.process.exit_code, 0) << r.run.process.output;
  EXPECT_EQ(LinesStartingWith(r.run.log, "Race "), std::vector<std::string>{"Race 3: 17 moved."});
  ASSERT_EQ(r.messages.size(), 1u);
  std::vector<std::string> expected = {"(-d0000)<<< Worm Travel Event Report >>>",
                                       "FROM: Vored&Uzud Transport Systems Ltd.",
                                       "TO: 3 (monthly review)",
                                       "",
                                       "Ships moved to base or planet: 017.",
                                       "",
                                       kClosing1,
                                       kClosing2};
  expected.resize(19, "");
  EXPECT_EQ(r.messages[0].lines, expected);
  EXPECT_EQ(r.messages[0].player, 3);
  // Message positions count from 1, not 0.
  EXPECT_EQ(r.messages[0].position, 1u);
  EXPECT_EQ(r.messages[0].length, LengthOf(expected));
}

TEST(TravelReport, CategoryTextBreaksAtFortyCharacters) {
  {
    // 31 characters of heading and 14 for three numbers with commas and full stop make 45: one
    // full line and five characters over.
    ReportRun r = RunReport({{1, {4, -1}}, {2, {4, -1}}, {3, {4, -1}}});
    ASSERT_EQ(r.messages.size(), 1u);
    ASSERT_GE(r.messages[0].lines.size(), 7u);
    EXPECT_EQ(r.messages[0].lines[4], "Ships that missed their holes: 001, 002,");
    EXPECT_EQ(r.messages[0].lines[5], " 003.");
    EXPECT_EQ(r.messages[0].lines[6], "");
    EXPECT_EQ(r.messages[0].lines, ExpectedMessage(4, {{1, 2, 3}}));
    EXPECT_EQ(LinesStartingWith(r.run.log, "Race "),
              std::vector<std::string>{"Race 4: 1 misses, 2 misses, 3 misses."});
  }
  {
    // Two ships give 31 + 9 = 40 characters, exactly one line. The break must not add an empty
    // second line before the blank one that precedes the closing.
    ReportRun r = RunReport({{1, {4, -1}}, {2, {4, -1}}});
    ASSERT_EQ(r.messages.size(), 1u);
    ASSERT_GE(r.messages[0].lines.size(), 6u);
    EXPECT_EQ(r.messages[0].lines[4], "Ships that missed their holes: 001, 002.");
    EXPECT_EQ(r.messages[0].lines[5], "");
    EXPECT_EQ(r.messages[0].lines[6], kClosing1);
  }
}

TEST(TravelReport, AllCategoriesInOrderWithTheirLogWords) {
  // Seeded out of order to show that the log sorts by ship number. Ship 60 with status 0 appears
  // in neither the log nor the message.
  ReportRun r = RunReport({{45, {6, 32767}},
                           {7, {6, -3}},
                           {100, {6, 84}},
                           {12, {6, -2}},
                           {3, {6, -1}},
                           {500, {6, 1}},
                           {60, {6, 0}}});
  ASSERT_EQ(r.run.process.exit_code, 0) << r.run.process.output;
  // Status -3 reads "got stuck" and -2 "cheats", so ship 7 comes before ship 12 here but after it
  // in the message, where -2 is category 2 and -3 category 3.
  EXPECT_EQ(LinesStartingWith(r.run.log, "Race "),
            std::vector<std::string>{
                "Race 6: 3 misses, 7 got stuck, 12 cheats, 45 moved, 100 flew, 500 flew."});
  ASSERT_EQ(r.messages.size(), 1u);
  std::vector<std::string> expected = {"(-d0000)<<< Worm Travel Event Report >>>",
                                       "FROM: Vored&Uzud Transport Systems Ltd.",
                                       "TO: 6 (monthly review)",
                                       "",
                                       "Ships that missed their holes: 003.",
                                       "Ships disabled (no base @ WH exit): 012.",
                                       "Ships that did not reach exit: 007.",
                                       "Ships moved to base or planet: 045.",
                                       "Ships with conventional WH travel:  100,",
                                       " 500.",
                                       "",
                                       kClosing1,
                                       kClosing2};
  expected.resize(19, "");
  EXPECT_EQ(r.messages[0].lines, expected);
}

// Steps through the line counts around the limit for the closing words. For {44, 0, 30, 0} the
// texts have 250 and 180 characters, so 7 and 5 lines, which with the four opening lines make 16.
TEST(TravelReport, ClosingWordsAndPaddingByLineCount) {
  struct Case {
    std::vector<int> per_category;  // ships in categories 1 to 4
    size_t lines_before_closing;
    bool closing;
    size_t total;
  } cases[] = {
      {{44, 0, 30, 0}, 16, true, 19},  {{44, 0, 30, 1}, 17, false, 19},
      {{44, 0, 30, 3}, 18, false, 19}, {{44, 43, 0, 1}, 19, false, 19},
      {{44, 43, 0, 3}, 20, false, 20},
  };
  // The status that puts a ship into categories 1 to 4, in that order.
  const int16_t kStatus[4] = {-1, -2, -3, 32767};
  for (const Case& c : cases) {
    std::map<int, Seeded> ships;
    std::vector<std::vector<int>> cats(4);
    int slot = 1;
    for (int k = 0; k < 4; k++)
      for (int n = 0; n < c.per_category[k]; n++) {
        ships[slot] = {8, kStatus[k]};
        // Numbers run on across the categories: with {44, 0, 30, 1} the ships are 1 to 44, 45 to
        // 74 and 75.
        cats[k].push_back(slot++);
      }
    ReportRun r = RunReport(ships);
    ASSERT_EQ(r.messages.size(), 1u);
    const std::vector<std::string>& lines = r.messages[0].lines;
    std::string label = std::to_string(c.lines_before_closing);
    EXPECT_EQ(lines.size(), c.total) << label;
    EXPECT_EQ(CountLine(lines, kClosing1), c.closing ? 1 : 0) << label;
    EXPECT_EQ(lines, ExpectedMessage(8, cats)) << label;
    ASSERT_GT(lines.size(), c.lines_before_closing - 1);
    EXPECT_NE(lines[c.lines_before_closing - 1], "") << label;  // last category line
    // A message of 20 lines ends with its last category line, so there is no following line to
    // look at.
    if (c.lines_before_closing < lines.size()) {
      EXPECT_EQ(lines[c.lines_before_closing], "") << label;
    }
  }
}

// The log says "flew" for these statuses, yet category 5 stays empty. The message is then the four
// opening lines, a blank one and the closing words, which puts kClosing1 at index 5.
TEST(TravelReport, OddStatusesCauseAReportButNoCategory) {
  ReportRun r = RunReport({{40, {5, -4}}, {41, {5, 300}}, {42, {5, 32766}}});
  ASSERT_EQ(r.run.process.exit_code, 0) << r.run.process.output;
  EXPECT_EQ(LinesStartingWith(r.run.log, "Race "),
            std::vector<std::string>{"Race 5: 40 flew, 41 flew, 42 flew."});
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0].lines, ExpectedMessage(5, {}));
  EXPECT_EQ(r.messages[0].lines[5], kClosing1);
}

// Race 7 has nothing but ships with statuses 1, 84 and 255, which do not cause a report by
// themselves. Owners -1, 0 and 12 get none even with event statuses, and neither does race 11 for
// status 0.
TEST(TravelReport, NoReportWithoutEventShipsOrForOwnersOutsideTheRaces) {
  ReportRun r = RunReport({{1, {7, 84}},
                           {2, {7, 255}},
                           {3, {7, 1}},
                           {4, {0, -1}},
                           {5, {12, 32767}},
                           {6, {-1, -3}},
                           {7, {11, 0}}});
  ASSERT_EQ(r.run.process.exit_code, 0) << r.run.process.output;
  EXPECT_TRUE(LinesStartingWith(r.run.log, "Race ").empty());
  EXPECT_TRUE(r.messages.empty());
}

TEST(TravelReport, RacesInAscendingOrderOneAfterAnother) {
  // Ship 12 flew with status 84 and is listed because ship 10 of the same race missed its hole.
  // The races are seeded out of order on purpose.
  ReportRun r = RunReport({{9, {11, -2}}, {10, {1, -1}}, {11, {3, 32767}}, {12, {1, 84}}});
  ASSERT_EQ(r.run.process.exit_code, 0) << r.run.process.output;
  EXPECT_EQ(LinesStartingWith(r.run.log, "Race "),
            (std::vector<std::string>{"Race 1: 10 misses, 12 flew.", "Race 3: 11 moved.",
                                      "Race 11: 9 cheats."}));
  ASSERT_EQ(r.messages.size(), 3u);
  EXPECT_EQ(r.messages[0].player, 1);
  EXPECT_EQ(r.messages[1].player, 3);
  EXPECT_EQ(r.messages[2].player, 11);
  EXPECT_EQ(r.messages[0].lines, ExpectedMessage(1, {{10}, {}, {}, {}, {12}}));
  EXPECT_EQ(r.messages[2].lines, ExpectedMessage(11, {{}, {9}}));
  EXPECT_EQ(r.messages[2].lines[2], "TO: 11 (monthly review)");
  // Messages lie end to end, without a gap or overlap, so a wrong length would show in the next
  // position.
  EXPECT_EQ(r.messages[1].position, r.messages[0].position + r.messages[0].length);
  EXPECT_EQ(r.messages[2].position, r.messages[1].position + r.messages[1].length);
}

TEST(TravelReport, LongListsAreWrittenWhole) {
  std::map<int, Seeded> ships;
  std::vector<int> missed;
  std::string log_line = "Race 2: ";
  for (int slot = 1; slot <= 60; slot++) {
    ships[slot] = {2, -1};
    missed.push_back(slot);
    log_line += std::to_string(slot) + (slot < 60 ? " misses, " : " misses.");
  }
  // Guards the premise of the test: the line has to be longer than 255 characters, or a cut at
  // that length would go unnoticed.
  ASSERT_GT(log_line.size(), 255u);
  ReportRun r = RunReport(ships);
  ASSERT_EQ(r.run.process.exit_code, 0) << r.run.process.output;
  EXPECT_EQ(LinesStartingWith(r.run.log, "Race "), std::vector<std::string>{log_line});
  EXPECT_EQ(LinesStartingWith(r.run.process.lines, "Race "), std::vector<std::string>{log_line});
  ASSERT_EQ(r.messages.size(), 1u);
  const std::vector<std::string>& lines = r.messages[0].lines;
  EXPECT_EQ(lines, ExpectedMessage(2, {missed}));
  // 31 + 60 * 5 - 1 characters: eight full lines and one of ten.
  std::string joined;
  // Index 4 is the first line after the opening ones, and index 12 the last of the category's
  // nine.
  for (size_t i = 4; i < 13; i++) joined += lines.at(i);
  EXPECT_EQ(joined.size(), 330u);
  EXPECT_EQ(lines.at(12), " 059, 060.");
}

}  // namespace
