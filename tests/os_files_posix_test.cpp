// The POSIX calls under the file layer: the size asked of a handle is its
// own file's, as the file is then, after any change since the open; a file
// the open does not find is missing only when the folder holds no entry of
// its name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files.h"
#include "platform/os_files.h"
#include "support/match_builder.h"

namespace {

struct OsFilesPosix : ::testing::Test {
  std::string dir = MakeTempDir();
  ~OsFilesPosix() override { RemoveTree(dir); }
  std::string Path(const std::string& name) const { return dir + name; }
  uint32_t SizeOf(int handle) {
    uint32_t size = 0xDEAD;
    EXPECT_TRUE(OsSize(handle, size));
    return size;
  }
};

TEST_F(OsFilesPosix, TheSizeOfEachHandleIsItsOwnFile) {
  WriteBytes(Path("a"), Bytes(10, 1));
  WriteBytes(Path("b"), Bytes(20, 2));
  int a = OsOpen(kNoFolder, Path("a"), OS_READ_ONLY);
  int b = OsOpen(kNoFolder, Path("b"), OS_READ_ONLY);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_EQ(SizeOf(a), 10u);
  EXPECT_EQ(SizeOf(b), 20u);
  EXPECT_TRUE(OsClose(a));
  EXPECT_TRUE(OsClose(b));
}

// Each step changes the file the handle stands for after its open; the size
// asked next is the file's as it is then.
TEST_F(OsFilesPosix, TheSizeFollowsEachChangeAfterTheOpen) {
  struct Case {
    const char* change;
    uint32_t size_after;
  };
  const Case cases[] = {{"write", 15}, {"write through another handle", 15}, {"create over it", 0}};
  for (const Case& c : cases) {
    std::string change = c.change;
    WriteBytes(Path("f"), Bytes(10, 1));
    int earlier = OsOpen(kNoFolder, Path("f"), OS_READ_WRITE);  // open before the handle
    ASSERT_GE(earlier, 0);
    int handle = OsOpen(kNoFolder, Path("f"), OS_READ_WRITE);
    ASSERT_GE(handle, 0);
    if (change == "write" || change == "write through another handle") {
      int writer = change == "write" ? handle : earlier;
      ASSERT_TRUE(OsSeek(writer, 10));
      uint8_t more[5] = {};
      ASSERT_EQ(OsWrite(writer, more, 5), 5);
    } else {
      int other = OsOpen(kNoFolder, Path("f"), OS_CREATE_READ_WRITE);  // empties the same file
      ASSERT_GE(other, 0);
      EXPECT_EQ(SizeOf(other), 0u);
      EXPECT_TRUE(OsClose(other));
    }
    EXPECT_EQ(SizeOf(handle), c.size_after) << change;
    EXPECT_TRUE(OsClose(handle));
    EXPECT_TRUE(OsClose(earlier));
  }
}

// An entry that leads nowhere (a link to nothing) is a file that exists but
// will not open, never a missing one that a caller would create anew; a
// name without an entry is missing, in any case of its letters.
TEST_F(OsFilesPosix, OnlyANameWithoutAnEntryIsMissing) {
  ASSERT_EQ(symlink((dir + "gone").c_str(), Path("Riftlane.Sta").c_str()), 0);
  MatchFolder folder;
  SetMatchFolder(folder, dir);
  BinaryFile file;
  EXPECT_EQ(BinOpenExisting(file, folder, "RIFTLANE.STA"), OPEN_FAILED);
  EXPECT_EQ(file.failure.error, ENOENT);
  EXPECT_EQ(file.failure.path, Path("Riftlane.Sta"));
  EXPECT_EQ(BinOpenReadOnly(file, folder, "Riftlane.Sta"), OPEN_FAILED);
  EXPECT_EQ(BinOpenExisting(file, folder, "Riftlane.Jnl"), OPEN_MISSING);
  EXPECT_EQ(file.failure.error, ENOENT);
  EXPECT_EQ(file.failure.path, Path("Riftlane.Jnl"));
}

}  // namespace
