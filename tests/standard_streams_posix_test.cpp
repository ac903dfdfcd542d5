// Closed standard descriptors on POSIX: each closed one of 0, 1, 2 is opened
// on /dev/null with the right direction, the open ones are left alone, and a
// file opened afterwards gets none of the three.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/standard_streams.h"
#include "support/forked_child.h"
#include "support/match_builder.h"

namespace {

struct StandardStreamsPosix : ::testing::Test {
  std::string dir = MakeTempDir();
  ~StandardStreamsPosix() override { RemoveTree(dir); }
};

// In the child: descriptors outside `closed` (a bit per descriptor) are put
// on a file of our own, those inside are closed; 0 when all comes out right.
int CheckStreams(const std::string& dir, unsigned closed) {
  int keep = open((dir + "keep").c_str(), O_CREAT | O_RDWR, 0644);
  struct stat kept, null_device;
  if (keep < 0 || fstat(keep, &kept) != 0 || stat("/dev/null", &null_device) != 0) return 1;
  for (int fd = 0; fd <= 2; fd++) {
    if (closed & (1u << fd)) close(fd);
    else dup2(keep, fd);
  }
  close(keep);

  OpenClosedStandardStreams();

  for (int fd = 0; fd <= 2; fd++) {
    struct stat now;
    if (fstat(fd, &now) != 0) return 10 + fd;
    if (closed & (1u << fd)) {
      if (!S_ISCHR(now.st_mode) || now.st_rdev != null_device.st_rdev) return 20 + fd;
      int mode = fcntl(fd, F_GETFL) & O_ACCMODE;
      if (mode != (fd == 0 ? O_RDONLY : O_WRONLY)) return 30 + fd;
    } else if (now.st_ino != kept.st_ino || now.st_dev != kept.st_dev) {
      return 40 + fd;
    }
  }
  int game = open((dir + "game").c_str(), O_CREAT | O_RDWR, 0644);
  return game > 2 ? 0 : 50 + game;
}

TEST_F(StandardStreamsPosix, ClosedOnesGoToTheNullDeviceAndOpenOnesStay) {
  const unsigned cases[] = {0b001, 0b010, 0b100, 0b111, 0b000};
  for (unsigned closed : cases) {
    int status = RunInChild([&] { return CheckStreams(dir, closed); });
    EXPECT_TRUE(WIFEXITED(status)) << closed;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "closed set " << closed;
  }
}

}  // namespace
