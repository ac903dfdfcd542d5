// An ending signal and the report: a signal noted while a phase gathers its
// lines ends the run at the next file operation, after every line gathered
// until then is in the log and on the screen, however many lines there are
// (the report sending lines out as its room fills does not end the run
// early), and nothing of that operation is done.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "data/report.h"
#include "data/run_state.h"
#include "platform/console.h"
#include "platform/signal_hold.h"
#include "support/forked_child.h"
#include "support/match_builder.h"

namespace {

// The screen of the child: each line with "\n" into a file of the test's.
std::string screen_path;

void ScreenLines(const LineBatch& lines) {
  FILE* screen = std::fopen(screen_path.c_str(), "ab");
  if (screen == nullptr) return;
  for (size_t i = 0; i < LineCount(lines); i++) {
    std::string_view line = LineAt(lines, i);
    std::fwrite(line.data(), 1, line.size(), screen);
    std::fputc('\n', screen);
  }
  std::fclose(screen);
}

std::string LineText(int i) {
  return "Ship " + std::to_string(i) + " reported as line " + std::to_string(i) + " of the phase.";
}

struct SignalCase {
  const char* name;
  int lines;      // gathered in all
  int signal_at;  // the signal comes after this many of them
};

TEST(ReportSignalPosix, TheLinesGatheredBeforeTheNextOperationAreWrittenFirst) {
  const SignalCase cases[] = {
      {"a few lines, the signal before them", 3, 0},
      {"a few lines, the signal among them", 3, 2},
      {"more lines than one write takes, the signal first", 2000, 0},
      {"more lines than one write takes, the signal among them", 2000, 700},
  };
  for (const SignalCase& c : cases) {
    std::string dir = MakeTempDir();
    screen_path = dir + "screen";
    int status = RunInChild([&] {
      rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      signal(SIGTERM, SIG_DFL);
      static ConsoleOps console = PlatformConsole();
      console.write_lines = ScreenLines;
      RunState run;
      run.console = &console;
      SetMatchFolder(run.folder, dir);
      AttachReport(run);
      if (!TextCreate(run.log_file, run.folder, "Riftlane.Log")) return 1;
      run.log_open = true;
      HoldEndingSignals(run.signals);
      for (int i = 1; i <= c.lines; i++) {
        if (i == c.signal_at + 1) RaiseEndingSignal(2);
        WriteLog(run, LineText(i));
      }
      BinaryFile next;
      BinCreate(next, run.folder, "after");  // the next operation: the signal ends the run
      return 2;
    });
    std::string expected_log, expected_screen;
    for (int i = 1; i <= c.lines; i++) {
      expected_log += LineText(i) + "\r\n";
      expected_screen += LineText(i) + "\n";
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << c.name << ": " << status;
    EXPECT_EQ(ReadText(dir + "Riftlane.Log"), expected_log) << c.name;
    EXPECT_EQ(ReadText(dir + "screen"), expected_screen) << c.name;
    EXPECT_FALSE(FileExists(dir + "after")) << c.name;
    RemoveTree(dir);
  }
}

}  // namespace
