// A disk that takes no more bytes for one file of the match, played by a
// layer of the file table: the failure is reported by the write that suffers
// it, with that write's code, not later by a close or a positioning.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/match_builder.h"
#include "support/system_faults.h"
#include "support/test_console.h"

namespace {

struct Case {
  const char* name;  // the file whose writes the disk refuses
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
  const Case cases[] = {
      {"Riftlane.Sta", "/b", 27}, {"Mess.Ext", "/a", 37},     {"MessPnt.Ext", "/a", 32},
      {"Riftlane.Log", "/b", 16}, {"Wormhole.Txt", "/s", 42}, {"Ship.Hst", "/b", 12},
  };
  for (const Case& c : cases) {
    std::string dir = MakeTempDir();
    WriteMatch(dir, EventMatch());
    // /b makes the status file anew: it has a write to refuse (over the
    // pairs of EventMatch it would write what is there already).
    if (std::string(c.options) == "/b") std::remove((dir + "Riftlane.Sta").c_str());
    SystemFaults disk;
    disk.full_file = c.name;
    disk.full_from_write = 1;
    FileLayer layer;
    WrapWithSystemFaults(layer, disk);
    RunResult r = RunInProcess({c.options, dir}, layer.ops);
    EXPECT_EQ(r.exit_code, c.code) << c.name;
    EXPECT_GE(disk.writes, 1u) << c.name;
    RemoveTree(dir);
  }
}

}  // namespace
