// A disk that takes no more bytes, played by /dev/full in place of one file of
// the match: the failure is reported by the write that suffers it, with that
// write's code, not later by a close or a positioning.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/match_builder.h"
#include "support/test_console.h"

namespace {

struct Case {
  const char* name;  // the file that stands on the full device
  const char* options;
  int code;
};

// A match in which /b refuses one ship and /a reports on it.
MatchFiles EventMatch() {
  MatchFiles m = NewMatch();
  m.wormhole_ori = std::vector<std::string>{WormholeLine(100, 100, 900, 900)};
  m.wormhole_txt = m.wormhole_ori;
  SetShip(m, 9, {.owner = 2, .fc = "WRT", .x = 500, .y = 500});  // far from any wormhole end
  m.status = BuildStatus({{9, {-1, 0}}});
  return m;
}

TEST(DeviceFullPosix, EachWriteReportsItsOwnCode) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full on this system";
  // Ship.Hst cannot stand there: the device does not keep a position, so
  // loading it fails already at its first read.
  const Case cases[] = {
      {"Riftlane.Sta", "/b", 27}, {"Mess.Ext", "/a", 37},     {"MessPnt.Ext", "/a", 32},
      {"Riftlane.Log", "/b", 16}, {"Wormhole.Txt", "/s", 42},
  };
  for (const Case& c : cases) {
    std::string dir = MakeTempDir();
    WriteMatch(dir, EventMatch());
    unlink((dir + c.name).c_str());
    ASSERT_EQ(symlink("/dev/full", (dir + c.name).c_str()), 0) << c.name;
    RunResult r = RunInProcess({c.options, dir});
    EXPECT_EQ(r.exit_code, c.code) << c.name;
    RemoveTree(dir);
  }
}

}  // namespace
