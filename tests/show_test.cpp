// riftlane-show, run as a program on match directories built by the match
// builder: what each section prints, its errors and exit codes, and that it
// changes nothing.
#include <gtest/gtest.h>

#include <dirent.h>

#include "support/match_builder.h"
#include "support/program_runner.h"

namespace {

struct ShowDir : ::testing::Test {
  std::string dir = MakeTempDir();
  ~ShowDir() override { RemoveTree(dir); }
  ProgramResult Show(std::vector<std::string> sections) {
    sections.insert(sections.begin(), dir);
    return RunProgram(ShowBinaryPath(), sections);
  }
};

std::vector<std::string> Lines(std::initializer_list<const char*> lines) {
  return std::vector<std::string>(lines.begin(), lines.end());
}

// Three messages: to player 7, 2 and 7 again, one holding a character that
// the encoding folds (code 250, written as byte 20).
void WriteMessages(const std::string& dir) {
  std::vector<std::vector<std::string>> texts = {
      {"Hello 7", ""}, {"Two", "lines \xFA"}, {"Again"}};
  std::vector<int16_t> players = {7, 2, 7};
  Bytes mess, index(2, 0);
  PutLe16(index, 0, 3);
  for (size_t i = 0; i < texts.size(); i++) {
    Bytes encoded = EncodeLines(texts[i]);
    Bytes record(8, 0);
    PutLe16(record, 0, players[i]);
    uint32_t position = static_cast<uint32_t>(mess.size() + 1);
    for (int b = 0; b < 4; b++) record[2 + b] = static_cast<uint8_t>(position >> (8 * b));
    PutLe16(record, 6, static_cast<int16_t>(encoded.size()));
    index.insert(index.end(), record.begin(), record.end());
    mess.insert(mess.end(), encoded.begin(), encoded.end());
  }
  WriteBytes(dir + "MessPnt.Ext", index);
  WriteBytes(dir + "Mess.Ext", mess);
}

}  // namespace

TEST_F(ShowDir, WormholesAsTheyAreListed) {
  WriteText(dir + "wormhole.txt", "; comment line that is long enough\r\n" +
                                      WormholeLine(100, 200, 1500, 1700, 5, 3) + "\r\n" +
                                      "  -7  $10  2000  1000  1  2.5\r\n");
  ProgramResult r = Show({"wormholes"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out_lines, Lines({"Wormholes of Wormhole.Txt: 2",
                                "    #      entry x,y       exit x,y   value5  value6",
                                "    1     100    200    1500   1700        5       3",
                                "    2      -7     16    2000   1000        1     2.5"}));
}

TEST_F(ShowDir, WormholeErrors) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file
    const char* error;
    size_t shown;  // wormholes still listed
  } cases[] = {
      {"missing file", nullptr, "riftlane-show: Wormhole.Txt: cannot be opened (Riftlane /s writes it)", 0},
      {"only comments", "; nothing here, only a comment\r\n",
       "riftlane-show: Wormhole.Txt: holds no wormhole line (Riftlane stops with error 20)", 0},
      {"a line that does not convert", "  100  200  300  400  5  6\r\n  100  200  300\t400  5  6\r\n",
       "riftlane-show: Wormhole.Txt: line 2 is no wormhole line (Riftlane drops it): "
       "'  100  200  300\t400  5  6'",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveTree(dir);
    dir = MakeTempDir();
    if (c.text) WriteText(dir + "Wormhole.Txt", c.text);
    ProgramResult r = Show({"wormholes"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, std::string(c.error) + "\n");
    if (c.text) {
      EXPECT_EQ(r.out_lines.at(0), "Wormholes of Wormhole.Txt: " + std::to_string(c.shown));
    }
  }
}

TEST_F(ShowDir, TravelStatesByShipWithTheirNames) {
  WriteBytes(dir + "RIFTLANE.STA", BuildStatus({{1, {84, 3}},
                                                {7, {66, -12}},
                                                {45, {-1, 0}},
                                                {46, {-2, 0}},
                                                {47, {-3, 2}},
                                                {48, {32767, 1}},
                                                {49, {1, 0}},
                                                {50, {3, 0}},
                                                {51, {0, 4}},
                                                {500, {-9, 0}}}));
  ProgramResult r = Show({"status"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out_lines, Lines({"Travel states of Riftlane.Sta: 10 ships",
                                "  ship  travel_status           wormhole_link",
                                "     1  TS_CONVENTIONAL (84)    +3 (entry end of wormhole 3)",
                                "     7  TS_DRAG (66)            -12 (exit end of wormhole 12)",
                                "    45  TS_MISSED (-1)          none",
                                "    46  TS_NO_BASE (-2)         none",
                                "    47  TS_STUCK (-3)           +2 (entry end of wormhole 2)",
                                "    48  TS_MOVED (32767)        +1 (entry end of wormhole 1)",
                                "    49  TS_SCAN (1)             none",
                                "    50  TS_BOHEMIAN_SCAN (3)    none",
                                "    51  TS_NONE (0)             +4 (entry end of wormhole 4)",
                                "   500  unknown (-9)            none"}));
}

TEST_F(ShowDir, StatusErrors) {
  ProgramResult missing = Show({"status"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err,
            "riftlane-show: Riftlane.Sta: no such file (Riftlane /b writes it, /a removes it)\n");
  EXPECT_EQ(missing.out, "");
  for (size_t size : {0, 1999, 2001}) {
    WriteBytes(dir + "Riftlane.Sta", Bytes(size, 0));
    ProgramResult r = Show({"status"});
    EXPECT_EQ(r.exit_code, 1) << size;
    EXPECT_EQ(r.err, "riftlane-show: Riftlane.Sta: has " + std::to_string(size) + " bytes, not 2000\n");
  }
}

TEST_F(ShowDir, MessagesDecodedByPlayerWithTheirRecords) {
  WriteMessages(dir);
  ProgramResult r = Show({"messages"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out_lines, Lines({"Messages of MessPnt.Ext and Mess.Ext: 3",
                                "Player 2: 1 message",
                                "  message 2 (index record at byte 10): position 10, length 12",
                                "    | Two",
                                "    | lines ?",
                                "Player 7: 2 messages",
                                "  message 1 (index record at byte 2): position 1, length 9",
                                "    | Hello 7",
                                "    |",
                                "  message 3 (index record at byte 18): position 22, length 6",
                                "    | Again"}));
}

TEST_F(ShowDir, MessageErrors) {
  struct Case {
    const char* name;
    void (*damage)(Bytes& index, Bytes& mess, const std::string& dir);
    const char* error;
  } cases[] = {
      {"index of one byte", [](Bytes& index, Bytes&, const std::string&) { index.resize(1); },
       "riftlane-show: MessPnt.Ext: has 1 bytes, too short for the message count"},
      {"count beyond the records", [](Bytes& index, Bytes&, const std::string&) { PutLe16(index, 0, 4); },
       "riftlane-show: MessPnt.Ext: counts 4 messages but holds 3 records"},
      {"record beyond Mess.Ext", [](Bytes&, Bytes& mess, const std::string&) { mess.resize(25); },
       "riftlane-show: MessPnt.Ext: record 3 lies outside Mess.Ext (25 bytes)"},
      {"position 0", [](Bytes& index, Bytes&, const std::string&) { PutLe16(index, 2 + 8 + 2, 0); },
       "riftlane-show: MessPnt.Ext: record 2 lies outside Mess.Ext (27 bytes)"},
      {"no line end", [](Bytes&, Bytes& mess, const std::string&) { mess.back() = 'x'; },
       "riftlane-show: Mess.Ext: message 3 does not end with a line end (byte 26)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteMessages(dir);
    Bytes index = ReadBytes(dir + "MessPnt.Ext"), mess = ReadBytes(dir + "Mess.Ext");
    c.damage(index, mess, dir);
    WriteBytes(dir + "MessPnt.Ext", index);
    WriteBytes(dir + "Mess.Ext", mess);
    ProgramResult r = Show({"messages"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, std::string(c.error) + "\n");
  }
  for (const char* gone : {"MessPnt.Ext", "Mess.Ext"}) {
    WriteMessages(dir);
    std::remove((dir + gone).c_str());
    ProgramResult r = Show({"messages"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "riftlane-show: " + std::string(gone) + ": no such file\n");
  }
}

// All three sections by default; one that fails does not hide the others,
// and nothing in the directory changes.
TEST_F(ShowDir, AllSectionsByDefaultAndNothingWritten) {
  WriteText(dir + "Wormhole.Txt", WormholeLine(1, 2, 3, 4, 5, 6) + "\r\n");
  WriteMessages(dir);
  auto listing = [this] {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = readdir(d)) names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
  };
  std::vector<std::string> before = listing();
  Bytes index = ReadBytes(dir + "MessPnt.Ext"), mess = ReadBytes(dir + "Mess.Ext");
  ProgramResult r = RunProgram(ShowBinaryPath(), {dir.substr(0, dir.size() - 1)});  // no final "/"
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "riftlane-show: Riftlane.Sta: no such file (Riftlane /b writes it, /a removes it)\n");
  EXPECT_EQ(r.out_lines.at(0), "Wormholes of Wormhole.Txt: 1");
  EXPECT_NE(std::find(r.out_lines.begin(), r.out_lines.end(), "Messages of MessPnt.Ext and Mess.Ext: 3"),
            r.out_lines.end());
  EXPECT_EQ(listing(), before);
  EXPECT_EQ(ReadBytes(dir + "MessPnt.Ext"), index);
  EXPECT_EQ(ReadBytes(dir + "Mess.Ext"), mess);
}

TEST(ShowUsage, HelpAndUsageErrors) {
  ProgramResult help = RunProgram(ShowBinaryPath(), {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("Usage: riftlane-show"), std::string::npos);
  EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
  EXPECT_EQ(help.err, "");
  struct Case {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{}, "riftlane-show: no match directory given"},
      {{"/tmp/", "ships"}, "riftlane-show: unknown section 'ships' (wormholes, status or messages)"},
      {{"--verbose", "/tmp/"}, "riftlane-show: unknown option '--verbose'"},
  };
  for (const Case& c : cases) {
    ProgramResult r = RunProgram(ShowBinaryPath(), c.args);
    EXPECT_EQ(r.exit_code, 2) << c.error;
    EXPECT_EQ(r.err, std::string(c.error) + "\nTry 'riftlane-show --help'.\n");
    EXPECT_EQ(r.out, "");
  }
}
