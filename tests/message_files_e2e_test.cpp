// The external message files: where a new message goes in MessPnt.Ext and
// Mess.Ext for every state the two files can be found in, the errors of the
// opening, and the line encoding.
#include "messages/message_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/abort.h"
#include "app/command_line.h"
#include "app/run.h"
#include "data/commit.h"
#include "data/crc32.h"
#include "data/journal.h"
#include "support/fault_plan.h"
#include "support/in_process_match.h"
#include "support/match_builder.h"
#include "support/phase_run.h"
#include "support/system_faults.h"
#include "support/test_console.h"
#include "support/walk_matches.h"

namespace {

using Record = MessageRecord;

// The count is passed apart from the records, so a test can build an index whose count disagrees
// with what follows it, such as count 2 with one record.
Bytes Index(uint16_t count, const std::vector<Record>& records) {
  return MessageIndex(count, records);
}

// The message that race 3 gets for its ship 17 moved, and the match whose
// /a run writes exactly that message.
std::vector<std::string> Race3Lines() { return MovedMessage(3, "017"); }
const Bytes kRace3 = EncodeLines(Race3Lines());
MatchFiles EventMatch() { return MovedShipMatch(); }

// Byte i is seed + 7 * i, cut to 8 bits: Filler(3, 90) is 90, 97, 104. As 7 is odd, the pattern
// repeats only after 256 bytes, so bytes that were shifted or overwritten show up in a comparison.
Bytes Filler(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; i++) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

// The first argument is taken by value and extended, so the caller's bytes stay as they were and
// can still serve as the old content in an expectation.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// With nothing to append to, the message starts at byte 0 of Mess.Ext, and its record says
// position 1: positions in the index count from 1, file offsets from 0.
TEST(MessageFiles, BothFilesAbsent) {
  TempMatch dir(EventMatch());
  PhaseRun run = RunPhase(dir.path, "/a");
  ASSERT_EQ(run.process.exit_code, 0) << run.process.output;
  EXPECT_EQ(ReadBytes(dir.path + "MessPnt.Ext"),
            Index(1, {{3, 1, static_cast<uint16_t>(kRace3.size())}}));
  EXPECT_EQ(ReadBytes(dir.path + "Mess.Ext"), kRace3);
  EXPECT_FALSE(FileExists(dir.path + "Riftlane.Sta"));
}

TEST(MessageFiles, AReportCutOffAtItsFirstLineIsWrittenWholeByTheNextRun) {
  // A run whose first message write fails leaves the message files as they
  // were and its journal; the next run writes and counts the reports once.
  std::string dir = MakeTempDir();
  WriteMatch(dir, EventMatch());
  // A recording run on one match finds the number of the operation to fail, and a second run on an
  // equal match fails at that number. This holds only while both runs start from the same files
  // and do the same operations in the same order.
  FileFaultPlan plan;
  plan.record = true;
  ASSERT_EQ(RunInProcess({"/a", dir}, plan).exit_code, 0);
  RemoveTestConsole();
  uint32_t first_line_write = OpNumber(plan.ops, FOP_WRITE, "Mess.Ext");
  ASSERT_NE(first_line_write, 0u);
  const Bytes clean_index = ReadBytes(dir + "MessPnt.Ext");
  const Bytes clean_text = ReadBytes(dir + "Mess.Ext");
  // More than the 2 bytes of the count means the clean run did write a record, so the comparison
  // after the rerun is not one of two empty results.
  ASSERT_GT(clean_index.size(), 2u);
  RemoveTree(dir);

  dir = MakeTempDir();
  WriteMatch(dir, EventMatch());
  const Bytes start_index = ReadBytes(dir + "MessPnt.Ext");
  // A fresh plan drops the recording and its list of operations before the failure is set.
  plan = FileFaultPlan();
  plan.fail_at = first_line_write;
  RunResult run = RunInProcess({"/a", dir}, plan);
  RemoveTestConsole();
  EXPECT_EQ(run.exit_code, 37);
  EXPECT_EQ(ReadBytes(dir + "MessPnt.Ext"), start_index);
  EXPECT_TRUE(FileExists(dir + "Riftlane.Sta"));  // the report did not finish
  EXPECT_TRUE(FileExists(dir + "Riftlane.Jnl"));

  // The rerun gets no fault plan and finds the journal of the failed one. Equality with the clean
  // run's files rules out both a lost report and one written twice, since a second copy would
  // lengthen the text and raise the count.
  EXPECT_EQ(RunInProcess({"/a", dir}).exit_code, 0);
  RemoveTestConsole();
  EXPECT_EQ(ReadBytes(dir + "MessPnt.Ext"), clean_index);
  EXPECT_EQ(ReadBytes(dir + "Mess.Ext"), clean_text);
  EXPECT_FALSE(FileExists(dir + "Riftlane.Sta"));
  EXPECT_FALSE(FileExists(dir + "Riftlane.Jnl"));
  RemoveTree(dir);
}

TEST(MessageFiles, IndexWithCountZero) {
  MatchFiles m = EventMatch();
  // Two zero bytes are a valid index with no messages, unlike a file of no bytes at all, which
  // ends the run with 31. The first record then follows directly behind the count, at byte 2.
  m.messpnt = Index(0, {});
  TempMatch dir(m);
  ASSERT_EQ(RunPhase(dir.path, "/a").process.exit_code, 0);
  Bytes index = ReadBytes(dir.path + "MessPnt.Ext");
  EXPECT_EQ(index, Index(1, {{3, 1, static_cast<uint16_t>(kRace3.size())}}));
  EXPECT_EQ(ReadBytes(dir.path + "Mess.Ext"), kRace3);
}

TEST(MessageFiles, AppendsAfterTheCountedMessages) {
  // Each line takes its characters and one end byte: 5 + 1 + 3 + 1 = 10 bytes for the first
  // message and 6 + 1 = 7 for the second. The records are therefore (1, 10) and (11, 7), and the
  // next free position is 11 + 7 = 18.
  Bytes old_text = Concat(EncodeLines({"first", "one"}), EncodeLines({"second"}));
  Bytes old_index = Index(2, {{1, 1, 10}, {2, 11, 7}});
  MatchFiles m = EventMatch();
  m.messpnt = old_index;
  m.mess = old_text;
  TempMatch dir(m);
  ASSERT_EQ(RunPhase(dir.path, "/a").process.exit_code, 0);
  Bytes expected_index =
      Index(3, {{1, 1, 10}, {2, 11, 7}, {3, 18, static_cast<uint16_t>(kRace3.size())}});
  EXPECT_EQ(ReadBytes(dir.path + "MessPnt.Ext"), expected_index);
  EXPECT_EQ(ReadBytes(dir.path + "Mess.Ext"), Concat(old_text, kRace3));
  std::vector<DecodedMessage> messages = ReadMessages(dir.path);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].lines, (std::vector<std::string>{"first", "one"}));
  EXPECT_EQ(messages[2].lines, Race3Lines());
}

TEST(MessageFiles, UncountedSurplusIsOverwrittenAndNeitherFileShortened) {
  Bytes counted_text = EncodeLines({"kept"});  // 5 bytes
  // The old bytes outlast the new message by 100, so a file cut off behind the new text would
  // differ from the expectation.
  Bytes text_surplus = Filler(kRace3.size() + 100, 90);
  Bytes index = Concat(Index(1, {{4, 1, 5}}), Filler(40, 3));  // a stale record and more
  MatchFiles m = EventMatch();
  m.messpnt = index;
  m.mess = Concat(counted_text, text_surplus);
  TempMatch dir(m);
  ASSERT_EQ(RunPhase(dir.path, "/a").process.exit_code, 0);
  Bytes expected_index = index;
  PutLe16(expected_index, 0, 2);
  // The new record goes behind the one counted record, at 2 + 8 * 1 = 10, over the first 8 of the
  // 40 filler bytes; the other 32 must survive. Its position is 1 + 5 = 6, which is offset 5 in
  // the text.
  PutMessageRecord(expected_index, 10, {3, 6, static_cast<uint16_t>(kRace3.size())});
  EXPECT_EQ(ReadBytes(dir.path + "MessPnt.Ext"), expected_index);
  Bytes expected_text = m.mess.value();
  std::copy(kRace3.begin(), kRace3.end(), expected_text.begin() + 5);
  EXPECT_EQ(ReadBytes(dir.path + "Mess.Ext"), expected_text);
}

// The journal's sums of each message file are those of its bytes from the
// step's checked_from as they were and as the step leaves them: appended at
// its end, over surplus bytes longer than the new ones, over a shorter
// surplus. Read back from the journal a refused first write of Mess.Ext
// leaves.
TEST(MessageFiles, JournalSumsAreOfEachFilesTailBeforeAndAfter) {
  struct Case {
    const char* what;
    size_t text_surplus;   // bytes behind the counted text
    size_t index_surplus;  // bytes behind the counted records
  } cases[] = {{"appended", 0, 0},
               {"over a longer surplus", kRace3.size() + 300, 70},
               {"over a shorter surplus", 9, 3}};
  for (const Case& c : cases) {
    MatchFiles m = EventMatch();
    std::vector<Record> records;
    // The records cover the counted text exactly: the last one starts at 1 + 10 * 699 = 6991 and
    // ends at byte 7000, the length of the filler below. The counted part of the index is 2 + 8 *
    // 700 = 5602 bytes.
    for (uint32_t n = 0; n < 700; n++) records.push_back({4, 1 + 10 * n, 10});
    m.messpnt = Concat(Index(700, records), Filler(c.index_surplus, 5));
    m.mess = Concat(Filler(7000, 1), Filler(c.text_surplus, 9));
    TempMatch clean(m);
    FileFaultPlan plan;
    plan.record = true;
    ASSERT_EQ(RunInProcess({"/a", clean.path}, plan).exit_code, 0) << c.what;
    RemoveTestConsole();
    uint32_t first_write = OpNumber(plan.ops, FOP_WRITE, "Mess.Ext");
    ASSERT_NE(first_write, 0u) << c.what;

    // Two copies of one match are needed: the clean run supplies the files as the step should
    // leave them, and the cut run supplies the journal that foretells them.
    TempMatch cut(m);
    plan = FileFaultPlan();
    plan.fail_at = first_write;
    EXPECT_NE(RunInProcess({"/a", cut.path}, plan).exit_code, 0) << c.what;
    RemoveTestConsole();
    Journal journal;
    std::string why;
    ASSERT_TRUE(DecodeJournal(ReadBytes(cut.path + "Riftlane.Jnl"), journal, why)) << why;
    // Counts the steps examined, so that a journal lacking either message file fails the test
    // instead of passing with nothing compared.
    int seen = 0;
    for (const FileStep& step : journal.files) {
      if (step.file != GF_MESSAGE_TEXT && step.file != GF_MESSAGE_INDEX) continue;
      seen++;
      const bool text = step.file == GF_MESSAGE_TEXT;
      const Bytes before = text ? m.mess.value() : m.messpnt.value();
      const Bytes after = ReadBytes(clean.path + (text ? "Mess.Ext" : "MessPnt.Ext"));
      ASSERT_GT(step.checked_from, 0u) << c.what;
      // The start may equal the old size, which gives a sum over no bytes, but must not exceed it,
      // or the unsigned subtraction below would wrap to a huge length.
      ASSERT_LE(step.checked_from, before.size()) << c.what;
      EXPECT_EQ(step.before.check,
                Crc32(before.data() + step.checked_from, before.size() - step.checked_from))
          << c.what << " " << text;
      // The recorded size is that of the whole file, while the sum beside it covers only the bytes
      // from checked_from on.
      EXPECT_EQ(step.after.size, after.size()) << c.what << " " << text;
      EXPECT_EQ(step.after.check,
                Crc32(after.data() + step.checked_from, after.size() - step.checked_from))
          << c.what << " " << text;
    }
    EXPECT_EQ(seen, 2) << c.what;
  }
}

TEST(MessageFiles, IndexWithoutTextFileWritesAtTheRecordedOffset) {
  struct Case {
    uint32_t position;
    uint16_t length;
  } cases[] = {{101, 50}, {70001, 100}};  // the second beyond 16-bit offsets
  for (const Case& c : cases) {
    MatchFiles m = EventMatch();
    m.messpnt = Index(1, {{2, c.position, c.length}});
    TempMatch dir(m);
    ASSERT_EQ(RunPhase(dir.path, "/a").process.exit_code, 0);
    // Position + length is the next free position, and one less is its offset: 101 + 50 - 1 = 150,
    // and 70001 + 100 - 1 = 70100. The text must be placed there even though the file has to be
    // made first; the bytes before it are not compared.
    uint32_t offset = c.position + c.length - 1;
    Bytes text = ReadBytes(dir.path + "Mess.Ext");
    ASSERT_EQ(text.size(), offset + kRace3.size()) << c.position;
    EXPECT_EQ(Bytes(text.begin() + offset, text.end()), kRace3) << c.position;
    EXPECT_EQ(ReadBytes(dir.path + "MessPnt.Ext"),
              Index(2, {{2, c.position, c.length},
                        {3, offset + 1, static_cast<uint16_t>(kRace3.size())}}));
  }
}

TEST(MessageFiles, TextFileBeyond64KiB) {
  Bytes old_text = Filler(70000, 1);
  MatchFiles m = EventMatch();
  m.messpnt = Index(1, {{5, 1, 60000}});  // surplus 60000..69999 lies beyond the count
  m.mess = old_text;
  TempMatch dir(m);
  ASSERT_EQ(RunPhase(dir.path, "/a").process.exit_code, 0);
  Bytes expected = old_text;
  std::copy(kRace3.begin(), kRace3.end(), expected.begin() + 60000);
  EXPECT_EQ(ReadBytes(dir.path + "Mess.Ext"), expected);
  EXPECT_EQ(ReadBytes(dir.path + "MessPnt.Ext"),
            Index(2, {{5, 1, 60000}, {3, 60001, static_cast<uint16_t>(kRace3.size())}}));

  // Positions past 65535 are kept whole in the record.
  MatchFiles far = EventMatch();
  // The next position is 65530 + 20 = 65550, matching a text of 65549 bytes. Kept in 16 bits it
  // would come back as 14.
  far.messpnt = Index(1, {{5, 65530, 20}});
  far.mess = Filler(65549, 2);
  TempMatch far_dir(far);
  ASSERT_EQ(RunPhase(far_dir.path, "/a").process.exit_code, 0);
  std::vector<DecodedMessage> messages = ReadMessages(far_dir.path);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].position, 65550u);
  EXPECT_EQ(messages[1].lines, Race3Lines());
  EXPECT_EQ(ReadBytes(far_dir.path + "Mess.Ext").size(), 65549u + kRace3.size());
}

TEST(MessageFiles, UnreadableIndexEndsTheRunWith31AndChangesNothing) {
  // An index must hold 2 + 8 * count bytes: count 2 needs 18 but has 10, and count 1 needs 10 but
  // has 9. The last case has its full size but a position of 0, which cannot occur when positions
  // start at 1.
  struct Case {
    const char* name;
    Bytes index;
  } cases[] = {
      {"empty", {}},
      {"one byte", {1}},
      {"count 2, one record", Index(2, {{1, 1, 10}})},
      {"count 1, seven record bytes", Bytes{1, 0, 1, 0, 1, 0, 0, 0, 10}},
      {"last record at position 0", Index(1, {{1, 0, 10}})},
  };
  for (const Case& c : cases) {
    MatchFiles m = EventMatch();
    m.messpnt = c.index;
    m.mess = EncodeLines({"old message"});
    TempMatch dir(m);
    PhaseRun run = RunPhase(dir.path, "/a");
    EXPECT_EQ(run.process.exit_code, 31) << c.name;
    EXPECT_EQ(CountLine(run.process.lines, "Error reading file 'MessPnt.Ext'."), 1) << c.name;
    EXPECT_EQ(ReadBytes(dir.path + "MessPnt.Ext"), c.index) << c.name;
    EXPECT_EQ(ReadBytes(dir.path + "Mess.Ext"), m.mess.value()) << c.name;
    EXPECT_TRUE(FileExists(dir.path + "Riftlane.Sta")) << c.name;
  }
}

TEST(MessageFiles, FullIndexEndsTheRunWith32BeforeWriting) {
  MatchFiles m = EventMatch();
  // 65535 is the largest count 16 bits can hold; one more message would wrap it to 0. Only the
  // last record is filled in, and the run still gets as far as 32 and not 31, although the earlier
  // records have position 0.
  Bytes index(2 + 8 * 65535u, 0);
  PutLe16(index, 0, static_cast<int16_t>(0xFFFF));
  PutMessageRecord(index, 2 + 8 * 65534u, {1, 1, 5});
  m.messpnt = index;
  m.mess = EncodeLines({"last"});
  TempMatch dir(m);
  PhaseRun run = RunPhase(dir.path, "/a");
  EXPECT_EQ(run.process.exit_code, 32);
  EXPECT_EQ(ReadBytes(dir.path + "MessPnt.Ext"), index);
  EXPECT_EQ(ReadBytes(dir.path + "Mess.Ext"), m.mess.value());
}

TEST(MessageFiles, AFolderInPlaceOfAFileIsNotEmptied) {
  const Bytes index = Index(1, {{1, 1, 5}});
  const Bytes text = EncodeLines({"kept"});
  {
    MatchFiles m = EventMatch();
    m.mess = text;
    TempMatch dir(m);
    // The folder can be made only because this match has no MessPnt.Ext of its own. The text file
    // beside it is sound, yet it must stay untouched when the index does not open.
    ASSERT_EQ(mkdir((dir.path + "MessPnt.Ext").c_str(), 0755), 0);
    PhaseRun run = RunPhase(dir.path, "/a");
    EXPECT_EQ(run.process.exit_code, 34);
    EXPECT_EQ(CountLine(run.process.lines, "Error opening file 'MessPnt.Ext'."), 1);
    EXPECT_EQ(ReadBytes(dir.path + "Mess.Ext"), text);
    EXPECT_TRUE(FileExists(dir.path + "Riftlane.Sta"));
  }
  {
    MatchFiles m = EventMatch();
    m.messpnt = index;
    TempMatch dir(m);
    ASSERT_EQ(mkdir((dir.path + "Mess.Ext").c_str(), 0755), 0);
    PhaseRun run = RunPhase(dir.path, "/a");
    // A text file that does not open has its own code, 39, against 34 for the index.
    EXPECT_EQ(run.process.exit_code, 39);
    EXPECT_EQ(CountLine(run.process.lines, "Error opening file 'Mess.Ext'."), 1);
    EXPECT_EQ(ReadBytes(dir.path + "MessPnt.Ext"), index);
  }
}

// A message file whose mode lets nobody open it, played by the file table so
// that it binds whatever the user.
TEST(MessageFiles, FilesWithoutPermissionsAreNotEmptied) {
  const Bytes index = Index(1, {{1, 1, 5}});
  const Bytes text = EncodeLines({"kept"});
  for (const char* locked : {"MessPnt.Ext", "Mess.Ext"}) {
    MatchFiles m = EventMatch();
    m.messpnt = index;
    m.mess = text;
    TempMatch dir(m);
    SystemFaults system;
    system.denied = {locked};
    FileLayer layer;
    WrapWithSystemFaults(layer, system);
    RunResult run = RunInProcess({"/a", dir.path}, layer.ops);
    RemoveTestConsole();
    // A refused open ends with the same codes as a folder in the file's place: 39 for the text, 34
    // for the index.
    EXPECT_EQ(run.exit_code, std::string(locked) == "Mess.Ext" ? 39 : 34) << locked;
    EXPECT_EQ(ReadBytes(dir.path + "MessPnt.Ext"), index) << locked;
    EXPECT_EQ(ReadBytes(dir.path + "Mess.Ext"), text) << locked;
  }
}

TEST(MessageFiles, LineEncoding) {
  // Each character is raised by 13 and the line closed by byte 26: 'a' is 97 and becomes 110, or
  // 0x6e.
  EXPECT_EQ(EncodeMessageLine("abc"), std::string("\x6e\x6f\x70\x1a"));
  EXPECT_EQ(EncodeMessageLine(""), std::string("\x1a"));
  std::string high;
  // 242 + 13 = 255 still fits in a byte. The 13 values from 243 to 255 would pass it, and each
  // becomes 20 instead.
  for (int c = 242; c <= 255; c++) high.push_back(static_cast<char>(c));
  std::string expected = "\xff";
  expected += std::string(13, '\x14');
  expected += '\x1a';
  EXPECT_EQ(EncodeMessageLine(high), expected);
  // Built from a character list, because a string literal would end at the zero byte.
  std::string low = {'\0', '\x01', ' '};
  EXPECT_EQ(EncodeMessageLine(low), std::string("\x0d\x0e\x2d\x1a"));
  std::string forty(40, 'x');
  EXPECT_EQ(EncodeMessageLine(forty), std::string(40, 'x' + 13) + '\x1a');
  // Characters after the 40th are dropped, so 42 characters encode like the first 40.
  EXPECT_EQ(EncodeMessageLine(forty + "yz"), std::string(40, 'x' + 13) + '\x1a');
}

TEST(MessageFiles, WrittenMessageLengthAndCutLine) {
  // Through the operations themselves, on a fresh folder.
  InProcessMatch m;
  std::string high = {'a', static_cast<char>(242), static_cast<char>(243), static_cast<char>(255)};
  std::string q(41, 'q');
  std::vector<std::string_view> lines = {q, high, ""};
  // The size must already allow for the cut, as BeginMessage takes it before any line is written:
  // 40 + 1 for the 41 q's, 4 + 1 for the second line and 1 for the empty one.
  EXPECT_EQ(EncodedMessageSize(lines), 47u);
  int code = StepExitCode(m.run, [&] {
    OpenMessageFiles(m.run);
    BeginMessage(m.run, 9, EncodedMessageSize(lines));
    WriteMessageLines(m.run, lines);
    EndMessage(m.run);
    CloseMessageFiles(m.run);
    CommitRun(m.run);
  });
  // StepExitCode gives -1 when the steps run through without ending the run.
  EXPECT_EQ(code, -1) << (test_console.errors.empty() ? "" : test_console.errors[0]);
  Bytes text = ReadBytes(m.Path("Mess.Ext"));
  Bytes expected(40, 'q' + 13);
  expected.push_back(26);
  // 'a' becomes 110, 242 becomes 255, and 243 and 255 both become 20. The first 26 ends this line;
  // the second is the whole of the empty line.
  expected.insert(expected.end(), {'a' + 13, 255, 20, 20, 26, 26});
  EXPECT_EQ(text, expected);
  // 44 characters in 3 lines: length 47.
  EXPECT_EQ(ReadBytes(m.Path("MessPnt.Ext")), Index(1, {{9, 1, 47}}));
}

}  // namespace
