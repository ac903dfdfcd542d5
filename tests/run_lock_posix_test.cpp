// The run lock on POSIX: a second process on the same match directory, however
// the directory is spelled, waits (saying so once) until the first releases;
// a directory that cannot be opened, or a lock the fault seam refuses, leaves
// the run unlocked. The folder the lock holds open is forced to the disk
// through the lock's handle while it is held, and only that folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/os_files.h"
#include "platform/run_lock.h"
#include "support/fault_plan.h"
#include "support/forked_child.h"
#include "support/match_builder.h"

namespace {

struct WaitNote {
  int waits = 0;
  int tell_fd = -1;  // gets a 'w' at each wait when set
};

void NoteWait(void* context) {
  auto* note = static_cast<WaitNote*>(context);
  note->waits++;
  if (note->tell_fd >= 0 && write(note->tell_fd, "w", 1) != 1) _exit(90);
}

struct RunLockPosix : ::testing::Test {
  std::string dir = MakeTempDir();  // ends in "/"
  FileFaultPlan faults;
  FileLayer fault_layer;  // counts into faults
  RunLockPosix() { WrapWithFaults(fault_layer, faults); }
  ~RunLockPosix() override { RemoveTree(dir); }
};

TEST_F(RunLockPosix, SecondRunWaitsUntilTheFirstReleases) {
  struct Case {
    const char* name;
    bool from_inside;  // the second run works in the directory and names it ""
    bool bare;         // the directory without its final separator
  };
  const Case cases[] = {
      {"same spelling", false, false},
      {"without the separator", false, true},
      {"current directory", true, false},
  };
  for (const Case& c : cases) {
    RunLock first;
    WaitNote first_note;
    ASSERT_EQ(TakeRunLock(first, dir, NoteWait, &first_note), LOCK_TAKEN) << c.name;
    EXPECT_TRUE(first.held) << c.name;
    EXPECT_EQ(first_note.waits, 0) << c.name;

    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    pid_t child = StartChild([&] {
      close(channel[0]);
      std::string path = dir;
      if (c.bare) path.pop_back();
      if (c.from_inside) {
        if (chdir(dir.c_str()) != 0) return 91;
        path = "";
      }
      RunLock second;
      WaitNote note{0, channel[1]};
      LockResult got = TakeRunLock(second, path, NoteWait, &note);
      const char report[2] = {static_cast<char>('0' + got), static_cast<char>('0' + note.waits)};
      if (write(channel[1], report, 2) != 2) return 92;
      return second.held ? 0 : 93;
    });
    close(channel[1]);

    EXPECT_EQ(ReadFor(channel[0], 1, 5000), "w") << c.name;
    // While the first holds the lock, the second gets no further.
    EXPECT_EQ(ReadFor(channel[0], 1, 300), "") << c.name;
    ReleaseRunLock(first);
    EXPECT_FALSE(first.held) << c.name;
    const std::string after_wait = {static_cast<char>('0' + LOCK_TAKEN_AFTER_WAIT), '1'};
    EXPECT_EQ(ReadFor(channel[0], 2, 5000), after_wait) << c.name;
    int status = WaitChild(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << " status " << status;
    close(channel[0]);
  }
}

TEST_F(RunLockPosix, LockTakenAgainOnTheSameObjectDoesNotWaitForItself) {
  int status = RunInChild([&] {
    RunLock lock;
    WaitNote note;
    if (TakeRunLock(lock, dir, NoteWait, &note) != LOCK_TAKEN) return 1;
    if (TakeRunLock(lock, dir, NoteWait, &note) != LOCK_TAKEN) return 2;
    ReleaseRunLock(lock);
    return note.waits == 0 && !lock.held ? 0 : 3;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(RunLockPosix, NotTakenWhenTheDirectoryCannotBeOpenedFailedWhenLockingFails) {
  int file = open((dir + "plain").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(file, 0);
  close(file);
  struct Case {
    const char* name;
    std::string path;
    bool refuse;
    LockResult result;
  };
  const Case cases[] = {
      {"missing directory", dir + "missing/", false, LOCK_NOT_TAKEN},
      {"a file, not a directory", dir + "plain", false, LOCK_NOT_TAKEN},
      {"refused by the file table", dir, true, LOCK_FAILED},
  };
  for (const Case& c : cases) {
    faults = FileFaultPlan();
    faults.record = true;
    if (c.refuse) faults.fail_at = 1;
    RunLock lock;
    WaitNote note;
    EXPECT_EQ(TakeRunLock(lock, c.path, NoteWait, &note, fault_layer.ops), c.result) << c.name;
    if (c.result == LOCK_FAILED) {
      EXPECT_EQ(LockFailureReason(lock), "Input/output error");
    }
    EXPECT_FALSE(lock.held) << c.name;
    EXPECT_EQ(lock.fd, -1) << c.name;
    EXPECT_EQ(note.waits, 0) << c.name;
    // Taking the lock is one call of the file table, made first.
    ASSERT_EQ(faults.ops.size(), 1u) << c.name;
    EXPECT_EQ(faults.ops[0].kind, FOP_LOCK) << c.name;
    EXPECT_STREQ(FileOpKindName(FOP_LOCK), "lock");
  }
}

TEST_F(RunLockPosix, HeldElsewhereSeesAnotherRunsLockAndLeavesAFreeOneFree) {
  struct Case {
    const char* name;
    bool child_holds;
    std::string path;
    bool held;
  };
  std::string bare = dir.substr(0, dir.size() - 1);
  const Case cases[] = {
      {"held, same spelling", true, dir, true},
      {"held, without the separator", true, bare, true},
      {"free", false, dir, false},
      {"missing directory", false, dir + "missing/", false},
  };
  for (const Case& c : cases) {
    int told[2], done[2];
    ASSERT_EQ(pipe(told), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t child = StartChild([&] {
      close(told[0]);
      close(done[1]);
      RunLock lock;
      if (c.child_holds && TakeRunLock(lock, dir, nullptr, nullptr) != LOCK_TAKEN) return 1;
      if (write(told[1], "h", 1) != 1) return 2;
      ReadFor(done[0], 1, 5000);  // holds on until the parent has looked
      return 0;
    });
    close(told[1]);
    close(done[0]);
    ASSERT_EQ(ReadFor(told[0], 1, 5000), "h") << c.name;
    EXPECT_EQ(RunLockHeldElsewhere(c.path), c.held) << c.name;
    if (write(done[1], "x", 1) != 1) ADD_FAILURE() << c.name;
    close(done[1]);
    close(told[0]);
    int status = WaitChild(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << " status " << status;
  }
  // Once the other run has ended, the lock is free, and looking did not take it.
  EXPECT_FALSE(RunLockHeldElsewhere(dir));
  RunLock lock;
  EXPECT_EQ(TakeRunLock(lock, dir, nullptr, nullptr), LOCK_TAKEN);
  ReleaseRunLock(lock);
}

// The lock's handle is the folder that was locked, wherever it is moved: the
// file calls given it reach that folder, not whatever now has its name; and
// the lock given up hands out no handle any more.
TEST_F(RunLockPosix, TheLocksHandleStaysWithTheLockedFolder) {
  std::string locked = dir + "locked/";
  std::string moved = dir + "moved/";
  ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
  RunLock lock;
  ASSERT_EQ(TakeRunLock(lock, locked, nullptr, nullptr, fault_layer.ops), LOCK_TAKEN);
  int folder = RunLockFolderHandle(lock);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(rename(locked.c_str(), moved.c_str()), 0);
  ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
  int made = OsOpen(folder, locked + "Ship.Hst", OS_CREATE_READ_WRITE);
  ASSERT_GE(made, 0);
  EXPECT_TRUE(OsClose(made));
  EXPECT_TRUE(OsExists(folder, locked + "Ship.Hst"));
  EXPECT_TRUE(OsSyncFolder(folder, locked));
  EXPECT_EQ(access((moved + "Ship.Hst").c_str(), F_OK), 0);
  EXPECT_NE(access((locked + "Ship.Hst").c_str(), F_OK), 0);
  ReleaseRunLock(lock);
  EXPECT_EQ(RunLockFolderHandle(lock), kNoFolder);
}

// The lock is let go through the table it was taken through, once: letting
// go again, or of a lock never taken or not taken, asks no table.
TEST_F(RunLockPosix, TheLockIsLetGoThroughTheTableItWasTakenThrough) {
  int releases = 0;
  FileLayer counting;
  WrapFileOps(counting, fault_layer.ops, &releases);
  counting.ops.release_lock = [](void* c, RunLock& lock) {
    ++*static_cast<int*>(LayerOf(c).state);
    LayerOf(c).below->release_lock(LayerOf(c).below->context, lock);
  };
  RunLock never;
  ReleaseRunLock(never);
  EXPECT_EQ(releases, 0);
  RunLock lock;
  ASSERT_EQ(TakeRunLock(lock, dir, nullptr, nullptr, counting.ops), LOCK_TAKEN);
  EXPECT_TRUE(RunLockHeldElsewhere(dir));
  ReleaseRunLock(lock);
  EXPECT_EQ(releases, 1);
  EXPECT_FALSE(lock.held);
  EXPECT_FALSE(RunLockHeldElsewhere(dir));
  ReleaseRunLock(lock);
  EXPECT_EQ(releases, 1);
  faults.fail_at = faults.op_count + 1;
  EXPECT_EQ(TakeRunLock(lock, dir, nullptr, nullptr, counting.ops), LOCK_FAILED);
  ReleaseRunLock(lock);
  EXPECT_EQ(releases, 1);
}

}  // namespace
