// Text files of the platform layer: where lines end, where the text ends,
// the 255-character cut, lines written with CR LF, and a file read in as few
// reads as its size needs.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/fault_plan.h"
#include "support/match_builder.h"

// Checks the text-file calls on files in a temporary folder that each test gets anew and removes
// afterwards. ReadAll writes raw bytes, reads them back line by line and returns the lines for
// comparison with a table of cases; the other tests create, append to and open files directly. The
// last one puts a fault layer under the file so that a single read can be refused.
class TextFiles : public testing::Test {
 protected:
  std::string dir;
  void SetUp() override { dir = MakeTempDir(); }
  void TearDown() override { RemoveTree(dir); }
  // Reads the file as the program does: lines until the text has ended.
  std::vector<std::string> ReadAll(const std::string& content) {
    WriteText(dir + "t.txt", content);
    TextFile file;
    EXPECT_TRUE(TextOpenRead(file, dir + "t.txt"));
    std::vector<std::string> lines;
    // The limit of 100 lines stops the loop if the end is never reported; no case expects more
    // than three lines, so such a run fails on the comparison.
    while (!TextEnded(file) && lines.size() < 100) {
      std::string line;
      EXPECT_TRUE(TextReadLine(file, line));
      lines.push_back(line);
    }
    EXPECT_TRUE(TextClose(file));
    return lines;
  }
};

struct TextCase {
  const char* what;
  std::string content;
  std::vector<std::string> lines;
};

TEST_F(TextFiles, LinesAndTheEndOfText) {
  const std::string x255(255, 'x');
  // The CR is byte 4096 and the LF byte 4097, so a reader that fills 4096 bytes at a time gets
  // them apart; taken as two line ends they would give an empty line before z.
  const std::string cr_at_buffer_end = std::string(4095, 'y') + "\r\nz";
  // A line end at the very end starts no further line, while text before code 26 still counts as
  // one. Literals are split after \x1a where a following a or c would be read as part of the hex
  // escape.
  const TextCase cases[] = {
      {"empty file", "", {}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"lone LF", "a\nb", {"a", "b"}},
      {"lone CR", "a\rb", {"a", "b"}},
      {"empty line", "a\r\n\r\nb", {"a", "", "b"}},
      {"LF then CR LF", "a\n\r\nb", {"a", "", "b"}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"LF LF", "a\n\n", {"a", ""}},
      {"no line end at the end", "abc", {"abc"}},
      {"code 26 ends the text",
       "a\r\nb\x1a"
       "c\r\nd\r\n",
       {"a", "b"}},
      {"code 26 first",
       "\x1a"
       "abc\r\n",
       {}},
      {"code 26 after the last line end", "a\r\n\x1a", {"a"}},
      {"tab and odd bytes kept", "a\tb\x01\xff\r\n", {"a\tb\x01\xff"}},
      {"long line cut to 255", std::string(300, 'x') + "\r\nb", {x255, "b"}},
      {"line longer than the read buffer", std::string(5000, 'x') + "\nb", {x255, "b"}},
      {"CR and LF in two buffers", cr_at_buffer_end, {std::string(255, 'y'), "z"}},
      {"code 26 in the skipped rest",
       std::string(300, 'x') + "\x1a"
                               "tail\r\n",
       {x255}},
  };
  for (const TextCase& c : cases) EXPECT_EQ(ReadAll(c.content), c.lines) << c.what;
}

TEST_F(TextFiles, WrittenLinesEndInCrLf) {
  // These 25 bytes are more than the 14 written below, so a file not emptied on creation would
  // still show some of them.
  WriteText(dir + "w.txt", "older and longer contents");
  TextFile file;
  ASSERT_TRUE(TextCreate(file, dir + "w.txt"));
  ASSERT_TRUE(TextWriteLine(file, "one"));
  ASSERT_TRUE(TextWriteLine(file, ""));
  ASSERT_TRUE(TextWriteLine(file, "three"));
  ASSERT_TRUE(TextClose(file));
  EXPECT_EQ(ReadText(dir + "w.txt"), "one\r\n\r\nthree\r\n");
}

TEST_F(TextFiles, AppendOnlyToAnExistingFile) {
  TextFile file;
  EXPECT_FALSE(TextOpenAppend(file, dir + "a.txt"));
  EXPECT_FALSE(FileExists(dir + "a.txt"));
  WriteText(dir + "a.txt", "first\r\n");
  ASSERT_TRUE(TextOpenAppend(file, dir + "a.txt"));
  ASSERT_TRUE(TextWriteLine(file, "second"));
  ASSERT_TRUE(TextClose(file));
  EXPECT_EQ(ReadText(dir + "a.txt"), "first\r\nsecond\r\n");
}

TEST_F(TextFiles, MissingFileDoesNotOpenForReading) {
  TextFile file;
  EXPECT_FALSE(TextOpenRead(file, dir + "none.txt"));
  EXPECT_FALSE(FileExists(dir + "none.txt"));
}

// A line read whose read call fails fails, and so do the line reads after
// it until a positioning; a line the bytes read ahead hold makes no call.
TEST_F(TextFiles, FailedReadCallFailsTheLineReads) {
  WriteText(dir + "r.txt", "a\r\nb\r\n");
  FileFaultPlan faults;
  FileLayer layer;
  WrapWithFaults(layer, faults);
  MatchFolder folder;
  SetMatchFolder(folder, dir);
  folder.ops = &layer.ops;
  TextFile file;
  ASSERT_TRUE(TextOpenRead(file, folder, "r.txt"));
  faults.fail_at = faults.op_count + 1;
  std::string line;
  EXPECT_FALSE(TextReadLine(file, line));
  EXPECT_EQ(file.failure.error, EIO);
  EXPECT_FALSE(TextEnded(file));
  EXPECT_FALSE(TextReadLine(file, line));
  ASSERT_TRUE(TextSeek(file, 0));
  ASSERT_TRUE(TextReadLine(file, line));
  EXPECT_EQ(line, "a");
  faults.fail_at = faults.op_count + 1;
  ASSERT_TRUE(TextReadLine(file, line));  // from the bytes read ahead
  EXPECT_EQ(line, "b");
  EXPECT_FALSE(TextReadLine(file, line));  // the read call for more fails
  EXPECT_TRUE(TextClose(file));
}

// Reading from a byte position: the lines from there, the line end split
// by the position counting as an empty line, the end of the data beyond it.
TEST_F(TextFiles, ReadingStartsAtABytePosition) {
  const std::string content =
      "one\r\ntwo\r\n\x1a"
      "after\r\n";
  WriteText(dir + "p.txt", content);
  struct Case {
    uint32_t position;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {0, {"one", "two"}},
      {1, {"ne", "two"}},
      {4, {"", "two"}},  // between CR and LF
      {5, {"two"}},
      {11, {"after"}},  // past the code 26
      {18, {}},
      {1000, {}},
  };
  TextFile file;
  ASSERT_TRUE(TextOpenRead(file, dir + "p.txt"));
  uint32_t size = 0;
  ASSERT_TRUE(TextSize(file, size));
  EXPECT_EQ(size, content.size());
  for (const Case& c : cases) {
    // Each after reading to the end from the one before: nothing of it stays.
    ASSERT_TRUE(TextSeek(file, c.position)) << c.position;
    std::vector<std::string> lines;
    while (!TextEnded(file) && lines.size() < 10) {
      std::string line;
      ASSERT_TRUE(TextReadLine(file, line)) << c.position;
      lines.push_back(line);
    }
    EXPECT_EQ(lines, c.lines) << c.position;
  }
  EXPECT_TRUE(TextClose(file));
}

// The positioning goes through the folder's table: refused, the reads after
// it fail until a positioning succeeds.
TEST_F(TextFiles, RefusedSeekFailsTheReadsAfterIt) {
  WriteText(dir + "s.txt", "a\r\nb\r\n");
  FileFaultPlan faults;
  FileLayer layer;
  WrapWithFaults(layer, faults);
  MatchFolder folder;
  SetMatchFolder(folder, dir);
  folder.ops = &layer.ops;
  faults.record = true;
  TextFile file;
  ASSERT_TRUE(TextOpenRead(file, folder, "s.txt"));
  faults.fail_at = faults.op_count + 1;
  EXPECT_FALSE(TextSeek(file, 3));
  ASSERT_FALSE(faults.ops.empty());
  EXPECT_EQ(faults.ops.back().kind, FOP_SEEK);
  EXPECT_EQ(faults.ops.back().name, "s.txt");
  std::string line;
  EXPECT_FALSE(TextEnded(file));
  EXPECT_FALSE(TextReadLine(file, line));
  ASSERT_TRUE(TextSeek(file, 3));
  ASSERT_TRUE(TextReadLine(file, line));
  EXPECT_EQ(line, "b");
  faults.fail_at = faults.op_count + 1;
  uint32_t size = 0;
  EXPECT_FALSE(TextSize(file, size));
  EXPECT_EQ(faults.ops.back().kind, FOP_SIZE);
  EXPECT_EQ(faults.ops.back().name, "s.txt");
  EXPECT_TRUE(TextClose(file));
}

// A layer that counts the reads of the system and the bytes they asked for.
struct ReadCount {
  int reads = 0;
  std::vector<uint32_t> asked;
};

int64_t CountedRead(void* context, int handle, uint8_t* buffer, uint32_t count) {
  FileLayer& layer = LayerOf(context);
  static_cast<ReadCount*>(layer.state)->reads++;
  static_cast<ReadCount*>(layer.state)->asked.push_back(count);
  return layer.below->read(layer.below->context, handle, buffer, count);
}

// The size the file had at the open ends its data: a file read to that size
// takes no further read to find its end, whether or not its last line ends,
// and a file that grows after the open is read to the size it had.
TEST_F(TextFiles, AFileIsReadInTheReadsItsSizeNeeds) {
  struct Case {
    size_t size;
    int reads;
  };
  const Case cases[] = {{0, 0},    {1, 1},    {100, 1},  {4095, 1},
                        {4096, 1}, {4097, 2}, {8192, 2}, {8193, 3}};
  for (const Case& c : cases) {
    std::string content;
    for (size_t i = 0; i < c.size; i++) content += (i % 10 == 9) ? '\n' : char('a' + i % 10);
    WriteText(dir + "n.txt", content);
    ReadCount count;
    FileLayer layer;
    WrapFileOps(layer, PlatformFileOps(), &count);
    layer.ops.read = CountedRead;
    MatchFolder folder;
    SetMatchFolder(folder, dir);
    folder.ops = &layer.ops;
    TextFile file;
    ASSERT_TRUE(TextOpenRead(file, folder, "n.txt")) << c.size;
    WriteText(dir + "n.txt", content + "grown\r\n");  // the same file, longer
    std::string read_back;
    while (!TextEnded(file)) {
      std::string line;
      ASSERT_TRUE(TextReadLine(file, line)) << c.size;
      read_back += line + "\n";
    }
    EXPECT_TRUE(TextClose(file));
    std::string expected = content;
    if (!expected.empty() && expected.back() != '\n') expected += '\n';
    EXPECT_EQ(read_back, expected) << c.size;
    EXPECT_EQ(count.reads, c.reads) << c.size;
  }
}
