// Why a file operation failed, as the operator reads it: the bytes a short
// read found against those needed, the disk's refusal, a missing file; and
// the reason reaching the error line on standard error.
#include <gtest/gtest.h>

#include <cerrno>

#include "data/needs.h"
#include "platform/files.h"
#include "support/in_process_match.h"

TEST(FileFailure, ReasonTexts) {
  struct Case {
    FileFailure failure;
    uint64_t needed;
    const char* reason;
  } cases[] = {
      {{"p", 0, 53000}, 53502, "53000 bytes, 53502 needed"},
      {{"p", 0, 0}, 2000, "0 bytes, 2000 needed"},
      {{"p", 0, 17}, 0, "17 bytes, more needed"},
      {{"p", EIO, 53000}, 53502, "Input/output error"},  // the error wins over the sizes
      {{"p", ENOENT, 0}, 0, "No such file or directory"},
      {{"p", EACCES, 0}, 0, "Permission denied"},
  };
  for (const Case& c : cases) EXPECT_EQ(FailureReason(c.failure, c.needed), c.reason) << c.reason;
}

// A Ship.Hst of 53000 bytes: the record read that meets the end records the
// bytes the file holds, and the error line tells them against the 53502.
TEST(FileFailure, ShortReadRecordsTheBytesFound) {
  InProcessMatch t;
  MatchFiles m = NewMatch();
  m.ship_hst.resize(53000);
  WriteMatch(t.dir, m);

  BinaryFile file;
  ASSERT_EQ(BinOpenExisting(file, t.run.folder, "Ship.Hst"), OPEN_OK);
  ASSERT_TRUE(BinSeek(file, 2));
  uint8_t record[107];
  int whole = 0;
  while (BinRead(file, record, sizeof record)) whole++;
  EXPECT_EQ(whole, (53000 - 2) / 107);
  EXPECT_EQ(file.failure.error, 0);
  EXPECT_EQ(file.failure.found, 53000u);
  EXPECT_EQ(file.failure.path, t.Path("Ship.Hst"));
  EXPECT_EQ(FailureReason(file.failure, 53502), "53000 bytes, 53502 needed");
  ASSERT_TRUE(BinClose(file));

  EXPECT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SHIPS); }), 11);
  ASSERT_FALSE(test_console.errors.empty());
  EXPECT_EQ(test_console.errors.back(), "riftlane: error 11: Error reading file 'Ship.Hst'. (" +
                                            t.Path("Ship.Hst") + ": 53000 bytes, 53502 needed)");
}

// A Ship.Hst shorter than its 2-byte header: the records are read from
// behind the header, yet the error tells the bytes the file holds.
TEST(FileFailure, FileShorterThanItsHeaderTellsItsOwnSize) {
  for (size_t size : {0u, 1u, 2u}) {
    SCOPED_TRACE(size);
    InProcessMatch t;
    MatchFiles m = NewMatch();
    m.ship_hst.resize(size);
    WriteMatch(t.dir, m);
    EXPECT_EQ(StepExitCode(t.run, [&] { Needs(t.run, NEED_SHIPS); }), 11);
    ASSERT_FALSE(test_console.errors.empty());
    EXPECT_EQ(test_console.errors.back(), "riftlane: error 11: Error reading file 'Ship.Hst'. (" +
                                              t.Path("Ship.Hst") + ": " + std::to_string(size) +
                                              " bytes, 53502 needed)");
  }
}

// A call the fault seam fails reads as the disk failing.
TEST(FileFailure, FailedCallReadsAsAnInputOutputError) {
  InProcessMatch t;
  WriteMatch(t.dir, NewMatch());
  BinaryFile file;
  ASSERT_EQ(BinOpenExisting(file, t.run.folder, "XYPlan.Dat"), OPEN_OK);
  t.faults.fail_at = t.faults.op_count + 1;  // the read after the open
  uint8_t bytes[6];
  EXPECT_FALSE(BinRead(file, bytes, sizeof bytes));
  EXPECT_EQ(file.failure.error, EIO);
  EXPECT_EQ(FailureReason(file.failure, 3000), "Input/output error");
  ASSERT_TRUE(BinClose(file));

  RunState& next = t.NextRun();
  t.faults.fail_at = 2;  // the open, after the folder's listing
  EXPECT_EQ(StepExitCode(next, [&] { Needs(next, NEED_BASES); }), 49);
  ASSERT_FALSE(test_console.errors.empty());
  const std::string tail = "(" + t.Path("XYPlan.Dat") + ": Input/output error)";
  const std::string& line = test_console.errors.back();
  ASSERT_GE(line.size(), tail.size());
  EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
}

TEST(FileFailure, MissingFileOpensWithNoEntry) {
  InProcessMatch t;
  BinaryFile file;
  EXPECT_EQ(BinOpenExisting(file, t.run.folder, "BData.Hst"), OPEN_MISSING);
  EXPECT_EQ(file.failure.error, ENOENT);
  EXPECT_EQ(file.failure.path, t.Path("BData.Hst"));
  EXPECT_EQ(FailureReason(file.failure, 0), "No such file or directory");
  TextFile text;
  EXPECT_FALSE(TextOpenRead(text, t.run.folder, "Wormhole.Ori"));
  EXPECT_EQ(text.failure.error, ENOENT);
}
