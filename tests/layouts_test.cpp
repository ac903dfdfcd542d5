// The file layouts at their bytes. The test builders write records through
// the same layout constants that Riftlane reads them with, so a field at a
// wrong offset would go unseen by every other test; here each field is
// found at the byte the host's files have it, counted out by hand.
#include <gtest/gtest.h>

#include "support/match_builder.h"

namespace {

struct Field {
  const char* what;
  const Bytes* file;
  size_t at;
  Bytes bytes;
};

}  // namespace

TEST(Layouts, FieldsLieAtTheBytesOfTheHostFiles) {
  MatchFiles m = NewMatch();
  ShipSpec ship;
  ship.owner = 0x0102;
  ship.fc = "ABC";
  ship.dx = 0x0708;
  ship.dy = 0x090A;
  ship.x = 0x0304;
  ship.y = 0x0506;
  ship.hull = 0x0B0C;
  SetShip(m, 3, ship);                      // record 3 starts at 2 + 107 * 2 = 216
  SetPlanet(m, 4, 0x1112, 0x1314, 0x0005);  // planet record at 18, base record at 2 + 156 * 3
  const Bytes status = BuildStatus({{5, {0x2122, 0x2324}}});  // pair 5 at 16
  const Bytes turn = BuildTurnFile({FcCommand(7, "XYZ")});
  const Bytes index = MessageIndex(2, {{0x0B, 0x01020304, 0x0506}, {0x03, 0x11121314, 0x1516}});

  const Field fields[] = {
      {"ship owner", &m.ship_hst, 218, {0x02, 0x01}},
      {"ship friendly code", &m.ship_hst, 220, {'A', 'B', 'C'}},
      {"ship waypoint dx, dy", &m.ship_hst, 225, {0x08, 0x07, 0x0A, 0x09}},
      {"ship x, y", &m.ship_hst, 229, {0x04, 0x03, 0x06, 0x05}},
      {"ship hull type", &m.ship_hst, 235, {0x0C, 0x0B}},
      {"planet x, y", &m.xyplan, 18, {0x12, 0x11, 0x14, 0x13}},
      {"planet third word", &m.xyplan, 22, {0x04, 0x00}},
      {"starbase owner", &m.bdata, 472, {0x05, 0x00}},
      {"status pair", &status, 16, {0x22, 0x21, 0x24, 0x23}},
      {"turn command count", &turn, 2, {0x01, 0x00}},
      {"turn pointer (1-based)", &turn, 29, {34, 0x00}},
      {"turn command", &turn, 33, {0x01, 0x00, 0x07, 0x00, 'X', 'Y', 'Z'}},
      {"message count", &index, 0, {0x02, 0x00}},
      {"message record 2", &index, 10, {0x03, 0x00, 0x14, 0x13, 0x12, 0x11, 0x16, 0x15}},
  };
  for (const Field& f : fields) {
    ASSERT_LE(f.at + f.bytes.size(), f.file->size()) << f.what;
    EXPECT_EQ(Bytes(f.file->begin() + f.at, f.file->begin() + f.at + f.bytes.size()), f.bytes)
        << f.what;
  }
  EXPECT_EQ(m.ship_hst.size(), 53502u);
  EXPECT_EQ(m.xyplan.size(), 3000u);
  EXPECT_EQ(m.bdata.size(), 78002u);
  EXPECT_EQ(status.size(), 2000u);
  EXPECT_EQ(index.size(), 18u);
}

// The call line read back: the match folder's path tells the blanks inside
// the directory from the ones between parameters, however the directory was
// given (in full, from its parent, in drive notation).
TEST(Layouts, CallLineDecodedWithTheFolderKeptWhole) {
  struct Case {
    const char* name;
    std::vector<std::string> given;
    std::string folder;  // as the reader knows it
    std::string letters;
  };
  const Case cases[] = {
      {"in full", {"/s", "/tmp/p/m /a/"}, "/tmp/p/m /a", "s"},
      {"from its parent", {"/s", "m /a"}, "/tmp/p/m /a", "s"},
      {"from its parent, with the separator", {"/b", "m /a/"}, "/tmp/p/m /a", "b"},
      {"drive notation", {"/a", "Z:\\tmp\\p\\m /a\\"}, "/tmp/p/m /a", "a"},
      {"two options around it", {"/s", "m /a", "/b"}, "/tmp/p/m /a", "sb"},
      {"folder not known", {"/s", "m /a"}, "", "sa"},
      {"an ordinary folder", {"/s", "/b", "/srv/game/"}, "/srv/game", "sb"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> given;
    ASSERT_TRUE(DecodeCallLine(EncodeCallLine(c.given), c.folder, given)) << c.name;
    if (!c.folder.empty()) {
      EXPECT_EQ(given, c.given) << c.name;
    }
    EXPECT_EQ(OptionLettersOf(given), c.letters) << c.name;
  }
  std::vector<std::string> given;
  EXPECT_FALSE(DecodeCallLine("Today is December 25, 2026.", "/srv/game", given));
}
