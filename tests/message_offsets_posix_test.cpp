// Message offsets at the top of the 32-bit range: index files whose last
// record ends just below, at and past 2^32, and appends that would cross it.
// Mess.Ext is a sparse file as long as the index claims, so a 4 GiB text file
// costs a few blocks; only the parts the file system keeps as data are read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/match_builder.h"
#include "support/phase_run.h"
#include "support/test_console.h"
#include "support/walk_matches.h"

namespace {

constexpr uint64_t k4GiB = 0x100000000ull;

using Record = MessageRecord;

Bytes Index(uint16_t count, const std::vector<Record>& records) {
  return MessageIndex(count, records);
}

const Bytes kRace3 = EncodeLines(MovedMessage(3, "017"));
const Bytes kRace5 = EncodeLines(MovedMessage(5, "018"));

// A match whose /a run reports ship 17 of race 3 and, with two races, ship
// 18 of race 5 after it.
MatchFiles EventMatch(int races) {
  MatchFiles m = NewMatch();
  m.wormhole_txt = std::vector<std::string>{WormholeLine(100, 100, 600, 600, 0, 0)};
  SetShip(m, 17, {.owner = 3, .fc = "WRT", .x = 1000, .y = 1000});
  SetShip(m, 18, {.owner = 5, .fc = "WRT", .x = 1000, .y = 1000});
  m.status = BuildStatus({{17, {32767, 1}}, {18, {races == 2 ? int16_t{32767} : int16_t{0}, 1}}});
  return m;
}

// The first message: 500 bytes at position 1, where a wrapped offset lands.
Bytes FirstMessage() {
  Bytes b(500);
  for (size_t i = 0; i < b.size(); i++) b[i] = static_cast<uint8_t>(30 + i % 200);
  return b;
}

struct Piece {
  uint64_t at;
  Bytes bytes;
};

// Writes the pieces into a file of the given size, zeros between them.
void WriteSparse(const std::string& path, uint64_t size, const std::vector<Piece>& pieces) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  for (const Piece& p : pieces)
    ASSERT_EQ(pwrite(fd, p.bytes.data(), p.bytes.size(), static_cast<off_t>(p.at)),
              static_cast<ssize_t>(p.bytes.size()));
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
  close(fd);
}

// Whether the file holds exactly size bytes: the pieces at their places and
// zeros everywhere else. Every data extent is read and every piece.
testing::AssertionResult HoldsExactly(const std::string& path, uint64_t size,
                                      const std::vector<Piece>& pieces) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return testing::AssertionFailure() << path << " does not open";
  struct stat st;
  fstat(fd, &st);
  testing::AssertionResult result = testing::AssertionSuccess();
  auto expected_at = [&](uint64_t at) -> uint8_t {
    for (const Piece& p : pieces)
      if (at >= p.at && at < p.at + p.bytes.size()) return p.bytes[at - p.at];
    return 0;
  };
  if (static_cast<uint64_t>(st.st_size) != size) {
    result = testing::AssertionFailure() << "size " << st.st_size << ", expected " << size;
  }
  for (const Piece& p : pieces) {
    Bytes got(p.bytes.size());
    ssize_t n = pread(fd, got.data(), got.size(), static_cast<off_t>(p.at));
    if (result && (n != static_cast<ssize_t>(got.size()) || got != p.bytes))
      result = testing::AssertionFailure() << "the piece at " << p.at << " differs";
  }
  uint64_t read_total = 0;
  off_t at = 0;
  while (result) {
    off_t data = lseek(fd, at, SEEK_DATA);
    if (data < 0) break;  // no data after at
    off_t hole = lseek(fd, data, SEEK_HOLE);
    read_total += static_cast<uint64_t>(hole - data);
    if (read_total > (64u << 20)) {
      result = testing::AssertionFailure() << "more than 64 MiB of data in " << path;
      break;
    }
    Bytes got(static_cast<size_t>(hole - data));
    ssize_t n = pread(fd, got.data(), got.size(), data);
    for (ssize_t i = 0; i < n && result; i++)
      if (got[i] != expected_at(static_cast<uint64_t>(data + i)))
        result = testing::AssertionFailure() << "byte " << (data + i) << " is " << int{got[i]};
    at = hole;
  }
  close(fd);
  return result;
}

class MessageOffsetsPosix : public testing::Test {
 protected:
  void SetUp() override {
    // Without holes a 4 GiB text file would be written out in full.
    TempMatch dir;
    std::string probe = dir.path + "probe";
    WriteSparse(probe, k4GiB, {});
    int fd = open(probe.c_str(), O_RDONLY);
    errno = 0;
    bool sparse = fd >= 0 && lseek(fd, 0, SEEK_DATA) < 0 && errno == ENXIO;
    if (fd >= 0) close(fd);
    if (!sparse) GTEST_SKIP() << "the temporary folder keeps no sparse files";
  }
};

struct OffsetCase {
  const char* name;
  uint64_t end;     // position + length of the last counted record
  uint16_t length;  // length of the last counted record
  int races;        // messages the run writes
  int code;         // the run's exit code
  int written;      // messages that reach the files
};

TEST_F(MessageOffsetsPosix, LastRecordAndAppendsAroundTheLastOffset) {
  const uint64_t s = kRace3.size();
  ASSERT_EQ(kRace5.size(), s);
  const uint64_t top = k4GiB - 1;  // the last position + length a record may reach
  const OffsetCase cases[] = {
      {"append ends one byte before the top", top - s - 1, 100, 1, 0, 1},
      {"append ends at the top", top - s, 100, 1, 0, 1},
      {"append crosses the top by one byte", top - s + 1, 100, 1, 32, 0},
      {"last record ends at 2^32 - 2", top - 1, 100, 1, 32, 0},
      {"last record ends at 2^32 - 1", top, 100, 1, 32, 0},
      {"last record ends at 2^32", k4GiB, 100, 1, 31, 0},
      {"last record ends past 2^32", k4GiB + 1, 100, 1, 31, 0},
      {"last record at the top position, longest length", 0xFFFFFFFFull + 0xFFFF, 0xFFFF, 1, 31, 0},
      {"the last record (1, 0xFFFFFFF0, 0x20)", 0xFFFFFFF0ull + 0x20, 0x20, 1, 31, 0},
      {"second append ends at the top", top - 2 * s, 100, 2, 0, 2},
      // The first of the two fits, but a failed run changes nothing.
      {"second append crosses the top", top - 2 * s + 1, 100, 2, 32, 0},
  };
  for (const OffsetCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempMatch match(EventMatch(c.races));
    const std::string& dir = match.path;
    const Record first{2, 1, 500};
    const Record last{1, static_cast<uint32_t>(c.end - c.length), c.length};
    const Bytes index = Index(2, {first, last});
    WriteBytes(dir + "MessPnt.Ext", index);
    const uint64_t text_size = c.end - 1;  // the bytes the index claims
    const std::vector<Piece> text = {{0, FirstMessage()}};
    WriteSparse(dir + "Mess.Ext", text_size, text);

    RunResult run = RunInProcess({"/a", dir});
    RemoveTestConsole();
    EXPECT_EQ(run.exit_code, c.code);
    if (c.code != 0) {
      ASSERT_FALSE(run.errors.empty());
      EXPECT_EQ(run.errors.back().rfind("riftlane: error " + std::to_string(c.code) + ": ", 0), 0u)
          << run.errors.back();
    }
    std::vector<Record> records = {first, last};
    std::vector<Piece> pieces = text;
    const Bytes* messages[] = {&kRace3, &kRace5};
    const int16_t races[] = {3, 5};
    uint64_t next = c.end;
    for (int k = 0; k < c.written; k++) {
      records.push_back({races[k], static_cast<uint32_t>(next), static_cast<uint16_t>(s)});
      pieces.push_back({next - 1, *messages[k]});
      next += s;
    }
    // A run that failed leaves the count as it was.
    uint16_t count = static_cast<uint16_t>(c.code == 0 ? records.size() : 2);
    EXPECT_EQ(ReadBytes(dir + "MessPnt.Ext"), Index(count, records));
    EXPECT_TRUE(HoldsExactly(dir + "Mess.Ext", next - 1, pieces));
    EXPECT_EQ(FileExists(dir + "Riftlane.Sta"), c.code != 0);
  }
}

}  // namespace
