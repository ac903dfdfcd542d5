// Riftlane.Sta: read into the ship table, created when absent, never emptied
// when it exists but will not open, and rewritten in place at the end.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "data/commit.h"
#include "data/needs.h"
#include "data/status_file.h"
#include "data/tables.h"
#include "data/write_back.h"
#include "support/in_process_match.h"
#include "support/system_faults.h"

static const char kCreating[] = "Status file not found. Creating it.";

TEST(StatusFile, AbsentFileIsCreatedWithZerosOnce) {
  InProcessMatch t;
  WriteMatch(t.dir, NewMatch());
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SHIPS | NEED_STATUS); }), -1);
  EXPECT_TRUE(t.run.status_open);
  EXPECT_EQ(ScreenCount(kCreating), 1);
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_STATUS); }), -1);
  EXPECT_EQ(ScreenCount(kCreating), 1);
  EXPECT_FALSE(FileExists(t.Path("Riftlane.Sta")));  // made with the run's other changes
  ASSERT_EQ(StepExitCode(t.run,
                         [&] {
                           StageStatusPairs(t.run);
                           CloseStatusFile(t.run);
                           CommitRun(t.run);
                         }),
            -1);
  EXPECT_EQ(ReadBytes(t.Path("Riftlane.Sta")), Bytes(2000, 0));
}

// The run found no status file, so its step makes one where no entry is: a
// file that came under the name meanwhile is not written over. The step
// fails with the create code before it changed anything, its journal gone.
TEST(StatusFile, AFileThatCameMeanwhileIsNotWrittenOver) {
  InProcessMatch t;
  WriteMatch(t.dir, NewMatch());
  ASSERT_EQ(StepExitCode(t.run,
                         [&] {
                           Needs(t.run, NEED_SHIPS | NEED_STATUS);
                           StageStatusPairs(t.run);
                           CloseStatusFile(t.run);
                         }),
            -1);
  const Bytes other(kStatusFileSize, 7);
  WriteBytes(t.Path("Riftlane.Sta"), other);
  EXPECT_EQ(StepExitCode(t.run, [&] { CommitRun(t.run); }), 25);
  EXPECT_EQ(ScreenCount("Error creating file 'Riftlane.Sta'."), 1);
  EXPECT_EQ(ReadBytes(t.Path("Riftlane.Sta")), other);
  EXPECT_FALSE(FileExists(t.Path("Riftlane.Jnl")));
}

TEST(StatusFile, ExistingPairsReplaceTheZerosOfFreshShips) {
  InProcessMatch t;
  MatchFiles m = NewMatch();
  m.status = BuildStatus({{1, {84, 3}}, {2, {-2, 0}}, {250, {66, -7}}, {500, {32767, -130}}});
  WriteMatch(t.dir, m);
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SHIPS | NEED_STATUS); }), -1);
  EXPECT_EQ(ScreenCount(kCreating), 0);
  EXPECT_EQ(t.run.ships[1].travel_status, 84);
  EXPECT_EQ(t.run.ships[1].wormhole_link, 3);
  EXPECT_EQ(t.run.ships[2].travel_status, -2);
  EXPECT_EQ(t.run.ships[250].travel_status, 66);
  EXPECT_EQ(t.run.ships[250].wormhole_link, -7);
  EXPECT_EQ(t.run.ships[500].travel_status, 32767);
  EXPECT_EQ(t.run.ships[500].wormhole_link, -130);
  EXPECT_EQ(t.run.ships[3].travel_status, 0);
}

// Without a ship table the ships are loaded first, so the pairs land in it.
TEST(StatusFile, RequestForStatusAloneLoadsShipsFirst) {
  InProcessMatch t;
  MatchFiles m = NewMatch();
  m.status = BuildStatus({{9, {-1, 0}}});
  WriteMatch(t.dir, m);
  t.faults.record = true;
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_STATUS); }), -1);
  EXPECT_TRUE(t.run.ships_loaded);
  EXPECT_EQ(t.run.ships[9].travel_status, -1);
  EXPECT_EQ(FilesInOrder(t.faults.ops), (std::vector<std::string>{"Ship.Hst", "Riftlane.Sta"}));
}

TEST(StatusFile, ShorterThan2000BytesEndsWith26) {
  for (size_t size : {0, 1, 1996, 1999}) {
    InProcessMatch t;
    MatchFiles m = NewMatch();
    m.status = Bytes(size, 1);
    WriteMatch(t.dir, m);
    EXPECT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SHIPS | NEED_STATUS); }), 26) << size;
    EXPECT_FALSE(t.run.status_open);
    EXPECT_EQ(ScreenCount("Error reading file 'Riftlane.Sta'."), 1);
    EXPECT_EQ(ReadBytes(t.Path("Riftlane.Sta")), Bytes(size, 1));
  }
}

// A longer file loads from its first 2000 bytes and keeps its tail when the
// pairs are rewritten; the pair of ship 500 is bytes 1996 to 1999.
TEST(StatusFile, LongerFileKeepsItsTailAfterWriteBack) {
  InProcessMatch t;
  MatchFiles m = NewMatch();
  Bytes status = BuildStatus({{500, {5, 6}}});
  for (int i = 0; i < 77; i++) status.push_back(static_cast<uint8_t>(0x80 + i));
  m.status = status;
  WriteMatch(t.dir, m);
  ASSERT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SHIPS | NEED_STATUS); }), -1);
  EXPECT_EQ(t.run.ships[500].travel_status, 5);
  EXPECT_EQ(t.run.ships[500].wormhole_link, 6);
  t.run.ships[500].travel_status = -3;
  t.run.ships[500].wormhole_link = 0x1234;
  t.run.ships[1].travel_status = 84;
  t.run.ships[1].wormhole_link = -1;
  ASSERT_EQ(StepExitCode(t.run,
                         [&] {
                           StageStatusPairs(t.run);
                           CloseStatusFile(t.run);
                           CommitRun(t.run);
                         }),
            -1);
  EXPECT_FALSE(t.run.status_open);

  Bytes expected = status;
  PutLe16(expected, 1996, -3);
  PutLe16(expected, 1998, 0x1234);
  PutLe16(expected, 0, 84);
  PutLe16(expected, 2, -1);
  EXPECT_EQ(ReadBytes(t.Path("Riftlane.Sta")), expected);
}

// A folder of that name exists but is no file: the run ends with 29, no new
// file is made in its place and the "not found" line is not written.
TEST(StatusFile, FolderOfThatNameEndsWith29) {
  InProcessMatch t;
  WriteMatch(t.dir, NewMatch());
  ASSERT_EQ(mkdir(t.Path("Riftlane.Sta").c_str(), 0755), 0);
  EXPECT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SHIPS | NEED_STATUS); }), 29);
  EXPECT_EQ(ScreenCount("Error opening file 'Riftlane.Sta'."), 1);
  EXPECT_EQ(ScreenCount(kCreating), 0);
  struct stat info;
  ASSERT_EQ(stat(t.Path("Riftlane.Sta").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_FALSE(t.run.status_open);
}

// A status file whose mode lets nobody open it (played by the file table,
// so that it binds whatever the user).
TEST(StatusFile, UnreadableFileEndsWith29AndIsNotEmptied) {
  SystemFaults system;
  system.denied = {"Riftlane.Sta"};
  FileLayer layer;  // outlives the run's files
  WrapWithSystemFaults(layer, system);
  InProcessMatch t;
  t.run.folder.ops = &layer.ops;
  MatchFiles m = NewMatch();
  m.status = BuildStatus({{3, {84, 1}}});
  WriteMatch(t.dir, m);
  EXPECT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SHIPS | NEED_STATUS); }), 29);
  EXPECT_EQ(ScreenCount("Error opening file 'Riftlane.Sta'."), 1);
  EXPECT_EQ(ScreenCount(kCreating), 0);
  EXPECT_EQ(ReadBytes(t.Path("Riftlane.Sta")), *m.status);
}

// The operations of loading the status file and of writing its pairs at the
// end of the run, each failed in turn, give the codes of their step. The
// journal takes the file's state before the step from the load, and the
// step writes through the handle the load opened: the file is opened once.
TEST(StatusFile, FailedOperationsGiveTheirCodes) {
  struct Case {
    FileOpKind kind;
    int nth;        // the nth operation of that kind on Riftlane.Sta, from 0
    bool existing;  // a status file is there before the run
    int code;
  } cases[] = {
      {FOP_OPEN, 0, true, 29},
      {FOP_SIZE, 0, true, 26},
      {FOP_READ, 0, true, 26},
      // The write-back puts the loaded handle back at 0 for the pairs.
      {FOP_SEEK, 0, true, 24},
      {FOP_WRITE, 0, true, 27},
      {FOP_SYNC, 0, true, 27},
      {FOP_CLOSE, 0, true, 28},  // the written file closed
      {FOP_CREATE, 0, false, 25},
      {FOP_WRITE, 0, false, 27},
      {FOP_SYNC, 0, false, 27},
      {FOP_CLOSE, 0, false, 28},
  };
  for (const Case& c : cases) {
    InProcessMatch t;
    MatchFiles m = NewMatch();
    if (c.existing) m.status = BuildStatus({{1, {84, 1}}});
    WriteMatch(t.dir, m);
    auto steps = [](RunState& run) {
      return [&run] {
        Needs(run, NEED_SHIPS | NEED_STATUS);
        run.ships[2].travel_status = 66;  // a pair that changes
        StageStatusPairs(run);
        CloseStatusFile(run);
        CommitRun(run);
      };
    };
    t.faults.record = true;
    ASSERT_EQ(StepExitCode(t.run, steps(t.run)), -1);
    uint32_t fail = OpNumber(t.faults.ops, c.kind, "Riftlane.Sta", c.nth);
    ASSERT_NE(fail, 0u) << c.code;
    RunState& next = t.NextRun();
    WriteMatch(t.dir, m);
    std::remove(t.Path("Riftlane.Sta").c_str());
    std::remove(t.Path("Riftlane.Jnl").c_str());
    if (m.status) WriteBytes(t.Path("Riftlane.Sta"), *m.status);
    t.faults.fail_at = fail;
    EXPECT_EQ(StepExitCode(next, steps(next)), c.code) << FileOpKindName(c.kind) << " " << c.nth;
  }
  // Read once, by the load; opened and closed once.
  InProcessMatch t;
  MatchFiles m = NewMatch();
  m.status = BuildStatus({{1, {84, 1}}});
  WriteMatch(t.dir, m);
  t.faults.record = true;
  ASSERT_EQ(StepExitCode(t.run,
                         [&] {
                           Needs(t.run, NEED_SHIPS | NEED_STATUS);
                           t.run.ships[2].travel_status = 66;
                           StageStatusPairs(t.run);
                           CloseStatusFile(t.run);
                           CommitRun(t.run);
                         }),
            -1);
  EXPECT_NE(OpNumber(t.faults.ops, FOP_READ, "Riftlane.Sta", 0), 0u);
  EXPECT_EQ(OpNumber(t.faults.ops, FOP_READ, "Riftlane.Sta", 1), 0u);
  EXPECT_EQ(OpNumber(t.faults.ops, FOP_OPEN, "Riftlane.Sta", 1), 0u);
  EXPECT_EQ(OpNumber(t.faults.ops, FOP_CLOSE, "Riftlane.Sta", 1), 0u);
  Bytes written = ReadBytes(t.Path("Riftlane.Sta"));
  ASSERT_EQ(written.size(), kStatusFileSize);
  int16_t status = 0, link = 0;
  DecodeStatusPair(written.data() + StatusPairOffset(2), status, link);
  EXPECT_EQ(status, 66);
}
