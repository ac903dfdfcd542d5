// Turn-file commands: applied in pointer-table order, only to the ships the
// file's player owns, and only from bytes that lie wholly within the file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <tuple>

#include "data/little_endian.h"
#include "data/needs.h"
#include "data/tables.h"
#include "data/turn_files.h"
#include "support/in_process_match.h"
#include "support/system_faults.h"

// A turn file laid out by hand: commands at chosen positions, pointers in a
// chosen order.
struct RawTurn {
  Bytes bytes;
  explicit RawTurn(size_t size) : bytes(size, 0) {}
  void Count(int16_t n) { PutLe16(bytes, 2, n); }
  // Pointer entry j (1-based) to the 1-based position, high bytes as given.
  void Pointer(int j, uint16_t position, uint16_t high = 0) {
    size_t at = 29 + 4 * static_cast<size_t>(j - 1);
    PutLe16(bytes, at, static_cast<int16_t>(position));
    PutLe16(bytes, at + 2, static_cast<int16_t>(high));
  }
  // A command at the 1-based position; bytes beyond the file are left out.
  void Command(uint16_t position, int16_t code, int16_t ship, const Bytes& data) {
    Bytes cmd(4, 0);
    PutLe16(cmd, 0, code);
    PutLe16(cmd, 2, ship);
    cmd.insert(cmd.end(), data.begin(), data.end());
    for (size_t i = 0; i < cmd.size() && position - 1u + i < bytes.size(); i++)
      bytes[position - 1u + i] = cmd[i];
  }
  void Fc(uint16_t position, int16_t ship, const std::string& fc) {
    Command(position, 1, ship, Bytes(fc.begin(), fc.end()));
  }
  void Waypoint(uint16_t position, int16_t ship, int16_t dx, int16_t dy) {
    Bytes d(4, 0);
    PutLe16(d, 0, dx);
    PutLe16(d, 2, dy);
    Command(position, 3, ship, d);
  }
};

class TurnCommands : public testing::Test {
 protected:
  std::unique_ptr<RunState> state = std::make_unique<RunState>();
  RunState& run = *state;
  void SetUp() override {
    InstallTestConsole();
    for (int k = 1; k <= kShips; k++) {
      for (int i = 0; i < kShipRecordSize; i++)
        run.ships[k].record[i] = static_cast<uint8_t>((k * 7 + i * 13) % 256);
      PutI16(run.ships[k].record + kShipOffOwner, static_cast<int16_t>(1 + k % 11));
    }
  }
  void TearDown() override { RemoveTestConsole(); }
  // The commands of a file for player p, from an exactly sized buffer.
  void Apply(const Bytes& file, int player) {
    std::vector<uint8_t> exact(file.begin(), file.end());
    ApplyTurnCommands(run, exact.data(), static_cast<uint32_t>(exact.size()), player);
  }
  std::string Fc(int k) {
    return std::string(reinterpret_cast<const char*>(ShipFriendlyCode(run.ships[k])), 3);
  }
  static int OwnerOf(int k) { return 1 + k % 11; }
};

// The pointer table decides the order, not the positions in the file: the
// command met last in the table stays.
TEST_F(TurnCommands, LaterPointerOverwritesEarlier) {
  RawTurn t(100);
  t.Count(3);
  t.Fc(60, 22, "AAA");  // ship 22 is owned by player 1
  t.Fc(50, 22, "BBB");
  t.Fc(70, 22, "CCC");
  t.Pointer(1, 70);
  t.Pointer(2, 60);
  t.Pointer(3, 50);
  Apply(t.bytes, OwnerOf(22));
  EXPECT_EQ(Fc(22), "BBB");
}

// The last command of each kind stays for every ship of the player, also
// when the commands after it are of the other kind or for other ships: here
// every ship of player 1 gets a second code but all except ship 22 a second
// waypoint, so ship 22's waypoint is the one at the head of the table.
TEST_F(TurnCommands, EachShipKeepsItsLastCodeAndItsLastWaypoint) {
  std::vector<int> own;
  for (int k = 1; k <= kShips; k++)
    if (OwnerOf(k) == 1) own.push_back(k);
  std::vector<TurnCommand> commands;
  for (int k : own) {
    commands.push_back(FcCommand(static_cast<int16_t>(k), "AAA"));
    commands.push_back(WaypointCommand(static_cast<int16_t>(k), 1, -1));
  }
  for (int k : own) commands.push_back(FcCommand(static_cast<int16_t>(k), "BBB"));
  for (int k : own)
    if (k != 22) commands.push_back(WaypointCommand(static_cast<int16_t>(k), 2, -2));
  commands.push_back(FcCommand(23, "CCC"));  // another player's ship
  Apply(BuildTurnFile(commands), 1);
  for (int k : own) {
    EXPECT_EQ(Fc(k), "BBB") << k;
    EXPECT_EQ(ShipWaypointDx(run.ships[k]), k == 22 ? 1 : 2) << k;
    EXPECT_EQ(ShipWaypointDy(run.ships[k]), k == 22 ? -1 : -2) << k;
  }
  EXPECT_NE(Fc(23), "CCC");
}

// A friendly-code command copies exactly three bytes and a waypoint command
// sets exactly the two waypoint words; nothing else of the table changes.
TEST_F(TurnCommands, CommandsChangeOnlyTheirFields) {
  static ShipSlot before[kShips + 1];
  std::memcpy(before, run.ships, sizeof before);
  Apply(BuildTurnFile({FcCommand(5, "xyz"), WaypointCommand(16, -300, 32767)}), OwnerOf(5));
  ASSERT_EQ(OwnerOf(5), OwnerOf(16));
  ShipSlot expected5 = before[5];
  std::memcpy(expected5.record + kShipOffFriendlyCode, "xyz", 3);
  ShipSlot expected16 = before[16];
  PutI16(expected16.record + kShipOffWaypointDx, -300);
  PutI16(expected16.record + kShipOffWaypointDy, 32767);
  EXPECT_EQ(std::memcmp(&run.ships[5], &expected5, sizeof(ShipSlot)), 0);
  EXPECT_EQ(std::memcmp(&run.ships[16], &expected16, sizeof(ShipSlot)), 0);
  for (int k = 1; k <= kShips; k++) {
    if (k == 5 || k == 16) continue;
    ASSERT_EQ(std::memcmp(&run.ships[k], &before[k], sizeof(ShipSlot)), 0) << k;
  }
}

TEST_F(TurnCommands, OtherCommandCodesAreSkipped) {
  static ShipSlot before[kShips + 1];
  std::memcpy(before, run.ships, sizeof before);
  for (int16_t code : {0, 2, 4, -1, 257}) {
    Apply(BuildTurnFile({{code, 12, Bytes{'Q', 'Q', 'Q', 'Q'}}}), OwnerOf(12));
  }
  EXPECT_EQ(std::memcmp(run.ships, before, sizeof before), 0);
}

TEST_F(TurnCommands, ZeroAndNegativeCountsApplyNothing) {
  for (int16_t count : {0, -1, -32768}) {
    RawTurn t(60);
    t.Count(count);
    t.Pointer(1, 40);
    t.Fc(40, 12, "NEG");
    Apply(t.bytes, OwnerOf(12));
    EXPECT_NE(Fc(12), "NEG") << count;
  }
  RawTurn t(60);
  t.Count(1);
  t.Pointer(1, 40);
  t.Fc(40, 12, "POS");
  Apply(t.bytes, OwnerOf(12));
  EXPECT_EQ(Fc(12), "POS");
}

// Only the low two bytes of a pointer entry give the position.
TEST_F(TurnCommands, HighPointerBytesAreIgnored) {
  RawTurn t(80);
  t.Count(2);
  t.Pointer(1, 50, 0xFFFF);
  t.Pointer(2, 60, 0x0001);
  t.Fc(50, 12, "HI1");
  t.Waypoint(60, 23, 11, -12);
  Apply(t.bytes, OwnerOf(12));
  ASSERT_EQ(OwnerOf(12), OwnerOf(23));
  EXPECT_EQ(Fc(12), "HI1");
  EXPECT_EQ(ShipWaypointDx(run.ships[23]), 11);
  EXPECT_EQ(ShipWaypointDy(run.ships[23]), -12);
}

// A player's file reaches only that player's ships.
TEST_F(TurnCommands, OtherPlayersShipsAreNotChanged) {
  ASSERT_NE(OwnerOf(12), 5);
  Apply(BuildTurnFile({FcCommand(12, "ZZZ"), WaypointCommand(12, 1, 1)}), 5);
  EXPECT_NE(Fc(12), "ZZZ");
  EXPECT_NE(ShipWaypointDx(run.ships[12]), 1);
}

// The edges of a command: a command reaching exactly to the last byte read
// applies, one byte less and it is skipped.
TEST_F(TurnCommands, CommandMustLieWhollyWithinTheBytes) {
  static const uint8_t kBlank[3] = {'-', '-', '-'};
  for (int cut : {0, 1}) {
    SetShipFriendlyCode(run.ships[12], kBlank);
    SetShipWaypoint(run.ships[23], 0, 0);
    RawTurn fc(40 + 7 - cut);
    fc.Count(1);
    fc.Pointer(1, 41);
    fc.Fc(41, 12, "END");
    Apply(fc.bytes, OwnerOf(12));
    EXPECT_EQ(Fc(12), cut == 0 ? "END" : "---") << cut;

    RawTurn wp(40 + 8 - cut);
    wp.Count(1);
    wp.Pointer(1, 41);
    wp.Waypoint(41, 23, 77, 88);
    Apply(wp.bytes, OwnerOf(23));
    EXPECT_EQ(ShipWaypointDx(run.ships[23]), cut == 0 ? 77 : 0) << cut;
    EXPECT_EQ(ShipWaypointDy(run.ships[23]), cut == 0 ? 88 : 0) << cut;
  }
}

TEST_F(TurnCommands, PointerEntryMustLieWhollyWithinTheBytes) {
  // The command lies before the table; the file ends inside the pointer entry.
  static const uint8_t kBlank[3] = {'-', '-', '-'};
  for (int cut : {0, 1, 2, 3}) {
    SetShipFriendlyCode(run.ships[12], kBlank);
    RawTurn t(33);
    t.Count(1);
    t.Fc(5, 12, "PTR");
    t.Pointer(1, 5);
    t.bytes.resize(33 - cut);
    Apply(t.bytes, OwnerOf(12));
    EXPECT_EQ(Fc(12), cut == 0 ? "PTR" : "---") << cut;
  }
}

// Files that no honest client writes change nothing and read nothing outside
// their bytes (a sanitised build shows any stray access).
TEST_F(TurnCommands, HostileFilesChangeNothing) {
  struct Case {
    const char* what;
    Bytes bytes;
    int player;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", Bytes{}, 1});
  cases.push_back({"three bytes", Bytes{0, 0, 5}, 1});
  {
    RawTurn t(40);
    t.Count(32767);  // far more than the table that fits
    t.Pointer(1, 0);
    t.Pointer(2, 0xFFFF);
    cases.push_back({"count beyond the pointer table", t.bytes, 1});
  }
  {
    RawTurn t(60);
    t.Count(3);
    t.Pointer(1, 61);
    t.Pointer(2, 60000);
    t.Pointer(3, 0xFFFF);
    cases.push_back({"pointers past the end", t.bytes, 1});
  }
  {
    RawTurn t(60);
    t.Count(2);
    t.Pointer(1, 55);
    t.Fc(55, 12, "CUT");
    t.Pointer(2, 54);
    t.Waypoint(54, 12, 5, 5);
    cases.push_back({"commands cut by the end", t.bytes, OwnerOf(12)});
  }
  {
    RawTurn t(60);
    t.Count(1);
    t.Pointer(1, 0);
    // Position 0 would start one byte before the buffer.
    cases.push_back({"pointer 0", t.bytes, 1});
  }
  {
    RawTurn t(80);
    t.Count(4);
    t.Pointer(1, 41);
    t.Fc(41, 0, "SH0");
    t.Pointer(2, 50);
    t.Fc(50, 501, "SH5");
    t.Pointer(3, 60);
    t.Waypoint(60, -1, 3, 3);
    t.Pointer(4, 70);
    t.Waypoint(70, -32768, 3, 3);
    cases.push_back({"ships 0, 501, -1, -32768", t.bytes, 1});
  }
  {
    RawTurn t(60);
    t.Count(1);
    t.Pointer(1, 41);
    t.Fc(41, 12, "OTH");
    cases.push_back({"another player's ship", t.bytes, OwnerOf(12) + 1});
  }
  static ShipSlot before[kShips + 1];
  for (const Case& c : cases) {
    std::memcpy(before, run.ships, sizeof before);
    Apply(c.bytes, c.player);
    EXPECT_EQ(std::memcmp(run.ships, before, sizeof before), 0) << c.what;
  }
}

class TurnFiles : public testing::Test {
 protected:
  InProcessMatch t;
  MatchFiles m = NewMatch();
};

TEST_F(TurnFiles, NoTurnFileGivesElevenWarnings) {
  SetShip(m, 3, {.owner = 1, .fc = "abc", .x = 0, .y = 0, .dx = 4, .dy = 4});
  WriteMatch(t.dir, m);
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_TURN_FILES); }), -1);
  EXPECT_TRUE(t.run.ships_loaded);
  EXPECT_TRUE(t.run.turns_loaded);
  std::vector<std::string> expected;
  for (int p = 1; p <= 11; p++)
    expected.push_back("Warning: Player" + std::to_string(p) + ".TRN not found.");
  EXPECT_EQ(test_console.screen, expected);
  EXPECT_EQ(t.run.turn_file_name, "Player11.TRN");
  EXPECT_EQ(std::memcmp(t.run.ships[3].record, &m.ship_hst[2 + 107 * 2], 107), 0);
}

// Names of 12 characters are held whole, in the warning and in the error
// messages that name the file.
TEST_F(TurnFiles, PlayersTenAndElevenAreNamedInFull) {
  SetShip(m, 10, {.owner = 10, .fc = "aaa", .x = 0, .y = 0});
  SetShip(m, 11, {.owner = 11, .fc = "bbb", .x = 0, .y = 0});
  m.turn_files[10] = BuildTurnFile({FcCommand(10, "TEN")});
  WriteMatch(t.dir, m);
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_TURN_FILES); }), -1);
  EXPECT_EQ(ScreenCount("Warning: Player10.TRN not found."), 0);
  EXPECT_EQ(ScreenCount("Warning: Player11.TRN not found."), 1);
  EXPECT_EQ(ShipFriendlyCode(t.run.ships[10])[0], 'T');

  RunState& second = t.NextRun();
  InstallTestConsole();
  t.faults.record = true;
  ASSERT_EQ(StepExitCode(second, [&] { Needs(second, NEED_TURN_FILES); }), -1);
  uint32_t read = OpNumber(t.faults.ops, FOP_READ, "Player10.TRN");
  uint32_t close = OpNumber(t.faults.ops, FOP_CLOSE, "Player10.TRN");
  ASSERT_NE(read, 0u);
  ASSERT_NE(close, 0u);
  for (auto [op, code, line] : {std::tuple{read, 56, "Error reading file 'Player10.TRN'."},
                                std::tuple{close, 58, "Error closing file 'Player10.TRN'."}}) {
    RunState& next = t.NextRun();
    InstallTestConsole();
    t.faults.fail_at = op;
    EXPECT_EQ(StepExitCode(next, [&] { Needs(next, NEED_TURN_FILES); }), code);
    EXPECT_EQ(ScreenCount(line), 1) << line;
    EXPECT_EQ(next.turn_file_name, "Player10.TRN");
    EXPECT_FALSE(next.turns_loaded);
  }
}

// Commands go in player order; a file reaches only its player's ships, so
// player 5's command for player 3's ship does not change it, while player 3's
// own commands do, whatever order the files are read in.
TEST_F(TurnFiles, OnlyTheOwnersFileCounts) {
  SetShip(m, 40, {.owner = 3, .fc = "old", .x = 0, .y = 0, .dx = 1, .dy = 1});
  SetShip(m, 41, {.owner = 5, .fc = "old", .x = 0, .y = 0, .dx = 1, .dy = 1});
  m.turn_files[3] = BuildTurnFile({WaypointCommand(40, 30, 30), WaypointCommand(41, 30, 30)});
  m.turn_files[5] = BuildTurnFile(
      {WaypointCommand(40, 50, 50), FcCommand(40, "P5!"), WaypointCommand(41, 50, 50)});
  WriteMatch(t.dir, m);
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_TURN_FILES); }), -1);
  EXPECT_EQ(ShipWaypointDx(t.run.ships[40]), 30);
  EXPECT_EQ(ShipFriendlyCode(t.run.ships[40])[0], 'o');
  EXPECT_EQ(ShipWaypointDx(t.run.ships[41]), 50);
}

// Only the first 65000 bytes of a turn file are read: a command ending at
// byte 65000 applies, one that ends or starts beyond it does not.
TEST_F(TurnFiles, LongFileIsReadToByte65000) {
  SetShip(m, 12, {.owner = 2, .fc = "old", .x = 0, .y = 0});
  SetShip(m, 13, {.owner = 6, .fc = "old", .x = 0, .y = 0});
  SetShip(m, 14, {.owner = 2, .fc = "old", .x = 0, .y = 0});
  RawTurn two(65100);
  two.Count(2);
  two.Pointer(1, 64994);  // bytes 64994 to 65000
  two.Fc(64994, 12, "IN!");
  two.Pointer(2, 65010);
  two.Fc(65010, 14, "OUT");
  m.turn_files[2] = two.bytes;
  RawTurn six(65100);
  six.Count(1);
  six.Pointer(1, 64994);  // bytes 64994 to 65001
  six.Waypoint(64994, 13, 9, 9);
  m.turn_files[6] = six.bytes;
  WriteMatch(t.dir, m);
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_TURN_FILES); }), -1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ShipFriendlyCode(t.run.ships[12])), 3),
            "IN!");
  EXPECT_EQ(ShipFriendlyCode(t.run.ships[14])[0], 'o');
  EXPECT_EQ(ShipWaypointDx(t.run.ships[13]), 0);
}

// Only a turn file that is not there is passed over: one that is there but
// will not open or be read ends the run with 56 before anything changes, and
// one the user may only read is read (it is never opened for writing).
TEST_F(TurnFiles, FileThatIsThereIsReadOrEndsTheRun) {
  enum Stand { MISSING, FOLDER, DENIED, READ_ONLY };
  const struct {
    const char* name;
    Stand stand;
    int code;  // -1: the step went on
    const char* reason;
  } cases[] = {
      {"missing", MISSING, -1, nullptr},
      {"a folder of its name", FOLDER, 56, "Is a directory"},
      {"no read permission", DENIED, 56, "Permission denied"},
      {"read-only for the user", READ_ONLY, -1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunState& run = t.NextRun();
    InstallTestConsole();
    MatchFiles match = NewMatch();
    SetShip(match, 2, {.owner = 2, .fc = "old", .x = 0, .y = 0});
    SetShip(match, 3, {.owner = 3, .fc = "old", .x = 0, .y = 0});
    match.turn_files[3] = BuildTurnFile({FcCommand(3, "new")});
    if (c.stand == DENIED || c.stand == READ_ONLY)
      match.turn_files[2] = BuildTurnFile({FcCommand(2, "new")});
    RemoveTree(t.dir);
    ASSERT_EQ(mkdir(t.dir.c_str(), 0755), 0);
    WriteMatch(t.dir, match);
    if (c.stand == FOLDER) {
      ASSERT_EQ(mkdir(t.Path("Player2.TRN").c_str(), 0755), 0);
    }
    SystemFaults system;
    if (c.stand == DENIED) system.denied = {"Player2.TRN"};
    if (c.stand == READ_ONLY) system.read_only = {"Player2.TRN"};
    FileLayer layer;
    WrapWithSystemFaults(layer, system, t.fault_layer.ops);
    run.folder.ops = &layer.ops;
    EXPECT_EQ(StepExitCode(run, [&] { Needs(run, NEED_TURN_FILES); }), c.code);
    EXPECT_EQ(ScreenCount("Warning: Player2.TRN not found."), c.stand == MISSING ? 1 : 0);
    if (c.code == 56) {
      EXPECT_EQ(ScreenCount("Error reading file 'Player2.TRN'."), 1);
      ASSERT_EQ(test_console.errors.size(), 1u);
      EXPECT_EQ(test_console.errors[0], "riftlane: error 56: Error reading file 'Player2.TRN'. (" +
                                            t.Path("Player2.TRN") + ": " + c.reason + ")");
      EXPECT_FALSE(run.turns_loaded);
      EXPECT_EQ(ReadBytes(t.Path("Ship.Hst")), match.ship_hst);
    } else {
      EXPECT_EQ(ShipFriendlyCode(run.ships[3])[0], 'n');
      EXPECT_EQ(ShipFriendlyCode(run.ships[2])[0], c.stand == READ_ONLY ? 'n' : 'o');
    }
    run.folder.ops = &t.fault_layer.ops;
  }
}

// Counts of 0 or below apply nothing, but the file is still read and closed.
TEST_F(TurnFiles, FileWithNoCommandsIsReadAndClosed) {
  SetShip(m, 2, {.owner = 4, .fc = "old", .x = 0, .y = 0});
  RawTurn turn(60);
  turn.Count(-5);
  turn.Pointer(1, 41);
  turn.Fc(41, 2, "new");
  m.turn_files[4] = turn.bytes;
  WriteMatch(t.dir, m);
  t.faults.record = true;
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_TURN_FILES); }), -1);
  EXPECT_NE(OpNumber(t.faults.ops, FOP_READ, "Player4.TRN"), 0u);
  EXPECT_NE(OpNumber(t.faults.ops, FOP_CLOSE, "Player4.TRN"), 0u);
  EXPECT_EQ(ShipFriendlyCode(t.run.ships[2])[0], 'o');
}

// The walk from the last command back, stopping once every ship of the
// player has both kinds, against the plain rule on generated turn files:
// every command in pointer-table order, each overwriting the one before.
TEST_F(TurnCommands, WalkFromTheLastAgainstEveryCommandInOrder) {
  static ShipSlot start[kShips + 1], plain[kShips + 1];
  ASSERT_LT(29 + 4 * 2500 + 8 * 2500, 65536);  // every position fits 16 bits
  std::memcpy(start, run.ships, sizeof start);
  std::mt19937 random(7);
  auto between = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int file = 0; file < 60; file++) {
    int player = 1 + file % 11;
    // A few of the player's ships in some files; in the others all of them,
    // which the walk meets with both kinds long before the first command.
    int first = player == 1 ? 11 : player - 1;
    int ships = file % 3 == 0 ? 3 : (kShips - first) / 11 + 1;
    int count = between(0, 2500);
    // The commands one after the other behind the pointer table, the last
    // one or two cut by the end now and then.
    std::vector<std::pair<int, Bytes>> commands;  // kind, data
    size_t size = 29 + 4 * static_cast<size_t>(count);
    for (int j = 1; j <= count; j++) {
      int kind = between(0, 9) == 0 ? 2 : between(0, 1) ? 1 : 3;
      commands.push_back({kind, kind == 3 ? Bytes(4, 0) : Bytes(3, 0)});
      size += 4 + commands.back().second.size();
    }
    if (file % 4 == 1) size -= static_cast<size_t>(between(1, 7));
    RawTurn t(std::max<size_t>(size, 4));
    t.Count(static_cast<int16_t>(file % 13 == 0 ? -count : count));
    size_t at = 29 + 4 * static_cast<size_t>(count);
    for (int j = 1; j <= count; j++) {
      // Mostly the player's own ships (ship k belongs to 1 + k % 11), now
      // and then another's or a number outside 1 to 500.
      int own = first + 11 * between(0, ships - 1);
      int roll = between(0, 19);
      int16_t ship = static_cast<int16_t>(roll == 0 ? between(-2, 503) : roll == 1 ? own + 1 : own);
      auto& [kind, data] = commands[static_cast<size_t>(j - 1)];
      if (kind == 1)
        t.Fc(static_cast<uint16_t>(at + 1), ship, std::string{char('A' + j % 26), 'X', 'Y'});
      else if (kind == 3)
        t.Waypoint(static_cast<uint16_t>(at + 1), ship, static_cast<int16_t>(j),
                   static_cast<int16_t>(-j));
      else t.Command(static_cast<uint16_t>(at + 1), 2, ship, Bytes{1, 2, 3});
      // Some pointers name no command: 0, or past the end.
      int aim = between(0, 29);
      uint16_t position = static_cast<uint16_t>(aim == 0 ? 0 : aim == 1 ? size + 3 : at + 1);
      // The pointers point back to front in every other file.
      int entry = file % 2 ? count + 1 - j : j;
      if (29 + 4 * static_cast<size_t>(entry) <= t.bytes.size()) t.Pointer(entry, position);
      at += 4 + data.size();
    }
    // The plain rule, on a copy of the same ships.
    std::memcpy(run.ships, start, sizeof start);
    std::memcpy(plain, start, sizeof plain);
    int16_t n = GetI16(t.bytes.data() + (t.bytes.size() >= 4 ? 2 : 0));
    for (int j = 1; t.bytes.size() >= 4 && j <= n; j++) {
      size_t entry = 29 + 4 * static_cast<size_t>(j - 1);
      if (entry + 4 > t.bytes.size()) break;
      size_t at = GetU16(t.bytes.data() + entry);
      if (at == 0 || at - 1 + 4 > t.bytes.size()) continue;
      const uint8_t* head = t.bytes.data() + at - 1;
      int16_t code = GetI16(head), ship = GetI16(head + 2);
      if (ship < 1 || ship > kShips || ShipOwner(plain[ship]) != player) continue;
      size_t left = t.bytes.size() - (at - 1);
      if (code == 1 && left >= 7) SetShipFriendlyCode(plain[ship], head + 4);
      if (code == 3 && left >= 8) SetShipWaypoint(plain[ship], GetI16(head + 4), GetI16(head + 6));
    }
    Apply(t.bytes, player);
    for (int k = 1; k <= kShips; k++)
      ASSERT_EQ(std::memcmp(run.ships[k].record, plain[k].record, kShipRecordSize), 0)
          << "file " << file << " ship " << k;
  }
}
