// riftlane-show, run as a program on match directories built by the match
// builder: what each section prints, its errors and exit codes, and that it
// changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "support/match_builder.h"
#include "support/process_runner.h"

namespace {

// Each test gets its own folder. The dir member is filled before the test body runs and deleted by
// the destructor, also after a failed assertion. The path ends in "/", so the tests append file
// names to it directly.
struct ShowDir : ::testing::Test {
  std::string dir = NewMatchDir();
  ~ShowDir() override { RemoveTree(dir); }
  // A folder holding a match: riftlane-show looks at nothing else.
  static std::string NewMatchDir() {
    std::string d = MakeTempDir();
    // Ship.Hst is what makes a folder a match. Without it riftlane-show stops with "holds no
    // match", as ShowUsage.NoMatchThere checks, and no section could be tested.
    WriteBytes(d + "Ship.Hst", NewMatch().ship_hst);
    return d;
  }
  // The folder goes in front of the section names, since it is the first argument. The list is
  // taken by value, so the insert leaves the caller's list alone. An empty list asks for the
  // default sections.
  FinishedProgram Show(std::vector<std::string> sections) {
    sections.insert(sections.begin(), dir);
    return RunProgram(ShowBinaryPath(), sections);
  }
};

std::vector<std::string> Lines(std::initializer_list<const char*> lines) {
  return std::vector<std::string>(lines.begin(), lines.end());
}

// The lines of one section: from its first line to the next empty line.
std::vector<std::string> Section(const FinishedProgram& r, const std::string& first) {
  // If the heading is missing, at is the end of the output and so is the second search's result.
  // The section then comes back empty, and comparisons with expected lines fail instead of reading
  // past the end.
  auto at = std::find(r.out_lines.begin(), r.out_lines.end(), first);
  auto end = std::find(at, r.out_lines.end(), std::string());
  return std::vector<std::string>(at, end);
}

// Three messages: to player 7, 2 and 7 again, one holding a character that
// the encoding folds (code 250, written as byte 20).
void WriteMessages(const std::string& dir) {
  std::vector<std::vector<std::string>> texts = {{"Hello 7", ""}, {"Two", "lines \xFA"}, {"Again"}};
  std::vector<int16_t> players = {7, 2, 7};
  // The index starts with two bytes for the message count, and one record of 8 bytes follows for
  // each message. Record n therefore begins at byte 2 + 8 * (n - 1), which gives 2, 10 and 18.
  Bytes mess, index(2, 0);
  PutLe16(index, 0, 3);
  for (size_t i = 0; i < texts.size(); i++) {
    // A line end follows every line, the last and the empty one too. "Hello 7" and "" take 7 + 1 +
    // 0 + 1 = 9 bytes, the second message 3 + 1 + 7 + 1 = 12, and "Again" 6.
    Bytes encoded = EncodeLines(texts[i]);
    Bytes record(8, 0);
    PutLe16(record, 0, players[i]);
    // Positions count from 1 and must be taken before the text is appended. With lengths 9, 12 and
    // 6 they come to 1, 10 and 22, and Mess.Ext ends up 27 bytes long.
    uint32_t position = static_cast<uint32_t>(mess.size() + 1);
    // The position fills four bytes, lowest byte first, between the 16-bit player at offset 0 and
    // the 16-bit length at offset 6.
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
  // The list holds three forms at once: a comment line, which is skipped without a complaint, a
  // line from the helper, and a hand-written one. In the last, $10 is hexadecimal and must be
  // shown as 16, -7 keeps its sign and 2.5 its fraction.
  WriteText(dir + "wormhole.txt", "; comment line that is long enough\r\n" +
                                      WormholeLine(100, 200, 1500, 1700, 5, 3) + "\r\n" +
                                      "  -7  $10  2000  1000  1  2.5\r\n");
  FinishedProgram r = Show({"wormholes"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Section(r, "Wormholes of Wormhole.Txt: 2"),
            Lines({"Wormholes of Wormhole.Txt: 2",
                   "    #      entry x,y       exit x,y  host value 1  host value 2",
                   "    1     100    200    1500   1700             5             3",
                   "    2      -7     16    2000   1000             1           2.5"}));
}

TEST_F(ShowDir, WormholeErrors) {
  // Each case gives the whole text of the list, the one error line expected for it, and how many
  // wormholes are still shown in spite of the error.
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file
    const char* error;
    size_t shown;  // wormholes still listed
  } cases[] = {
      {"only comments", "; nothing here, only a comment\r\n",
       "riftlane-show: Wormhole.Txt: holds no wormhole line (Riftlane stops with error 20)", 0},
      {"a line that does not convert",
       "  100  200  300  400  5  6\r\n  100  200  300\t400  5  6\r\n",
       "riftlane-show: Wormhole.Txt: line 2 is no wormhole line (Riftlane drops it): "
       "'  100  200  300\\x09400  5  6'",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(dir + "Wormhole.Txt", c.text);
    FinishedProgram r = Show({"wormholes"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, std::string(c.error) + "\n");
    // A list with wormholes has a heading, a line of column names and one line per wormhole, so
    // one wormhole makes 3 lines. An empty list has the heading alone. A wrong count in the
    // heading gives 0 lines and fails too.
    EXPECT_EQ(Section(r, "Wormholes of Wormhole.Txt: " + std::to_string(c.shown)).size(),
              c.shown ? c.shown + 2 : 1);
  }
  // Before /s there is no list yet: that is said, and is no error.
  std::remove((dir + "Wormhole.Txt").c_str());
  FinishedProgram none = Show({"wormholes"});
  EXPECT_EQ(none.exit_code, 0) << none.err;
  EXPECT_EQ(none.out_lines.at(3),
            "Wormholes of Wormhole.Txt: none selected yet (Riftlane /s writes them)");
}

// Every travel state in words, never as a code name or a bare number.
TEST_F(ShowDir, TravelStatesByShipInWords) {
  // Each entry is a ship, its state and a signed wormhole number: above 0 names the entry end,
  // below 0 the exit end, and 0 no wormhole. So {66, -12} reads "exit end of wormhole 12". Ship 51
  // has state 0 but is still listed, as its wormhole is 4. State -9 has no words of its own and
  // reads "unknown travel state".
  WriteBytes(dir + "RIFTLANE.STA", BuildStatus({{1, {84, 3}},
                                                {7, {66, -12}},
                                                {45, {-1, 0}},
                                                {46, {-2, 0}},
                                                {47, {-3, 2}},
                                                {48, {32767, 1}},
                                                {51, {0, 4}},
                                                {499, {200, 0}},
                                                {500, {-9, 0}}}));
  FinishedProgram r = Show({"status"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The status file alone brings about "after /b" here, since this folder holds no wormhole list.
  EXPECT_EQ(r.out_lines.at(0),
            "Turn state: after /b (travel checked; Riftlane /a comes after the host's movement)");
  EXPECT_EQ(
      Section(r, "Travel states of Riftlane.Sta: 9 ships"),
      Lines(
          {"Travel states of Riftlane.Sta: 9 ships",
           "  ship  wormhole end               travel state",
           "     1  entry end of wormhole 3    granted: conventional wormhole travel",
           "     7  exit end of wormhole 12    granted: travels, then moved onto its owner's "
           "nearest starbase",
           "    45  none                       refused: waypoint not at a wormhole end",
           "    46  none                       refused: no starbase of its owner within 81 of the "
           "far end",
           "    47  entry end of wormhole 2    stuck: did not come out at the far end",
           "    48  entry end of wormhole 1    moved onto its owner's nearest starbase",
           "    51  entry end of wormhole 4    no wormhole request",
           "   499  none                       another travel request",
           "   500  none                       unknown travel state"}));
}

TEST_F(ShowDir, StatusFileMissingOrMalformed) {
  // This run has to come before the loop, which creates the status file. A missing file is a
  // normal state of the turn, with exit code 0 and nothing on the error output.
  FinishedProgram missing = Show({"status"});
  EXPECT_EQ(missing.exit_code, 0) << missing.err;
  EXPECT_EQ(missing.err, "");
  EXPECT_EQ(missing.out_lines.at(3),
            "Travel states of Riftlane.Sta: none (Riftlane /b writes them, /a removes them)");
  struct Case {
    size_t size;
    const char* error;
  } cases[] = {{0, "has 0 bytes, not 2000"},
               {1999, "has 1999 bytes, not 2000"},
               {2001, "has more than 2000 bytes"}};
  for (const Case& c : cases) {
    // The sizes lie just below and just above the 2000 bytes required, with the empty file as a
    // third case. The bytes are all zero, so the size alone is what each case tests.
    WriteBytes(dir + "Riftlane.Sta", Bytes(c.size, 0));
    FinishedProgram r = Show({"status"});
    EXPECT_EQ(r.exit_code, 1) << c.size;
    EXPECT_EQ(r.err, "riftlane-show: Riftlane.Sta: " + std::string(c.error) + "\n");
  }
}

TEST_F(ShowDir, MessagesDecodedByPlayerWithTheirRecords) {
  WriteMessages(dir);
  FinishedProgram r = Show({"messages"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Comparing everything from index 3 to the end also shows that no other section follows. Players
  // come in ascending order, not in file order, while messages keep their file number, so player 7
  // has messages 1 and 3. The empty last line of message 1 is not printed, and the folded
  // character appears as "?".
  EXPECT_EQ(std::vector<std::string>(r.out_lines.begin() + 3, r.out_lines.end()),
            Lines({"Messages of MessPnt.Ext and Mess.Ext: 3", "Player 2: 1 message",
                   "  message 2 (index record at byte 10): position 10, length 12", "    | Two",
                   "    | lines ?", "Player 7: 2 messages",
                   "  message 1 (index record at byte 2): position 1, length 9", "    | Hello 7",
                   "  message 3 (index record at byte 18): position 22, length 6", "    | Again"}));
}

TEST_F(ShowDir, MessageErrors) {
  struct Case {
    const char* name;
    // Each function spoils one of the two files after a good pair has been read back. The lambdas
    // capture nothing, which lets them convert to a plain function pointer.
    void (*damage)(Bytes& index, Bytes& mess);
    const char* error;
  } cases[] = {
      {"index of one byte", [](Bytes& index, Bytes&) { index.resize(1); },
       "riftlane-show: MessPnt.Ext: has 1 bytes, too short for the message count"},
      {"count beyond the records", [](Bytes& index, Bytes&) { PutLe16(index, 0, 4); },
       "riftlane-show: MessPnt.Ext: counts 4 messages but holds 3 records"},
      {"record beyond Mess.Ext", [](Bytes&, Bytes& mess) { mess.resize(25); },
       "riftlane-show: MessPnt.Ext: record 3 lies outside Mess.Ext (25 bytes); not read"},
      {"position 0", [](Bytes& index, Bytes&) { PutLe16(index, 2 + 8 + 2, 0); },
       "riftlane-show: MessPnt.Ext: record 2 lies outside Mess.Ext (27 bytes); not read"},
      {"no line end", [](Bytes&, Bytes& mess) { mess.back() = 'x'; },
       "riftlane-show: Mess.Ext: message 3 does not end with a line end (byte 26)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The good pair is written anew for each case, so the damage of one case does not carry over
    // to the next. Cut to 25 bytes, Mess.Ext no longer holds record 3, which runs from 22 to 27.
    // The position of record 2 lies at index byte 2 + 8 + 2 = 12, and 0 is outside because
    // positions start at 1.
    WriteMessages(dir);
    Bytes index = ReadBytes(dir + "MessPnt.Ext"), mess = ReadBytes(dir + "Mess.Ext");
    c.damage(index, mess);
    WriteBytes(dir + "MessPnt.Ext", index);
    WriteBytes(dir + "Mess.Ext", mess);
    FinishedProgram r = Show({"messages"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, std::string(c.error) + "\n");
  }
  // One of the pair alone is a fault; neither is a host with no messages yet.
  for (const char* gone : {"MessPnt.Ext", "Mess.Ext"}) {
    // Both files are restored first, so that exactly one is missing in each round. The last round
    // leaves only MessPnt.Ext, and the removal after the loop then leaves neither.
    WriteMessages(dir);
    std::remove((dir + gone).c_str());
    FinishedProgram r = Show({"messages"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "riftlane-show: " + std::string(gone) + ": no such file\n");
  }
  std::remove((dir + "MessPnt.Ext").c_str());
  FinishedProgram none = Show({"messages"});
  EXPECT_EQ(none.exit_code, 0) << none.err;
  EXPECT_EQ(none.out_lines.at(3), "Messages of MessPnt.Ext and Mess.Ext: none");
}

// The request comes from this turn's turn file where there is one (the check
// overwrites the code in Ship.Hst); another player's order for a ship counts
// not. Ships without business are left out.
TEST_F(ShowDir, ShipsWithTheirRequestsAndOutcomes) {
  // Ships 3 and 5 take their request from Ship.Hst, ships 4 and 6 from their owner's turn file.
  // Ships 7 and 8 must not be listed, which makes the count 4.
  MatchFiles m = NewMatch();
  SetShip(m, 3, {.owner = 2, .fc = "WRT", .x = 100, .y = 200});
  SetShip(m, 4, {.owner = 2, .fc = "abc", .x = 110, .y = 210});
  SetShip(m, 5, {.owner = 5, .fc = "WRS", .x = 120, .y = -220, .hull = 3});
  SetShip(m, 6, {.owner = 6, .fc = "WTN", .x = 130, .y = 230});
  // ordered by player 2: not its ship
  SetShip(m, 7, {.owner = 6, .fc = "xyz", .x = 140, .y = 240});
  SetShip(m, 8, {.owner = 9, .fc = "zzz", .x = 150, .y = 250});  // nothing asked
  // Player 2 has a turn file but no order for ship 3 in it, so that ship keeps the WRT of
  // Ship.Hst. Ship 4 shows WTB as its request and abc as its code.
  m.turn_files[2] = BuildTurnFile({FcCommand(4, "WTB"), FcCommand(7, "WRT")});
  // The order replaces WTN as the request of ship 6. WTN then stands in the code column only, and
  // the explanations below the table cover just the requests shown.
  m.turn_files[6] = BuildTurnFile({FcCommand(6, "WRT")});
  WriteMatch(dir, m);
  // Only ships 3 and 6 have a recorded state. Ship 4 has a request without one and reads "no
  // outcome recorded this turn".
  WriteBytes(dir + "Riftlane.Sta", BuildStatus({{3, {84, 1}}, {6, {-2, 0}}}));
  FinishedProgram r = Show({"ships"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(
      Section(r, "Ships with wormhole business: 4"),
      Lines({"Ships with wormhole business: 4",
             "  ship  owner      x      y  request  code  outcome",
             "     3      2    100    200  WRT      WRT   granted: conventional wormhole travel",
             "     4      2    110    210  WTB      abc   no outcome recorded this turn",
             "     5      5    120   -220  WRS      WRS   asks for a Bohemian wormhole scan",
             "     6      6    130    230  WRT      WTN   refused: no starbase of its owner "
             "within 81 of the far end",
             "  WRT: travel through the wormhole at the waypoint; the ship stays where it "
             "comes out",
             "  WTB: travel through the wormhole at the waypoint, then be moved onto the "
             "owner's nearest starbase",
             "  WRS: scan the wormholes within 200 of the waypoint (a Bohemian scan for "
             "hull type 3)"}));
}

// Every text section by default; one that fails does not hide the others,
// and nothing in the directory changes.
TEST_F(ShowDir, AllTextSectionsByDefaultAndNothingWritten) {
  WriteText(dir + "Wormhole.Txt", WormholeLine(1, 2, 3, 4, 5, 6) + "\r\n");
  // Ten bytes instead of 2000 make the status section fail, while the other three have good input
  // or nothing to list.
  WriteBytes(dir + "Riftlane.Sta", Bytes(10, 0));
  WriteMessages(dir);
  // The folder is recorded after the setup and before the run. The entries would show a file added
  // or removed, and the bytes of the message pair a rewrite under the same name.
  std::vector<std::string> before = DirEntries(dir);
  Bytes index = ReadBytes(dir + "MessPnt.Ext"), mess = ReadBytes(dir + "Mess.Ext");
  FinishedProgram r =
      RunProgram(ShowBinaryPath(), {dir.substr(0, dir.size() - 1)});  // no final "/"
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "riftlane-show: Riftlane.Sta: has 10 bytes, not 2000\n");
  for (const char* first :
       {"Wormholes of Wormhole.Txt: 1", "Messages of MessPnt.Ext and Mess.Ext: 3",
        "Ships with wormhole business: 0"})
    EXPECT_NE(std::find(r.out_lines.begin(), r.out_lines.end(), first), r.out_lines.end()) << first;
  EXPECT_EQ(DirEntries(dir), before);
  EXPECT_EQ(ReadBytes(dir + "MessPnt.Ext"), index);
  EXPECT_EQ(ReadBytes(dir + "Mess.Ext"), mess);
}

// Names of the match directory in any letter case, as Riftlane finds them.
TEST_F(ShowDir, FileNamesInAnyLetterCase) {
  // A second folder is needed, because the fixture's own already holds the name spelled
  // "Ship.Hst". It is not covered by the destructor, so the test removes it itself.
  std::string other = MakeTempDir();
  WriteBytes(other + "SHIP.HST", NewMatch().ship_hst);
  WriteText(other + "wormhole.TXT", WormholeLine(1, 2, 3, 4, 5, 6) + "\r\n");
  FinishedProgram r = RunProgram(ShowBinaryPath(), {other, "wormholes"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out_lines.at(3), "Wormholes of Wormhole.Txt: 1");
  RemoveTree(other);
}

TEST(ShowUsage, NoMatchThere) {
  // One temporary folder serves two cases: it exists but holds no match, and "gone/" below it does
  // not exist. The /etc cases rely on the machine having that folder and the file passwd in it.
  std::string empty = MakeTempDir();
  struct Case {
    std::string dir;
    std::string error;
  } cases[] = {
      {empty, empty + ": holds no match (no Ship.Hst)"},
      {"/etc/", "/etc/: holds no match (no Ship.Hst)"},
      {"/etc/passwd", "/etc/passwd: is not a folder"},
      {empty + "gone/", empty + "gone/: no such folder"},
  };
  for (const Case& c : cases) {
    for (bool json : {false, true}) {
      FinishedProgram r =
          RunProgram(ShowBinaryPath(), json ? std::vector<std::string>{"--json", c.dir}
                                            : std::vector<std::string>{c.dir});
      // A folder that cannot be shown gives exit code 1. Code 2 is kept for wrong arguments, as in
      // HelpAndUsageErrors.
      EXPECT_EQ(r.exit_code, 1) << c.dir;
      EXPECT_EQ(r.err, "riftlane-show: " + c.error + "\n");
      // With --json the problem is also the document (show_state_e2e_test).
      if (json) EXPECT_EQ(r.out.rfind("{\n  \"state\": null,\n  \"problems\": [", 0), 0u) << r.out;
      else EXPECT_EQ(r.out, "");
    }
  }
  // The checks above are all EXPECT, which do not leave the function, so a failed one does not
  // prevent this cleanup.
  RemoveTree(empty);
}

TEST(ShowUsage, HelpAndUsageErrors) {
  FinishedProgram help = RunProgram(ShowBinaryPath(), {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("Usage: riftlane-show"), std::string::npos);
  EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
  EXPECT_EQ(help.err, "");
  struct Case {
    // This is the complete argument list, with no folder put in front. The errors expected for
    // /tmp/ concern the arguments alone, so they must come up whether or not it holds a match.
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{}, "riftlane-show: no match directory given"},
      {{"/tmp/", "planets"},
       "riftlane-show: unknown section 'planets' (wormholes, status, messages, ships, check, map "
       "or race N)"},
      {{"--verbose", "/tmp/"}, "riftlane-show: unknown option '--verbose'"},
      {{"--json", "/tmp/", "map"},
       "riftlane-show: map is an SVG picture of its own; ask for it alone, without --json"},
      {{"/tmp/", "map", "ships"},
       "riftlane-show: map is an SVG picture of its own; ask for it alone, without --json"},
  };
  for (const Case& c : cases) {
    FinishedProgram r = RunProgram(ShowBinaryPath(), c.args);
    EXPECT_EQ(r.exit_code, 2) << c.error;
    // A usage error is exactly two lines, the problem and the hint at --help, and leaves the
    // standard output empty.
    EXPECT_EQ(r.err, std::string(c.error) + "\nTry 'riftlane-show --help'.\n");
    EXPECT_EQ(r.out, "");
  }
}
