// riftlane-show on each state of one whole turn of the example match, played
// as examples/demo.sh plays it: the turn state, the ships' outcomes in text
// and JSON (read back by a small checking JSON parser); the map has tests of
// its own (show_map_e2e_test.cpp).
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "example_match.h"
#include "host_movement.h"
#include "host_orders.h"
#include "support/json_reader.h"
#include "support/match_builder.h"
#include "support/phase_run.h"
#include "support/process_runner.h"

namespace {

// The whole line must match. A line that merely contains the text does not count.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

struct ShowTurn : ::testing::Test {
  TempMatch match;
  FinishedProgram Show(std::vector<std::string> args) {
    args.insert(args.begin(), match.path);
    return RunProgram(ShowBinaryPath(), args);
  }
  // ASSERT needs a function that returns void, and on failure it leaves only Phase, not the test
  // that called it. The option and the program's output are printed to show which run went wrong.
  void Phase(const std::string& option) {
    PhaseRun run = RunPhase(match.path, option);
    ASSERT_EQ(run.process.exit_code, 0) << option << "\n" << run.process.output;
  }
};

}  // namespace

// The other tests take a successful ParseJson as proof that the output is valid, so the reader
// itself must be strict. The bad texts include a raw tab in a string, a repeated key, a second
// document after the first, and byte sequences that are not valid UTF-8, such as an encoded
// surrogate.
TEST(ShowJsonReader, RejectsWhatIsNoJson) {
  for (const char* bad :
       {"{\"a\": 1,}", "{\"a\" 1}", "[1 2]", "\"tab\there\"", "{\"a\": 1, \"a\": 2}", "\"\\x\"",
        "{} {}", "nul", "\"\xC3\x9C\xC3\"", "\"\xFF\"", "\"\xED\xA0\x80\""}) {
    Json v;
    EXPECT_FALSE(ParseJson(bad, v)) << bad;
  }
  Json v;
  ASSERT_TRUE(ParseJson("{\"a\": [1, -2.5e1, true, null, \"q\\\"\\u0041\"]}", v));
  EXPECT_EQ(v["a"].items.at(1).number, -25);
  EXPECT_EQ(v["a"].items.at(4).text, "q\"A");
}

// The state of the turn after each step, and each ship's outcome as it
// becomes known: requests before the check, the status file after it, the
// players' reports once /a has removed the status file.
TEST_F(ShowTurn, EachStateOfTheExampleTurn) {
  ASSERT_TRUE(WriteExampleMatch(match.path));
  // The steps build on each other: each one works on the files the previous one left, so their
  // order in the table cannot be changed. A ship without an entry in decisions gets no check of
  // its decision words.
  struct Step {
    const char* name;
    std::function<void()> run;
    const char* state;  // the state line
    const char* turn;   // the JSON "turn"
    std::map<int, std::string> outcomes;
    std::map<int, std::string> decisions;  // the words of the check's decision, where known
  };
  // These phrases are shared, because the same words serve as an outcome and as the start of a
  // decision, there sometimes after "will be ".
  const std::string unchecked = "not checked yet (Riftlane /b decides)";
  const std::string conventional = "granted: conventional wormhole travel";
  const std::string drag = "granted: travels, then moved onto its owner's nearest starbase";
  const std::string missed = "refused: waypoint not at a wormhole end";
  const std::string no_base = "refused: no starbase of its owner within 81 of the far end";
  const std::string scan = "asks for a wormhole scan",
                    bohemian = "asks for a Bohemian wormhole scan";
  // Before the check every request is open; the scans are known from /s on.
  const std::map<int, std::string> before_check = {
      {12, unchecked},  {45, unchecked},  {77, scan},     {103, unchecked},
      {150, unchecked}, {201, unchecked}, {333, bohemian}};
  // Ship 103 shows the whole path: unchecked at first, then predicted and granted, and stuck after
  // /a. The limit of 81 explains ships 12 and 201: a base at 36.06 is near enough, one at 364.01
  // is not.
  Step steps[] = {
      {"before /s",
       [] {},
       "Turn state: before /s (no wormholes selected yet; Riftlane /s comes before the host runs "
       "the turn)",
       "before /s",
       before_check,
       {}},
      {"after /s",
       [this] { Phase("/s"); },
       "Turn state: after /s (wormholes selected; Riftlane /b comes before the host's movement)",
       "after /s",
       before_check,
       {{12, "will be " + conventional +
                 "; planet 17 of race 1 is 36.06 from the far end of "
                 "wormhole 1"},
        {103, "will be " + drag + "; planet 131 of race 4 is 50 from the far end of wormhole 2"},
        {150, "will be " + missed + "; nearest is the exit of wormhole 3 at 6.71"},
        {201,
         "will be refused: no starbase of race 7 within 81 of the far end of wormhole 3; "
         "nearest is planet 466 at 364.01"}}},
      {"after /b",
       [this] {
         // The orders must be in place before /b decides on them. If this fails, the lambda
         // returns at once and /b is not run.
         ASSERT_TRUE(ApplyOrdersLikeHost(match.path));
         Phase("/b");
       },
       "Turn state: after /b (travel checked; Riftlane /a comes after the host's movement)",
       "after /b",
       {{12, conventional},
        {45, drag},
        {77, scan},
        {103, drag},
        {150, missed},
        {201, no_base},
        {333, bohemian}},
       {{12, conventional + "; planet 17 of race 1 is 36.06 from the far end of wormhole 1"},
        {150, missed + "; nearest is the exit of wormhole 3 at 6.71"},
        {201,
         "refused: no starbase of race 7 within 81 of the far end of wormhole 3; nearest is "
         "planet 466 at 364.01"}}},
      {"after /a",
       [this] {
         // The movement comes between /b and /a, because /a reports on where the ships came out.
         ASSERT_TRUE(MoveShipsLikeHost(match.path));
         Phase("/a");
       },
       "Turn state: after /a (turn finished: ships moved to their bases, reports written, travel "
       "states removed)",
       "after /a",
       {{12, conventional},
        {45, "moved onto its owner's nearest starbase"},
        {77, scan},
        {103, "stuck: did not come out at the far end"},
        {150, missed},
        {201, no_base},
        {333, bohemian}},
       // Kept in the check's record by /b and /a: the distances as computed.
       {{12, conventional + "; planet 17 of race 1 is 36.06 from the far end of wormhole 1"},
        {45, drag + "; planet 88 of race 1 is 64.03 from the far end of wormhole 2; then moved "
                    "onto planet 88"},
        {103, drag + "; planet 131 of race 4 is 50 from the far end of wormhole 2; then stuck: "
                     "did not come out at the far end"},
        {150, missed + "; nearest is the exit of wormhole 3 at 6.71"},
        {201,
         "refused: no starbase of race 7 within 81 of the far end of wormhole 3; nearest is "
         "planet 466 at 364.01"}}},
  };
  // This is kept outside the loop, because it is filled in the "after /s" step and compared in the
  // next one.
  std::map<int, std::string> predicted;  // the state /b will record, as the viewer says before it
  // Owners stay the same through the whole turn. A ship that is not in this table makes at()
  // throw, which fails the test.
  const std::map<int, int> owners = {{12, 1},  {45, 1},  {77, 1}, {103, 4},
                                     {150, 4}, {201, 7}, {333, 7}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.run();
    // The text and the JSON come from two separate runs on the same files, so they can be compared
    // with each other below.
    FinishedProgram text = Show({});
    EXPECT_EQ(text.exit_code, 0) << text.err;
    EXPECT_EQ(text.err, "");
    ASSERT_FALSE(text.out_lines.empty());
    EXPECT_EQ(text.out_lines[0], step.state);
    EXPECT_TRUE(Has(text.out_lines, "Ships with wormhole business: 7")) << text.out;

    FinishedProgram json = Show({"--json"});
    EXPECT_EQ(json.exit_code, 0) << json.err;
    Json doc;
    ASSERT_TRUE(ParseJson(json.out, doc)) << json.out;
    std::vector<std::string> keys;
    for (const auto& [key, value] : doc.fields) keys.push_back(key);
    // The list is compared as a whole, so a section that is missing or new at the top level fails
    // here.
    EXPECT_EQ(keys, (std::vector<std::string>{"messages", "problems", "ships", "state", "status",
                                              "wormholes"}));
    EXPECT_TRUE(doc["problems"].items.empty());
    EXPECT_EQ(doc["state"]["turn"].text, step.turn);
    EXPECT_EQ(doc["state"]["last_run_aborted"].boolean, false);
    // The map is new for each step and is compared in one piece after the loop over the ships.
    // That finds a missing or extra ship, which the checks per ship could not.
    std::map<int, std::string> outcomes;
    for (const Json& ship : doc["ships"].items) {
      int number = static_cast<int>(ship["ship"].number);
      outcomes[number] = ship["outcome"].text;
      const Json& decision = ship["decision"];
      if (step.decisions.count(number)) {
        EXPECT_EQ(decision["words"].text, step.decisions.at(number)) << number;
        // The eight spaces and the line break are part of the search, so the decision must end its
        // line and a longer sentence does not pass.
        EXPECT_NE(text.out.find("        " + step.decisions.at(number) + "\n"), std::string::npos)
            << number << "\n"
            << text.out;
      }
      // Without a wormhole list there is nothing to decide by, so the decision must be null for
      // each ship, not an empty object.
      if (std::string(step.name) == "before /s") {
        EXPECT_TRUE((decision.kind == Json::NUL)) << number;
      }
      if (std::string(step.name) == "after /s" && !(decision.kind == Json::NUL))
        predicted[number] = decision["state"].text;
      // What the viewer predicted is what /b then decided.
      if (std::string(step.name) == "after /b" && predicted.count(number)) {
        // For ship 12, "granted: conventional wormhole travel" is stored after /s and must be the
        // outcome word for word after /b. The stored state is therefore without the "will be" of
        // the full sentence.
        EXPECT_EQ(predicted.at(number), ship["outcome"].text) << number;
      }
      EXPECT_EQ(static_cast<int>(ship["owner"].number), owners.at(number)) << number;
      // The text section says the same.
      EXPECT_NE(text.out.find(ship["outcome"].text), std::string::npos);
    }
    EXPECT_EQ(outcomes, step.outcomes);
  }
  // After the turn: the reports, decoded, in the JSON messages section.
  Json doc;
  ASSERT_TRUE(ParseJson(Show({"--json", "messages"}).out, doc));
  EXPECT_EQ(doc["messages"]["count"].number, 3);
  // The three messages go to races 1, 4 and 7, the owners of the ships, so race 7 is third. Its
  // number is checked before its report is read.
  const Json& race7 = doc["messages"]["players"].items.at(2);
  EXPECT_EQ(race7["player"].number, 7);
  EXPECT_EQ(race7["messages"].items.at(0)["lines"].items.at(4).text,
            "Ships disabled (no base @ WH exit): 201.");
}

// A run that ended with an error is named as such.
TEST_F(ShowTurn, AbortedLastRun) {
  ASSERT_TRUE(WriteExampleMatch(match.path));
  Phase("/s");
  // Without Ship.Hst the next run must fail. The wormhole list of /s stays, so the turn state
  // still begins with "after /s".
  std::remove((match.path + "Ship.Hst").c_str());
  // RunPhase is called directly, because Phase would count the nonzero exit code as a failure of
  // the test.
  PhaseRun failed = RunPhase(match.path, "/b");
  ASSERT_NE(failed.process.exit_code, 0);
  ASSERT_TRUE(WriteExampleMatch(match.path));  // the ships back, for riftlane-show
  FinishedProgram r = Show({"wormholes"});
  // The failure belongs to the earlier run. Showing it is a success, so riftlane-show itself ends
  // with 0.
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out_lines.at(0),
            "Turn state: after /s; /b failed with 10: Error opening file 'Ship.Hst'.");
  EXPECT_EQ(r.out_lines.at(1),
            "Last run: 'Riftlane /b " + MatchDirArg(match.path) + "', aborted (see Riftlane.Log)");
  Json doc;
  ASSERT_TRUE(ParseJson(Show({"--json", "wormholes"}).out, doc));
  EXPECT_TRUE(doc["state"]["last_run_aborted"].boolean);
  EXPECT_EQ(doc["state"]["failure"].text, "/b failed with 10: Error opening file 'Ship.Hst'.");
  EXPECT_EQ(doc["wormholes"]["wormholes"].items.size(), 5u);
  EXPECT_EQ(doc["wormholes"]["wormholes"].items.at(0)["host_value_2"].number, 13);
}

// Text that needs escaping stays valid JSON.
TEST_F(ShowTurn, JsonEscapesWhatAFileHolds) {
  WriteBytes(match.path + "Ship.Hst", NewMatch().ship_hst);
  // The index has two bytes for the count and one record of 8 bytes. The player is at byte 2, the
  // position at 4 and the length at 8.
  Bytes index(2 + 8, 0), mess = EncodeLines({"say \"hi\" \\ back"});
  PutLe16(index, 0, 1);
  PutLe16(index, 2, 3);
  // The position is 1, the first byte of Mess.Ext. Setting its lowest byte is enough, since the
  // other three are already zero.
  index[4] = 1;
  PutLe16(index, 8, static_cast<int16_t>(mess.size()));
  // The encoding adds 13 to a character's code, so this byte decodes to character 5. A line end is
  // 13 + 13 = 26, which is the byte the expected problem text names.
  mess.push_back(5 + 13);  // a control character, then no line end
  // The length grows from 16 to 17 to take in the added byte. Otherwise the message would end at
  // its line end and there would be no problem to report.
  index[8] = static_cast<uint8_t>(mess.size());
  WriteBytes(match.path + "MessPnt.Ext", index);
  WriteBytes(match.path + "Mess.Ext", mess);
  FinishedProgram r = Show({"--json", "messages"});
  // The fault gives exit code 1, yet the output must still be a complete document, with the
  // decoded lines and the problem side by side.
  EXPECT_EQ(r.exit_code, 1);
  Json doc;
  ASSERT_TRUE(ParseJson(r.out, doc)) << r.out;
  const Json& message = doc["messages"]["players"].items.at(0)["messages"].items.at(0);
  EXPECT_EQ(message["lines"].items.at(0).text, "say \"hi\" \\ back");
  // The reader rejects raw control characters in strings, so getting this one back shows that it
  // was written as an escape.
  EXPECT_EQ(message["lines"].items.at(1).text, "\x05");
  EXPECT_EQ(message["problem"].text, "message 1 does not end with a line end (byte 26)");
}
