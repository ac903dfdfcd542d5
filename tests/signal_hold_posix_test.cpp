// Held ending signals on POSIX: one raised while held waits until the
// release and then ends the process by that signal, after the work done
// meanwhile; the fault seam raises one just before a chosen operation.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>

#include "platform/signal_hold.h"
#include "support/fault_plan.h"
#include "support/forked_child.h"
#include "support/match_builder.h"

namespace {

// A child that ends by a signal under test: default dispositions, no core.
void PrepareChild() {
  rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(s, SIG_DFL);
}

bool Pending(int signal_number) {
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, signal_number) == 1;
}

struct SignalHoldPosix : ::testing::Test {
  std::string dir = MakeTempDir();
  ~SignalHoldPosix() override { RemoveTree(dir); }
};

TEST_F(SignalHoldPosix, SignalWhileHeldTakesEffectOnRelease) {
  const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  for (int which = 1; which <= 4; which++) {
    std::string marker = dir + "marker" + std::to_string(which);
    int status = RunInChild([&] {
      PrepareChild();
      SignalHold hold;
      HoldEndingSignals(hold);
      HoldEndingSignals(hold);  // a second hold must keep the first one's mask
      RaiseEndingSignal(which);
      int fd = open(marker.c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd < 0) return 1;
      close(fd);
      ReleaseEndingSignals(hold);
      return 2;  // not reached: the signal ends the process
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << which << " status " << status;
    EXPECT_EQ(WTERMSIG(status), signals[which - 1]) << which;
    EXPECT_EQ(access(marker.c_str(), F_OK), 0) << which;
  }
}

TEST_F(SignalHoldPosix, ReleaseRestoresASignalBlockedBeforeTheHold) {
  int status = RunInChild([] {
    PrepareChild();
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_BLOCK, &interrupt, nullptr);
    SignalHold hold;
    HoldEndingSignals(hold);
    RaiseEndingSignal(1);
    if (EndingSignalPending(hold)) return 3;  // blocked: it never arrived
    ReleaseEndingSignals(hold);
    if (hold.held) return 1;
    return Pending(SIGINT) ? 0 : 2;  // still blocked, still pending
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(SignalHoldPosix, FaultSeamRaisesTheSignalBeforeTheChosenOperation) {
  int status = RunInChild([] {
    PrepareChild();
    SignalHold hold;
    HoldEndingSignals(hold);
    FileFaultPlan faults;
    faults.signal_at = 2;
    faults.signal_which = 2;
    if (!FaultPlanPermits(faults, FOP_WRITE, "a")) return 1;
    if (EndingSignalPending(hold)) return 2;                  // too early
    if (!FaultPlanPermits(faults, FOP_WRITE, "b")) return 3;  // the operation itself goes ahead
    if (!EndingSignalPending(hold)) return 4;
    ReleaseEndingSignals(hold);
    return 5;
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

// The first of two signals noted while held is the one that ends the
// process; nothing written after the hold began is cut short by either.
TEST_F(SignalHoldPosix, TheFirstSignalNotedEndsTheProcessAtRelease) {
  std::string marker = dir + "marker";
  int status = RunInChild([&] {
    PrepareChild();
    SignalHold hold;
    HoldEndingSignals(hold);
    if (EndingSignalPending(hold)) return 1;
    RaiseEndingSignal(4);  // quit, then the hang-up (the lower number)
    if (!EndingSignalPending(hold)) return 2;
    kill(getpid(), SIGHUP);
    int fd = open(marker.c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd < 0) return 3;
    close(fd);
    ReleaseEndingSignals(hold);
    return 4;  // not reached
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGQUIT);
  EXPECT_EQ(access(marker.c_str(), F_OK), 0);
}

// A hang-up the run was started to ignore (as under nohup) stays ignored
// while held and after the release; the others are still noted.
TEST_F(SignalHoldPosix, AnIgnoredSignalStaysIgnored) {
  int status = RunInChild([] {
    PrepareChild();
    signal(SIGHUP, SIG_IGN);
    SignalHold hold;
    HoldEndingSignals(hold);
    struct sigaction now {};
    sigaction(SIGHUP, nullptr, &now);
    if (now.sa_handler != SIG_IGN) return 1;
    RaiseEndingSignal(3);
    if (EndingSignalPending(hold)) return 2;
    ReleaseEndingSignals(hold);
    sigaction(SIGHUP, nullptr, &now);
    if (now.sa_handler != SIG_IGN) return 3;
    HoldEndingSignals(hold);
    RaiseEndingSignal(2);
    if (!EndingSignalPending(hold)) return 4;
    ReleaseEndingSignals(hold);
    return 5;  // not reached: the terminate ends the process
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

// A handler in force before the hold is in force after it, and a signal
// noted while held reaches it at the release instead of ending the process.
TEST_F(SignalHoldPosix, ReleaseRestoresAnEarlierHandler) {
  static volatile sig_atomic_t handled = 0;
  int status = RunInChild([] {
    PrepareChild();
    signal(SIGINT, [](int) { handled = handled + 1; });
    SignalHold hold;
    HoldEndingSignals(hold);
    RaiseEndingSignal(1);
    if (handled != 0) return 1;  // held: not yet
    ReleaseEndingSignals(hold);
    if (handled != 1) return 2;
    if (EndingSignalPending(hold)) return 3;
    raise(SIGINT);
    return handled == 2 ? 0 : 4;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A hold ended for the exit: a signal noted while held ends the process
// there, one that comes afterwards takes at once the course it had before
// the hold (the default ends the process, an ignored one stays ignored, an
// earlier handler runs), and a hold made afterwards puts back that course.
TEST_F(SignalHoldPosix, AHoldEndedForTheExitPassesEachSignalOnToItsEarlierCourse) {
  static volatile sig_atomic_t handled = 0;
  struct Case {
    const char* name;
    int (*child)();
    int ended_by;  // 0: the child returns 0
  };
  const Case cases[] = {
      {"noted while held, ends the process at the end of the hold",
       [] {
         SignalHold hold;
         HoldEndingSignals(hold);
         RaiseEndingSignal(4);
         if (!EndingSignalPending(hold)) return 1;
         EndHoldForExit(hold);
         return 2;
       },
       SIGQUIT},
      {"after the end of the hold, ends the process at once",
       [] {
         SignalHold hold;
         HoldEndingSignals(hold);
         EndHoldForExit(hold);
         if (hold.held) return 1;
         RaiseEndingSignal(2);
         return 2;
       },
       SIGTERM},
      {"ignored before the hold, stays ignored after it",
       [] {
         signal(SIGHUP, SIG_IGN);
         SignalHold hold;
         HoldEndingSignals(hold);
         EndHoldForExit(hold);
         RaiseEndingSignal(3);
         return 0;
       },
       0},
      {"an earlier handler runs for one that comes after the end",
       [] {
         signal(SIGINT, [](int) { handled = handled + 1; });
         SignalHold hold;
         HoldEndingSignals(hold);
         EndHoldForExit(hold);
         RaiseEndingSignal(1);
         RaiseEndingSignal(1);
         return handled == 2 ? 0 : 1;
       },
       0},
      {"a later hold notes one and its release ends the process",
       [] {
         SignalHold first;
         HoldEndingSignals(first);
         EndHoldForExit(first);
         SignalHold second;
         HoldEndingSignals(second);
         RaiseEndingSignal(1);
         if (!EndingSignalPending(second)) return 1;
         ReleaseEndingSignals(second);
         return 2;
       },
       SIGINT},
      {"a later hold's release puts back the default action",
       [] {
         SignalHold first;
         HoldEndingSignals(first);
         EndHoldForExit(first);
         SignalHold second;
         HoldEndingSignals(second);
         ReleaseEndingSignals(second);
         struct sigaction now {};
         sigaction(SIGTERM, nullptr, &now);
         return now.sa_handler == SIG_DFL ? 0 : 1;
       },
       0},
  };
  for (const Case& c : cases) {
    int status = RunInChild([&] {
      PrepareChild();
      return c.child();
    });
    if (c.ended_by != 0) {
      ASSERT_TRUE(WIFSIGNALED(status)) << c.name << ": status " << status;
      EXPECT_EQ(WTERMSIG(status), c.ended_by) << c.name;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": status " << status;
    }
  }
}

}  // namespace
