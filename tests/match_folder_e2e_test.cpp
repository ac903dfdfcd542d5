// The match folder's picture of names: listed once per run at the first
// lookup, kept current with what Riftlane itself creates and erases, and a
// folder that cannot be listed failing every lookup without a guessed name.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <set>

#include "platform/files.h"
#include "support/in_process_match.h"
#include "support/process_runner.h"
#include "support/system_faults.h"
#include "support/test_console.h"

// A file another process makes after the first lookup is not in the
// picture; the next run lists the folder again and finds it.
TEST(MatchFolder, ListedOncePerRun) {
  InProcessMatch t;
  WriteBytes(t.Path("Ship.Hst"), Bytes(10, 1));
  BinaryFile ships;
  ASSERT_EQ(BinOpenExisting(ships, t.run.folder, "SHIP.HST"), OPEN_OK);
  EXPECT_EQ(ships.failure.path, t.Path("Ship.Hst"));
  ASSERT_TRUE(BinClose(ships));

  WriteText(t.Path("WORMHOLE.TXT"), "  100  200  300  400    5    6\r\n");
  TextFile list;
  EXPECT_FALSE(TextOpenRead(list, t.run.folder, "Wormhole.Txt"));
  EXPECT_EQ(list.failure.error, ENOENT);
  EXPECT_EQ(list.failure.path, t.Path("Wormhole.Txt"));

  RunState& next = t.NextRun();
  ASSERT_TRUE(TextOpenRead(list, next.folder, "Wormhole.Txt"));
  EXPECT_EQ(list.failure.path, t.Path("WORMHOLE.TXT"));
  std::string line;
  ASSERT_TRUE(TextReadLine(list, line));
  EXPECT_EQ(line, "  100  200  300  400    5    6");
  EXPECT_TRUE(TextClose(list));
}

// What Riftlane creates is found under any case at once; what it erases is
// gone, so a create after it makes the name as Riftlane spells it.
TEST(MatchFolder, OwnCreatesAndErasesKeepThePictureCurrent) {
  InProcessMatch t;
  MatchFolder& folder = t.run.folder;
  BinaryFile probe;
  ASSERT_EQ(BinOpenExisting(probe, folder, "Riftlane.Sta"), OPEN_MISSING);  // listed now

  BinaryFile status;
  ASSERT_TRUE(BinCreate(status, folder, "Riftlane.Sta"));
  const uint8_t pair[4] = {84, 0, 1, 0};
  ASSERT_TRUE(BinWrite(status, pair, 4));
  ASSERT_TRUE(BinClose(status));
  ASSERT_EQ(BinOpenExisting(probe, folder, "RIFTLANE.STA"), OPEN_OK);
  EXPECT_EQ(probe.failure.path, t.Path("Riftlane.Sta"));
  ASSERT_TRUE(BinClose(probe));

  TextFile log;
  ASSERT_TRUE(TextCreate(log, folder, "Riftlane.Log"));
  ASSERT_TRUE(TextClose(log));
  ASSERT_TRUE(TextOpenAppend(log, folder, "riftlane.log"));
  ASSERT_TRUE(TextWriteLine(log, "second"));
  ASSERT_TRUE(TextClose(log));
  EXPECT_EQ(ReadText(t.Path("Riftlane.Log")), "second\r\n");

  ASSERT_TRUE(FileErase(folder, "riftlane.STA"));
  EXPECT_EQ(BinOpenExisting(probe, folder, "Riftlane.Sta"), OPEN_MISSING);
  EXPECT_EQ(probe.failure.error, ENOENT);
  EXPECT_EQ(NameSet(t.dir), std::set<std::string>{"Riftlane.Log"});
}

// A name already there in another case is the one every operation of the
// run uses: opened, emptied by a create, appended to and erased, never a
// second spelling beside it. Once erased, a create spells the name anew.
TEST(MatchFolder, ExistingSpellingIsUsedByEveryOperation) {
  InProcessMatch t;
  MatchFolder& folder = t.run.folder;
  WriteBytes(t.Path("riftlane.sta"), Bytes(2000, 7));
  WriteText(t.Path("RIFTLANE.LOG"), "old\r\n");

  BinaryFile status;
  ASSERT_EQ(BinOpenExisting(status, folder, "Riftlane.Sta"), OPEN_OK);
  EXPECT_EQ(status.failure.path, t.Path("riftlane.sta"));
  ASSERT_TRUE(BinClose(status));
  ASSERT_TRUE(BinCreate(status, folder, "Riftlane.Sta"));
  const uint8_t one = 1;
  ASSERT_TRUE(BinWrite(status, &one, 1));
  ASSERT_TRUE(BinClose(status));
  EXPECT_EQ(ReadBytes(t.Path("riftlane.sta")), Bytes(1, 1));

  TextFile log;
  ASSERT_TRUE(TextOpenAppend(log, folder, "Riftlane.Log"));
  ASSERT_TRUE(TextWriteLine(log, "new"));
  ASSERT_TRUE(TextClose(log));
  ASSERT_TRUE(TextCreate(log, folder, "Riftlane.Log"));
  ASSERT_TRUE(TextWriteLine(log, "only"));
  ASSERT_TRUE(TextClose(log));
  EXPECT_EQ(ReadText(t.Path("RIFTLANE.LOG")), "only\r\n");
  EXPECT_EQ(NameSet(t.dir), (std::set<std::string>{"RIFTLANE.LOG", "riftlane.sta"}));

  ASSERT_TRUE(FileErase(folder, "Riftlane.Sta"));
  EXPECT_EQ(NameSet(t.dir), std::set<std::string>{"RIFTLANE.LOG"});
  ASSERT_TRUE(BinCreate(status, folder, "Riftlane.Sta"));
  ASSERT_TRUE(BinClose(status));
  EXPECT_EQ(NameSet(t.dir), (std::set<std::string>{"RIFTLANE.LOG", "Riftlane.Sta"}));
}

// A folder that may be entered and written but not read: no lookup can
// succeed, so no file is opened, made or erased under a guessed name. The
// system's refusal to list it is played by a layer of the file table, so
// that it binds whatever the user; the last test meets it by the mode.
class UnlistableFolder : public testing::Test {
 protected:
  std::string dir = MakeTempDir();
  Bytes status = Bytes(2000, 3);
  SystemFaults system;
  FileLayer layer;  // the platform's table, the listing refused
  void SetUp() override {
    WriteMatch(dir, NewMatch());
    WriteBytes(dir + "riftlane.sta", status);
    before = Contents();
    system.listing_denied = true;
    WrapWithSystemFaults(layer, system);
  }
  void TearDown() override { RemoveTree(dir); }
  std::map<std::string, Bytes> Contents() const {
    std::map<std::string, Bytes> files;
    for (const std::string& name : NameSet(dir)) files[name] = ReadBytes(dir + name);
    return files;
  }
  // The standard-error line of a run that could not look up its log.
  void ExpectError15(const std::vector<std::string>& error_lines) const {
    ASSERT_FALSE(error_lines.empty());
    const std::string& line = error_lines.back();
    EXPECT_EQ(line.rfind("riftlane: error 15: ", 0), 0u) << line;
    const std::string tail = "(" + dir + "Riftlane.Log: Permission denied)";
    ASSERT_GE(line.size(), tail.size());
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
  }
  std::map<std::string, Bytes> before;
};

TEST_F(UnlistableFolder, EveryLookupFails) {
  MatchFolder folder;
  SetMatchFolder(folder, dir);
  folder.ops = &layer.ops;
  std::string path;
  int error = 0;
  EXPECT_FALSE(ResolveName(folder, "Riftlane.Sta", path, error));
  EXPECT_EQ(error, EACCES);

  BinaryFile file;
  EXPECT_EQ(BinOpenExisting(file, folder, "Riftlane.Sta"), OPEN_FAILED);
  EXPECT_EQ(file.failure.error, EACCES);
  EXPECT_EQ(file.failure.path, dir + "Riftlane.Sta");
  EXPECT_EQ(file.handle, -1);
  // Even the name as it is spelled on disk is not opened.
  EXPECT_EQ(BinOpenExisting(file, folder, "riftlane.sta"), OPEN_FAILED);
  EXPECT_EQ(file.handle, -1);
  EXPECT_FALSE(BinCreate(file, folder, "Riftlane.Sta"));
  EXPECT_EQ(file.failure.error, EACCES);
  TextFile log;
  EXPECT_FALSE(TextCreate(log, folder, "Riftlane.Log"));
  EXPECT_EQ(log.failure.error, EACCES);
  FileFailure erase;
  EXPECT_FALSE(FileErase(folder, "riftlane.sta", &erase));
  EXPECT_EQ(erase.error, EACCES);
  EXPECT_EQ(Contents(), before);
}

TEST_F(UnlistableFolder, RunEndsWith15AndMakesNothing) {
  RunResult r = RunInProcess({"/a", dir}, layer.ops);
  RemoveTestConsole();
  EXPECT_EQ(r.exit_code, 15);
  ExpectError15(r.errors);
  EXPECT_EQ(Contents(), before);
}

// The program itself on a folder whose mode refuses the listing: the system
// says what the layer above plays.
TEST_F(UnlistableFolder, ByItsModeTheProgramEndsWith15) {
  if (geteuid() == 0) GTEST_SKIP() << "file modes do not bind root";
  ASSERT_EQ(chmod(dir.c_str(), 0333), 0);
  ProcessResult r = RunRiftlaneBinary(dir, {"/a", MatchDirArg(dir)});
  chmod(dir.c_str(), 0755);
  EXPECT_EQ(r.exit_code, 15);
  ExpectError15(r.error_lines);
  EXPECT_EQ(Contents(), before);
}
