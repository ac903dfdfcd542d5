// File names in the match directory are matched without regard to ASCII case:
// an entry of the name in any case is used (the first in byte order when
// there are several); a new file gets the name as the program spells it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>

#include "data/needs.h"
#include "data/tables.h"
#include "data/write_back.h"
#include "support/in_process_match.h"

static std::string Spelled(const std::string& name, int how) {
  std::string s = name;
  for (char& c : s)
    c = static_cast<char>(how == 0 ? std::toupper(static_cast<unsigned char>(c))
                                   : std::tolower(static_cast<unsigned char>(c)));
  return s;
}

static MatchFiles TurnMatch() {
  MatchFiles m = NewMatch();
  m.wormhole_ori = std::vector<std::string>{WormholeLine(100, 100, 900, 900, 5, 3)};
  SetShip(m, 7, {.owner = 3, .fc = "abc", .x = 100, .y = 90, .dy = 10});
  m.turn_files[3] = BuildTurnFile({FcCommand(7, "WTB")});
  SetPlanet(m, 12, 905, 900, 3);
  return m;
}

// Writes the match and renames every file to the upper- or lower-case form.
static void WriteRespelled(const std::string& dir, const MatchFiles& m, int how) {
  WriteMatch(dir, m);
  for (const std::string& name : NameSet(dir))
    std::filesystem::rename(dir + name, dir + Spelled(name, how));
}

// A whole turn on files spelled in one case: the game's files are found, the
// program's new files are made as it spells them, and the existing ones are
// written under their own names.
TEST(CaseBlindNames, WholeTurnOnRespelledFiles) {
  for (int how : {0, 1}) {
    InProcessMatch t;
    MatchFiles m = TurnMatch();
    WriteRespelled(t.dir, m, how);
    std::string ship_hst = Spelled("Ship.Hst", how);

    RunResult s = RunInProcess({"/s", t.dir});
    ASSERT_EQ(s.exit_code, 0) << how;
    EXPECT_EQ(ScreenCount("Warning: Player3.TRN not found."), 0);
    EXPECT_EQ(ReadLines(t.Path("Wormhole.Txt")),
              std::vector<std::string>{WormholeLine(100, 100, 900, 900, 5, 3)});

    RunResult b = RunInProcess({"/b", t.dir});
    ASSERT_EQ(b.exit_code, 0) << how;
    std::set<std::string> names = NameSet(t.dir);
    EXPECT_EQ(names.count("Riftlane.Sta"), 1u);
    EXPECT_EQ(names.count("Riftlane.Log"), 1u);
    EXPECT_EQ(names.count("Ship.Hst"), 0u);
    // Ship 7 had "abc" in Ship.Hst; the turn file's WTB reached only the
    // selection, so the check finds no travel request and leaves it alone.
    EXPECT_EQ(GetShip(ReadBytes(t.Path(ship_hst)), 7).fc, "abc");

    // Ask for travel directly in the respelled Ship.Hst and check again.
    Bytes hst = ReadBytes(t.Path(ship_hst));
    for (int i = 0; i < 3; i++) hst[2 + 107 * 6 + 4 + i] = static_cast<uint8_t>("WTB"[i]);
    WriteBytes(t.Path(ship_hst), hst);
    std::filesystem::rename(t.Path("Riftlane.Sta"), t.Path(Spelled("Riftlane.Sta", how)));
    std::filesystem::rename(t.Path("Riftlane.Log"), t.Path(Spelled("Riftlane.Log", how)));
    std::filesystem::rename(t.Path("Wormhole.Txt"), t.Path(Spelled("Wormhole.Txt", how)));
    std::set<std::string> before = NameSet(t.dir);
    RunResult b2 = RunInProcess({"/b", t.dir});
    ASSERT_EQ(b2.exit_code, 0);
    EXPECT_EQ(NameSet(t.dir), before) << "no file of a second spelling";
    EXPECT_EQ(GetShip(ReadBytes(t.Path(ship_hst)), 7).fc, "WRT");
    EXPECT_EQ(StatusPair(ReadBytes(t.Path(Spelled("Riftlane.Sta", how))), 7),
              (std::pair<int16_t, int16_t>{66, 1}));
    std::string log = ReadText(t.Path(Spelled("Riftlane.Log", how)));
    EXPECT_NE(log.find("Ship 7 of player 3 will travel WH using FC WTB."), std::string::npos);
  }
}

// Of several spellings the first in byte order is used: "SHIP.HST" before
// "Ship.Hst" before "ship.hst"; the others stay untouched.
TEST(CaseBlindNames, FirstSpellingInByteOrderIsUsed) {
  InProcessMatch t;
  WriteMatch(t.dir, NewMatch());
  const std::vector<std::string> spellings = {"ship.hst", "Ship.Hst", "SHIP.HST", "sHIP.hST"};
  std::vector<std::string> sorted = spellings;
  std::sort(sorted.begin(), sorted.end());
  ASSERT_EQ(sorted.front(), "SHIP.HST");
  std::filesystem::remove(t.Path("Ship.Hst"));
  std::map<std::string, Bytes> written;
  int16_t owner = 1;
  for (const std::string& name : spellings) {
    MatchFiles m = NewMatch();
    SetShip(m, 1, {.owner = owner++, .fc = "abc", .x = 0, .y = 0});
    written[name] = m.ship_hst;
    WriteBytes(t.Path(name), m.ship_hst);
  }
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SHIPS); }), -1);
  EXPECT_EQ(ShipOwner(t.run.ships[1]), 3);  // the owner written to SHIP.HST
  static const uint8_t kCode[3] = {'N', 'E', 'W'};
  SetShipFriendlyCode(t.run.ships[1], kCode);
  StageShipRecords(t.run);
  ASSERT_EQ(StepExitCode(t.run, [&] { Shutdown(t.run); }), -1);
  for (const std::string& name : spellings) {
    Bytes now = ReadBytes(t.Path(name));
    if (name == "SHIP.HST") {
      EXPECT_EQ(GetShip(now, 1).fc, "NEW");
    } else {
      EXPECT_EQ(now, written[name]) << name;
    }
  }
}

// Erasing works on the name found: the drag's report erases the status file
// in whatever case it is spelled.
TEST(CaseBlindNames, StatusFileErasedUnderItsOwnSpelling) {
  InProcessMatch t;
  MatchFiles m = TurnMatch();
  m.wormhole_txt = m.wormhole_ori;
  m.status = BuildStatus({});
  WriteMatch(t.dir, m);
  std::filesystem::rename(t.Path("Riftlane.Sta"), t.Path("RIFTLANE.STA"));
  RunResult a = RunInProcess({"/a", t.dir});
  ASSERT_EQ(a.exit_code, 0);
  std::set<std::string> names = NameSet(t.dir);
  EXPECT_EQ(names.count("RIFTLANE.STA"), 0u);
  EXPECT_EQ(names.count("Riftlane.Sta"), 0u);
}
