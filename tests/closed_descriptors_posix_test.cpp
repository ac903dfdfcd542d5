// A run started with standard input, output or error closed, in every
// combination: no game file or log may take descriptor 0, 1 or 2 and so
// receive the screen's lines or be read as keys. The files equal those of
// the same run with all three open, and the run ends normally.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/match_builder.h"
#include "support/spawned_program.h"
#include "support/walk_matches.h"

namespace {

const char* const kBinary = RIFTLANE_BINARY;

using Phase = PhaseOnMatch;
const auto& kPhases = kPhasesOnMatches;

struct Outcome {
  FinishedProgram process;
  std::map<std::string, Bytes> files;
  std::vector<std::string> log;
  std::vector<std::string> screen;  // as the log is made comparable
};

Outcome RunClosed(const Phase& phase, unsigned closed) {
  std::string dir = MakeTempDir();
  WriteMatch(dir, phase.match());
  SpawnOptions options;
  options.stdin_mode = (closed & 1) ? STDIN_CLOSED : STDIN_NULL;
  options.output_closed = (closed & 2) != 0;
  options.error_closed = (closed & 4) != 0;
  Outcome out;
  out.process = RunProgram(kBinary, {phase.option, dir}, options);
  out.files = GameFiles(dir);
  out.log = ComparableLog(dir);
  out.screen = ComparableLines(out.process.out_lines, dir);
  RemoveTree(dir);
  return out;
}

std::string ClosedNames(unsigned closed) {
  std::string names;
  const char* const streams[] = {"input", "output", "error"};
  for (int k = 0; k < 3; k++)
    if (closed & (1u << k)) names += std::string(names.empty() ? "" : "+") + streams[k];
  return names.empty() ? "none closed" : names + " closed";
}

int Count(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0) n++;
  return n;
}

}  // namespace

TEST(ClosedDescriptorsPosix, EveryCombinationLeavesTheFilesOfANormalRun) {
  for (const Phase& phase : kPhases) {
    Outcome open = RunClosed(phase, 0);
    ASSERT_TRUE(EndedWithCode(open.process, 0)) << phase.option << ": " << open.process.err;
    ASSERT_FALSE(open.process.out.empty()) << "the screen of a normal run is empty";
    for (unsigned closed = 1; closed < 8; closed++) {
      SCOPED_TRACE(std::string(phase.option) + ", " + ClosedNames(closed));
      Outcome out = RunClosed(phase, closed);
      EXPECT_TRUE(EndedWithCode(out.process, 0)) << DescribeStatus(out.process.status);
      EXPECT_EQ(FilesDiffer(open.files, out.files), "");
      EXPECT_EQ(out.log, open.log);
      // What would show if the screen went into a file.
      EXPECT_EQ(Count(out.log, "This is Riftlane, Version"), 1);
      EXPECT_EQ(out.files["Ship.Hst"].size(), kShipHstSize);
      if (out.files.count("Riftlane.Sta") != 0) {
        EXPECT_EQ(out.files["Riftlane.Sta"].size(), 2000u);
      }
      // The streams still open get what they would have got.
      if ((closed & 2) == 0) {
        EXPECT_EQ(out.screen, open.screen);
      }
      if ((closed & 4) == 0) {
        EXPECT_EQ(out.process.err, open.process.err);
      }
    }
  }
}
