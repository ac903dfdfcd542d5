// riftlane-show against an index that claims the most it can: 65,535
// records, each for a player of its own, into a sparse Mess.Ext of 4 GiB.
// The text is read message by message, so time and memory follow what is
// printed, not what the files claim to hold.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>

#include "support/match_builder.h"
#include "support/process_runner.h"

// A few MiB of its own; under AddressSanitizer the shadow memory comes on top.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kPeakKiB = 256 * 1024;
#else
constexpr long kPeakKiB = 32 * 1024;
#endif

TEST(ShowHostileIndex, ManyPlayersAndAHugeSparseText) {
  std::string dir = MakeTempDir();
  WriteBytes(dir + "Ship.Hst", NewMatch().ship_hst);
  const uint64_t kTextSize = 4ull << 30;
  const uint32_t kRecords = 65535;
  Bytes line = EncodeLines({"far out"});
  int text = open((dir + "Mess.Ext").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  ASSERT_GE(text, 0);
  ASSERT_EQ(ftruncate(text, static_cast<off_t>(kTextSize)), 0);
  Bytes index(2 + 8 * kRecords, 0);
  PutLe16(index, 0, static_cast<int16_t>(kRecords));
  for (uint32_t n = 1; n <= kRecords; n++) {
    // Every 16th record points past the end; the others at one message each,
    // spread over the whole file.
    uint64_t position = n % 16 == 0 ? kTextSize - 3 : (kTextSize / kRecords) * (n - 1) + 1;
    if (n % 16 != 0) {
      ASSERT_EQ(pwrite(text, line.data(), line.size(), static_cast<off_t>(position - 1)),
                static_cast<ssize_t>(line.size()));
    }
    size_t at = 2 + 8 * (n - 1);
    PutLe16(index, at, static_cast<int16_t>(32768 - n));  // a player of its own, descending
    for (int b = 0; b < 4; b++) index[at + 2 + b] = static_cast<uint8_t>(position >> (8 * b));
    PutLe16(index, at + 6, static_cast<int16_t>(line.size()));
  }
  close(text);
  WriteBytes(dir + "MessPnt.Ext", index);

  auto start = std::chrono::steady_clock::now();
  FinishedProgram r = RunProgram(ShowBinaryPath(), {dir, "messages"});
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
  RemoveTree(dir);

  EXPECT_EQ(r.exit_code, 1);
  EXPECT_LT(seconds, 10.0);
  EXPECT_LT(usage.ru_maxrss, kPeakKiB) << "KiB at the peak";
  size_t players = 0, far_out = 0, beyond = 0;
  for (const std::string& l : r.out_lines) {
    players += l.rfind("Player ", 0) == 0 && l.find(": 1 message") != std::string::npos;
    far_out += l == "    | far out";
  }
  for (size_t at = r.err.find("; not read\n"); at != std::string::npos;
       at = r.err.find("; not read\n", at + 1))
    beyond++;
  EXPECT_EQ(players, kRecords);
  EXPECT_EQ(far_out, kRecords - kRecords / 16);
  EXPECT_EQ(beyond, kRecords / 16);
  // By player: the lowest player first, which is the index's last record.
  EXPECT_EQ(r.out_lines.at(4), "Player -32767: 1 message");
  EXPECT_EQ(r.out_lines.at(5).rfind("  message 65535 ", 0), 0u);
}
