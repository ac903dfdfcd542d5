// riftlane-show against text that files may hold: control bytes that would
// steer a terminal, the game's 8-bit characters, names of the file system in
// UTF-8 or in no encoding at all, and message records that all point into
// the same text. What reaches a terminal holds no control byte, JSON and SVG
// are valid UTF-8, and the work follows what the files hold, not what the
// index claims.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/json_reader.h"
#include "support/match_builder.h"
#include "support/process_runner.h"

using namespace std::string_literals;

namespace {

// Valid UTF-8 throughout, and no control byte but the line end.
bool PlainUtf8Text(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) quoted += c == '\n' ? ' ' : c == '"' || c == '\\' ? '_' : c;
  Json v;
  return ParseJson(quoted + "\"", v);
}

struct HostileText : ::testing::Test {
  std::string root = MakeTempDir();
  std::string dir = root;
  ~HostileText() override { RemoveTree(root); }
  // The match in a folder of that name below the temporary one.
  void NameFolder(const std::string& name) {
    dir = root + name + "/";
    ASSERT_EQ(RunProgram("mkdir", {dir}).exit_code, 0);
  }
  void WriteShips() { WriteMatch(dir, NewMatch()); }
  void WriteLog(const std::string& call) {
    WriteText(dir + "Riftlane.Log", "Riftlane 1.0\r\nYou called '" + call + "'.\r\n");
  }
  FinishedProgram Show(std::vector<std::string> args) {
    args.insert(args.begin(), dir);
    return RunProgram(ShowBinaryPath(), args);
  }
};

// One message to player 1 at each record; records are (position, length).
void WriteIndex(const std::string& dir, const std::vector<std::pair<uint32_t, uint16_t>>& records,
                const Bytes& text) {
  Bytes index(2, 0);
  PutLe16(index, 0, static_cast<int16_t>(records.size()));
  for (size_t i = 0; i < records.size(); i++)
    PutMessageRecord(index, 2 + 8 * i, {1, records[i].first, records[i].second});
  WriteBytes(dir + "MessPnt.Ext", index);
  WriteBytes(dir + "Mess.Ext", text);
}

}  // namespace

// Control bytes of the log's call line and of a malformed wormhole line are
// shown as \xHH; the game's 8-bit characters of the wormhole line as UTF-8.
TEST_F(HostileText, ControlBytesReachNoTerminal) {
  WriteShips();
  WriteLog("Riftlane /s /srv/x\x1b]0;owned\x07\x00\x9b/"s);
  WriteText(dir + "Wormhole.Txt", "  100  100  200  200 \x1b[2J \xDC\x00  5\r\n"s);
  FinishedProgram r = Show({});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(PlainUtf8Text(r.out)) << r.out;
  EXPECT_TRUE(PlainUtf8Text(r.err)) << r.err;
  EXPECT_EQ(r.out_lines.at(1),
            "Last run: 'Riftlane /s /srv/x\\x1b]0;owned\\x07\\x00\\x9b/', ended normally");
  EXPECT_NE(r.err.find("line 1 is no wormhole line (Riftlane drops it): '  100  100  200  200 "
                       "\\x1b[2J \xC3\x9C\\x00  5'"),
            std::string::npos)
      << r.err;
}

// A folder name is the system's bytes: UTF-8 passes as it is, everywhere; a
// byte that starts no UTF-8 sequence is shown as the text \xHH.
TEST_F(HostileText, FolderNamesAsTheSystemGivesThem) {
  struct Case {
    std::string name, shown;
  } cases[] = {
      {"\xC3\x9C", "\xC3\x9C"},          // Ü in UTF-8
      {"\xE2\x82\xAC", "\xE2\x82\xAC"},  // the euro sign
      {"a\xFF"
       "b",
       "a\\xffb"},
      {"\xC3", "\\xc3"},  // cut short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    NameFolder(c.name);
    WriteShips();
    WriteLog("Riftlane /s " + dir);
    FinishedProgram text = Show({"status"});
    EXPECT_EQ(text.exit_code, 0) << text.err;
    EXPECT_TRUE(PlainUtf8Text(text.out));
    std::string shown_dir = root + c.shown + "/";
    EXPECT_EQ(text.out_lines.at(1), "Last run: 'Riftlane /s " + shown_dir + "', ended normally");
    FinishedProgram json = Show({"--json", "status"});
    Json doc;
    ASSERT_TRUE(ParseJson(json.out, doc)) << json.out;
    EXPECT_EQ(doc["state"]["last_run"].text, "Riftlane /s " + shown_dir);
    EXPECT_EQ(json.out.find("\xC3\x83"), std::string::npos) << "Ü read as two 8-bit characters";
  }
}

// Message text is the game's 8-bit text: Ü stays Ü, a control character is
// \xHH in text and itself in JSON; the empty lines that end a message are
// not printed, though JSON keeps them.
TEST_F(HostileText, MessageTextDecodedAsTheGamesCharacters) {
  WriteShips();
  Bytes text =
      EncodeLines({"Gr\xDC\xDF"
                   "e",
                   "bell \x02 esc \x1b[31m", "", "end", "", ""});
  WriteIndex(dir, {{1, static_cast<uint16_t>(text.size())}}, text);
  FinishedProgram r = Show({"messages"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(PlainUtf8Text(r.out)) << r.out;
  std::vector<std::string> tail(r.out_lines.end() - 4, r.out_lines.end());
  EXPECT_EQ(tail,
            (std::vector<std::string>{"    | Gr\xC3\x9C\xC3\x9F"
                                      "e",
                                      "    | bell \\x02 esc \\x1b[31m", "    |", "    | end"}));
  Json doc;
  ASSERT_TRUE(ParseJson(Show({"--json", "messages"}).out, doc));
  const Json& lines = doc["messages"]["players"].items.at(0)["messages"].items.at(0)["lines"];
  ASSERT_EQ(lines.items.size(), 6u);
  EXPECT_EQ(lines.items[0].text,
            "Gr\xC3\x9C\xC3\x9F"
            "e");
  EXPECT_EQ(lines.items[1].text, "bell \x02 esc \x1b[31m");
  EXPECT_EQ(lines.items[5].text, "");
}

// Which records share their text with an earlier one: the first record to
// hold a byte owns it; ranges that only touch, and empty records, share
// nothing.
TEST_F(HostileText, OverlappingRecordsShownOnce) {
  WriteShips();
  Bytes text = EncodeLines({"aaaa", "bbbb", "cccc", "dddd"});  // 5 bytes each
  // record: position, length; the record it overlaps, 0 for none
  struct Case {
    uint32_t position;
    uint16_t length;
    int overlaps;
  } cases[] = {
      {6, 5, 0},   // 1: bbbb
      {6, 5, 1},   // 2: the same again
      {1, 5, 0},   // 3: aaaa, just before 1
      {11, 5, 0},  // 4: cccc, just after 1
      {10, 2, 1},  // 5: the last byte of 1 and the first of 4
      {1, 20, 3},  // 6: all of it
      {8, 0, 0},   // 7: empty
      {16, 5, 0},  // 8: dddd
      {7, 1, 1},   // 9: inside 1
      {30, 5, 0},  // 10: outside the text, not read at all
  };
  std::vector<std::pair<uint32_t, uint16_t>> records;
  for (const Case& c : cases) records.push_back({c.position, c.length});
  WriteIndex(dir, records, text);
  FinishedProgram r = Show({"--json", "messages"});
  EXPECT_EQ(r.exit_code, 1);
  Json doc;
  ASSERT_TRUE(ParseJson(r.out, doc)) << r.out;
  const Json& messages = doc["messages"]["players"].items.at(0)["messages"];
  ASSERT_EQ(messages.items.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); i++) {
    SCOPED_TRACE(i + 1);
    const Json& m = messages.items[i];
    EXPECT_EQ(m["overlaps"].kind == Json::NUL ? 0 : static_cast<int>(m["overlaps"].number),
              cases[i].overlaps);
    if (cases[i].overlaps != 0) {
      EXPECT_TRUE(m["lines"].items.empty());
    }
  }
  EXPECT_EQ(r.err,
            "riftlane-show: MessPnt.Ext: 4 records overlap the text of an earlier one (first: "
            "record 2 in the text of record 1); each text is shown once\n"
            "riftlane-show: MessPnt.Ext: record 10 lies outside Mess.Ext (20 bytes); not read\n");
  FinishedProgram text_out = Show({"messages"});
  EXPECT_NE(text_out.out.find("  message 2 (index record at byte 10): position 6, length 5, "
                              "overlaps the text of message 1; not shown again\n  message 3 "),
            std::string::npos)
      << text_out.out;
}

// An index of 65,535 records that all point at the whole of one 64 KiB text:
// read once, printed once, in little time, whichever section reads it.
TEST_F(HostileText, AnIndexOfRecordsIntoOneText) {
  WriteShips();
  std::vector<std::string> lines(65535 / 41, std::string(40, 'x'));
  Bytes text = EncodeLines(lines);
  text.resize(65535, kMessageLineEnd);
  std::vector<std::pair<uint32_t, uint16_t>> records(65535, {1, 65535});
  WriteIndex(dir, records, text);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"messages"}, {"--json", "messages"}, {"ships"}, {"map"}}) {
    SCOPED_TRACE(args.back());
    auto start = std::chrono::steady_clock::now();
    FinishedProgram r = Show(args);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_LT(seconds, 3.0);
    // A line or two per record at most, and the text once: a few MiB.
    EXPECT_LT(r.out.size(), 16u << 20);
    EXPECT_EQ(r.err,
              "riftlane-show: MessPnt.Ext: 65534 records overlap the text of an earlier one "
              "(first: record 2 in the text of record 1); each text is shown once\n");
    if (args.back() == "messages" && args.size() == 1) {
      size_t shown = 0;
      for (const std::string& l : r.out_lines) shown += l == "    | " + lines[0];
      EXPECT_EQ(shown, lines.size());
    }
  }
}
