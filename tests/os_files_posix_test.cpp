// The POSIX calls under the file layer: the size asked of a handle is its
// own file's, as the file is then, after any change since the open; a file
// the open does not find is missing only when the folder holds no entry of
// its name; the folder's listing holds every entry but the folder's own, by
// the folder's handle as often as it is asked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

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

// Enough names for several reads of the listing, by the folder's handle (a
// second listing from the start again) and by the folder's path.
TEST_F(OsFilesPosix, TheListingHoldsEveryEntryEachTimeItIsAsked) {
  std::vector<std::string> made;
  for (int i = 0; i < 300; i++) {
    std::string name = "entry_" + std::to_string(i) + std::string(40, 'x');
    WriteBytes(Path(name), Bytes(1, 0));
    made.push_back(name);
  }
  ASSERT_EQ(mkdir(Path("sub").c_str(), 0755), 0);
  made.push_back("sub");
  std::sort(made.begin(), made.end());
  int folder = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  struct Listing {
    const char* how;
    int folder;
  };
  for (Listing listing : {Listing{"by the handle", folder}, Listing{"again by the handle", folder},
                          Listing{"by the path", kNoFolder}}) {
    std::vector<std::string> names = {"left from before"};
    int error = -1;
    ASSERT_TRUE(OsListNames(listing.folder, dir, names, error)) << listing.how;
    EXPECT_EQ(error, 0) << listing.how;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, made) << listing.how;
  }
  close(folder);
}

TEST_F(OsFilesPosix, AFolderThatCannotBeListedGivesTheSystemsError) {
  std::vector<std::string> names;
  int error = 0;
  EXPECT_FALSE(OsListNames(kNoFolder, Path("none/"), names, error));
  EXPECT_EQ(error, ENOENT);
  WriteBytes(Path("plain"), Bytes(10, 1));
  int file = open(Path("plain").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(file, 0);
  EXPECT_FALSE(OsListNames(file, dir, names, error));  // a handle, but of no folder
  EXPECT_EQ(error, ENOTDIR);
  EXPECT_TRUE(names.empty());
  close(file);
  EXPECT_FALSE(OsListNames(file, dir, names, error));  // a handle no longer open
  EXPECT_EQ(error, EBADF);
}

}  // namespace
