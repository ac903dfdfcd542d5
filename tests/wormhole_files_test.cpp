// Reading Wormhole.Ori and Wormhole.Txt into the table and writing the
// selected entries to Wormhole.Txt.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "data/commit.h"
#include "data/needs.h"
#include "data/tables.h"
#include "data/wormhole_files.h"
#include "support/in_process_match.h"

// Drives the reading and writing of both wormhole lists against a match folder. A test has
// WriteMatch fill the folder, then runs Needs, WriteWormholeFile or CommitRun inside StepExitCode,
// which gives -1 when the step runs through and the exit code when it ends the run. Both lists
// land in one table, counted from 1, with wormholes_loaded telling whether it holds one. The
// failure tests take two runs in order: a recorded one that finds an operation's number, then a
// fresh one in which that operation fails.
static const char kNoWormhole[] =
    "Error: No Wormhole found in wormhole file. Must have at least one Wormhole!";

TEST(WormholeFiles, ListWithoutAGoodLineEndsWith20) {
  // The third list holds near misses: a line of 11 characters, one of 12 whose sixth field is no
  // number, a comment after blanks, and blanks alone. If one of them counted as a wormhole, code
  // 20 would not come.
  const std::vector<std::vector<std::string>> lists = {
      {},
      {"; only a comment", "# and another", ""},
      {"1 2 3 4 5 6", "1 2 3 4 5 x7", "   ; nothing here", std::string(20, ' ')},
  };
  for (const auto& lines : lists) {
    InProcessMatch t;
    MatchFiles m = NewMatch();
    m.wormhole_ori = lines;
    WriteMatch(t.dir, m);
    EXPECT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_FULL_WORMHOLES); }), 20) << lines.size();
    EXPECT_EQ(ScreenCount(kNoWormhole), 1);
    EXPECT_FALSE(t.run.wormholes_loaded);
  }
}

TEST(WormholeFiles, MissingListsGiveTheirOpenCodes) {
  InProcessMatch t;
  EXPECT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_FULL_WORMHOLES); }), 17);
  EXPECT_EQ(ScreenCount("Error opening file 'Wormhole.Ori'."), 1);
  // The failed request left nothing loaded, so the same run state can ask for the other list and
  // gets that list's own code.
  EXPECT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SELECTED_WORMHOLES); }), 44);
  EXPECT_EQ(ScreenCount("Error opening file 'Wormhole.Txt'."), 1);
}

TEST(WormholeFiles, FailedReadAndCloseGiveTheirCodes) {
  struct Case {
    unsigned kinds;
    const char* name;
    FileOpKind kind;
    int code;
  } cases[] = {
      {NEED_FULL_WORMHOLES, "Wormhole.Ori", FOP_READ, 18},
      {NEED_FULL_WORMHOLES, "Wormhole.Ori", FOP_CLOSE, 19},
      {NEED_SELECTED_WORMHOLES, "Wormhole.Txt", FOP_READ, 41},
      {NEED_SELECTED_WORMHOLES, "Wormhole.Txt", FOP_CLOSE, 43},
  };
  for (const Case& c : cases) {
    InProcessMatch t;
    MatchFiles m = NewMatch();
    m.wormhole_ori = m.wormhole_txt = std::vector<std::string>{WormholeLine(1, 2, 3, 4)};
    WriteMatch(t.dir, m);
    t.faults.record = true;
    ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, c.kinds); }), -1);
    uint32_t op = OpNumber(t.faults.ops, c.kind, c.name);
    ASSERT_NE(op, 0u);
    RunState& next = t.NextRun();
    t.faults.fail_at = op;
    EXPECT_EQ(StepExitCode(next, [&] { Needs(next, c.kinds); }), c.code) << c.name;
    EXPECT_FALSE(next.wormholes_loaded);
  }
}

// The first 130 good lines are kept; the warning comes after the file is
// closed (the log then receives it after the close of the list).
TEST(WormholeFiles, MoreThan130WormholesKeepTheFirst130) {
  InProcessMatch t;
  MatchFiles m = NewMatch();
  std::vector<std::string> lines;
  for (int i = 1; i <= 135; i++) {
    lines.push_back(WormholeLine(i, 2 * i, 3 * i, 4 * i, i % 7, i));
    if (i % 40 == 0) lines.push_back("; a comment between");
  }
  m.wormhole_ori = lines;
  WriteMatch(t.dir, m);
  ASSERT_EQ(StepExitCode(t.run, [&] { OpenLog(t.run); }), -1);
  t.faults.record = true;
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_FULL_WORMHOLES); }), -1);
  EXPECT_EQ(t.run.wormhole_count, 130);
  EXPECT_EQ(t.run.wormholes[130].entry_x, 130);
  EXPECT_EQ(t.run.wormholes[130].exit_y, 520);
  EXPECT_EQ(t.run.wormholes[1].entry_y, 2);
  const std::string warning = "Warning: Only the first 130 wormholes of 'Wormhole.Ori' are used.";
  EXPECT_EQ(ScreenCount(warning), 1);
  EXPECT_EQ(test_console.screen.back(), warning);
  uint32_t close = OpNumber(t.faults.ops, FOP_CLOSE, "Wormhole.Ori");
  uint32_t logged = OpNumber(t.faults.ops, FOP_WRITE, "Riftlane.Log");
  ASSERT_NE(close, 0u);
  EXPECT_EQ(logged, close + 1);
}

TEST(WormholeFiles, Exactly130WormholesGiveNoWarning) {
  InProcessMatch t;
  MatchFiles m = NewMatch();
  std::vector<std::string> lines;
  // Fills the table to its last place. The warning belongs to a 131st good line, not to a 131st
  // line.
  for (int i = 1; i <= 130; i++) lines.push_back(WormholeLine(i, i, i, i));
  lines.push_back("1 2 3 4 5 x7");  // does not convert, so it does not count
  m.wormhole_txt = lines;
  WriteMatch(t.dir, m);
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SELECTED_WORMHOLES); }), -1);
  EXPECT_EQ(t.run.wormhole_count, 130);
  EXPECT_TRUE(test_console.screen.empty());
}

// Lines end at CR LF, at a lone CR and at a lone LF; code 26 ends the text.
TEST(WormholeFiles, LineEndsAndTheEndOfText) {
  InProcessMatch t;
  WriteMatch(t.dir, NewMatch());
  // Entry 1 ends at CR LF, 2 at LF, 3 at CR, and 4 is followed by two empty lines that add
  // nothing. Entry 5 is complete when code 26 stops the reading, so it counts, and entry 6 does
  // not: five in all.
  std::string text = WormholeLine(1, 1, 1, 1) + "\r\n" + WormholeLine(2, 2, 2, 2) + "\n" +
                     WormholeLine(3, 3, 3, 3) + "\r" + WormholeLine(4, 4, 4, 4) + "\n\n\r\n" +
                     WormholeLine(5, 5, 5, 5) + "\x1a" + WormholeLine(6, 6, 6, 6) + "\r\n";
  WriteText(t.Path("Wormhole.Ori"), text);
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_FULL_WORMHOLES); }), -1);
  ASSERT_EQ(t.run.wormhole_count, 5);
  for (int i = 1; i <= 5; i++) EXPECT_EQ(t.run.wormholes[i].entry_x, i);
}

TEST(WormholeFiles, LastLineWithoutLineEndIsRead) {
  InProcessMatch t;
  WriteMatch(t.dir, NewMatch());
  WriteText(t.Path("Wormhole.Txt"), WormholeLine(1, 1, 1, 1) + "\r\n" + WormholeLine(9, 9, 9, 9));
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SELECTED_WORMHOLES); }), -1);
  ASSERT_EQ(t.run.wormhole_count, 2);
  EXPECT_EQ(t.run.wormholes[2].entry_x, 9);
}

// Each read replaces the table; entries come in with status WH_NONE.
TEST(WormholeFiles, ReadingReplacesTheTable) {
  InProcessMatch t;
  MatchFiles m = NewMatch();
  m.wormhole_ori = std::vector<std::string>{WormholeLine(1, 1, 1, 1), WormholeLine(2, 2, 2, 2),
                                            WormholeLine(3, 3, 3, 3)};
  m.wormhole_txt = std::vector<std::string>{WormholeLine(7, 7, 7, 7)};
  WriteMatch(t.dir, m);
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_FULL_WORMHOLES); }), -1);
  ASSERT_EQ(t.run.wormhole_count, 3);
  // Marks slot 1 so that a status left over from the old table would show at the end.
  t.run.wormholes[1].wh_status = WH_SELECTED;
  // With the flag still set, the request would be content with the table in memory and would not
  // read Wormhole.Txt.
  t.run.wormholes_loaded = false;
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SELECTED_WORMHOLES); }), -1);
  EXPECT_EQ(t.run.wormhole_count, 1);
  EXPECT_EQ(t.run.wormholes[1].entry_x, 7);
  EXPECT_EQ(t.run.wormholes[1].wh_status, WH_NONE);
}

// Only entries at WH_SELECTED are written, in table order, each line ending
// in CR LF; the flag is cleared so that the next request reads the new list.
TEST(WormholeFiles, WriterWritesTheSelectedEntries) {
  InProcessMatch t;
  MatchFiles m = NewMatch();
  m.wormhole_ori =
      std::vector<std::string>{WormholeLine(1, 1, 1, 1), "  100  200 1500 1700    5    2.5",
                               WormholeLine(3, 3, 3, 3), "   -5   -6   -7   -8   -9 -2.7"};
  m.wormhole_txt = std::vector<std::string>{"old contents of the list, twice as long"};
  WriteMatch(t.dir, m);
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_FULL_WORMHOLES); }), -1);
  // Entries 1 and 3 have statuses other than WH_SELECTED and must stay out of the list, which
  // leaves entries 2 and 4.
  t.run.wormholes[1].wh_status = WH_TRAVEL;
  t.run.wormholes[2].wh_status = WH_SELECTED;
  t.run.wormholes[3].wh_status = 32766;
  t.run.wormholes[4].wh_status = WH_SELECTED;
  ASSERT_EQ(StepExitCode(t.run, [&] { WriteWormholeFile(t.run); }), -1);
  EXPECT_FALSE(t.run.wormholes_loaded);
  ASSERT_EQ(StepExitCode(t.run, [&] { CommitRun(t.run); }), -1);
  // The sixth value gets 0.5 added and loses its fraction: 2.5 + 0.5 gives 3, and -2.7 + 0.5 =
  // -2.2 gives -2. Comparing the whole text also shows that nothing of the old list remains.
  EXPECT_EQ(ReadText(t.Path("Wormhole.Txt")),
            "  100  200 1500 1700    5    3\r\n   -5   -6   -7   -8   -9   -2\r\n");
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SELECTED_WORMHOLES); }), -1);
  EXPECT_EQ(t.run.wormhole_count, 2);
  EXPECT_EQ(t.run.wormholes[1].wh_value6, 3.0);
  EXPECT_EQ(t.run.wormholes[2].entry_x, -5);
}

TEST(WormholeFiles, NothingSelectedLeavesAnEmptyList) {
  InProcessMatch t;
  MatchFiles m = NewMatch();
  m.wormhole_ori = std::vector<std::string>{WormholeLine(1, 1, 1, 1)};
  m.wormhole_txt = std::vector<std::string>{WormholeLine(2, 2, 2, 2)};
  WriteMatch(t.dir, m);
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_FULL_WORMHOLES); }), -1);
  ASSERT_EQ(StepExitCode(t.run,
                         [&] {
                           WriteWormholeFile(t.run);
                           CommitRun(t.run);
                         }),
            -1);
  // An empty selection still replaces the list: the file exists without a byte, so the old
  // wormhole cannot be read again.
  EXPECT_TRUE(FileExists(t.Path("Wormhole.Txt")));
  EXPECT_TRUE(ReadBytes(t.Path("Wormhole.Txt")).empty());
}

// The writer's codes; after a failed write no further line is written. A
// list left half made stays with the journal, and the next run completes it
// (the next phase never reads half a list); a create that failed changed
// nothing, and the journal goes again.
TEST(WormholeFiles, WriterFailuresGiveTheirCodes) {
  struct Case {
    FileOpKind kind;
    int index;
    int code;
    bool journal_left;
    uint32_t short_bytes;  // what the failing write still passes on
    // The calls after the failure when no journal is left.
    std::vector<FileOpRecord> then;
  } cases[] = {
      // The old list read for the journal, before it is written; an open
      // that fails is followed by the look whether the file is there.
      {FOP_OPEN, 0, 44, false, 0, {{FOP_EXISTS, "Wormhole.Txt"}}},
      {FOP_READ, 0, 41, false, 0, {{FOP_CLOSE, "Wormhole.Txt"}}},  // its handle let go
      {FOP_CLOSE, 0, 43, false, 0, {}},
      // The journal is there: erased again, with its folder forced.
      {FOP_CREATE,
       0,
       40,
       false,
       0,
       {{FOP_ERASE, "Riftlane.Jnl"}, {FOP_SYNC_FOLDER, "Riftlane.Jnl"}}},
      {FOP_WRITE, 0, 42, true, 0, {}},
      {FOP_WRITE, 0, 42, true, 40, {}},  // the disk full inside the second line
      {FOP_SYNC, 0, 42, true, 0, {}},
      {FOP_CLOSE, 1, 43, true, 0, {}},
  };
  const std::vector<std::string> selected = {WormholeLine(1, 1, 1, 1), WormholeLine(2, 2, 2, 2),
                                             WormholeLine(3, 3, 3, 3)};
  for (const Case& c : cases) {
    InProcessMatch t;
    MatchFiles m = NewMatch();
    m.wormhole_ori = selected;
    m.wormhole_txt = std::vector<std::string>{WormholeLine(9, 9, 9, 9)};
    WriteMatch(t.dir, m);
    auto select_all = [](RunState& run) {
      return [&run] {
        Needs(run, NEED_FULL_WORMHOLES);
        for (int i = 1; i <= 3; i++) run.wormholes[i].wh_status = WH_SELECTED;
        WriteWormholeFile(run);
        CommitRun(run);
      };
    };
    t.faults.record = true;
    ASSERT_EQ(StepExitCode(t.run, select_all(t.run)), -1);
    uint32_t op = OpNumber(t.faults.ops, c.kind, "Wormhole.Txt", c.index);
    ASSERT_NE(op, 0u);
    uint32_t total = static_cast<uint32_t>(t.faults.ops.size());
    RunState& next = t.NextRun();
    WriteMatch(t.dir, m);
    t.faults.fail_at = op;
    t.faults.short_write_bytes = c.short_bytes;
    t.faults.record = true;
    EXPECT_EQ(StepExitCode(next, select_all(next)), c.code) << FileOpKindName(c.kind) << c.index;
    EXPECT_EQ(FileExists(t.Path("Riftlane.Jnl")), c.journal_left) << c.code;
    if (c.journal_left) {
      // No further line after the failure (but the write of the rest of a
      // write cut short, which fails too); the next run makes the list whole.
      size_t rest = c.short_bytes > 0 ? 1 : 0;
      for (size_t i = op + rest; i < t.faults.ops.size(); i++)
        EXPECT_NE(t.faults.ops[i].kind, FOP_WRITE);
      RunResult again = ::RunInProcess({t.dir});
      EXPECT_EQ(again.exit_code, 0);
      EXPECT_EQ(ReadLines(t.Path("Wormhole.Txt")), selected);
    } else {
      EXPECT_EQ(ReadLines(t.Path("Wormhole.Txt")),
                std::vector<std::string>{WormholeLine(9, 9, 9, 9)});
      // Only the journal's erase follows the failure, when it was written.
      ASSERT_EQ(t.faults.ops.size(), op + c.then.size());
      for (size_t i = 0; i < c.then.size(); i++) {
        EXPECT_EQ(t.faults.ops[op + i].kind, c.then[i].kind) << i;
        EXPECT_EQ(t.faults.ops[op + i].name, c.then[i].name) << i;
      }
      EXPECT_LT(op, total);
    }
    EXPECT_FALSE(FileExists(t.Path("Riftlane.Jnl")));
  }
}
