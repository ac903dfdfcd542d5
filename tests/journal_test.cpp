// The journal's bytes, and what a run does with a journal it finds at its
// start: a whole one is completed, one that is not whole is erased, one that
// is not Riftlane's stops the run with 60 before anything is changed.
#include "data/journal.h"
#include "data/crc32_fold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/commit.h"
#include "support/match_builder.h"
#include "support/phase_run.h"
#include "support/test_console.h"
#include "support/walk_matches.h"

namespace {

Journal SmallJournal() {
  Journal journal;
  journal.state = kJournalChanges;
  journal.phases = kPhaseCheck;
  FileChange create;
  create.kind = kChangeCreate;
  create.name = "Riftlane.Sta";
  FileChange write;
  write.kind = kChangeWrite;
  write.name = "Riftlane.Sta";
  write.offset = 0x0304;
  write.data = {0xAA, 0xBB};
  journal.changes = {create, write};
  return journal;
}

TEST(Journal, Crc32IsTheCommonOne) {
  const std::string check = "123456789";
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xCBF43926u);
}

// The table-driven sum, whatever the length and so however many of its steps
// of several bytes and single bytes it takes, equals the sum one bit at a time.
TEST(Journal, Crc32EqualsTheSumBitByBit) {
  std::vector<uint8_t> bytes(1000);
  for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<uint8_t>(i * 167 + (i >> 5));
  auto bit_by_bit = [&](size_t from, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < from + size; i++) {
      crc ^= bytes[i];
      for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ ((crc & 1u) ? 0xEDB88320u : 0u);
    }
    return ~crc;
  };
  // Every length around the 16-byte steps and the 64-byte folds, from
  // starting bytes of each alignment, and carried on from a first part.
  for (size_t from : {0u, 1u, 5u, 15u})
    for (size_t size = 0; size <= 300; size++) {
      EXPECT_EQ(Crc32(bytes.data() + from, size), bit_by_bit(from, size)) << from << " " << size;
      size_t first = size / 3;
      uint32_t carried =
          Crc32(bytes.data() + from + first, size - first, Crc32(bytes.data() + from, first));
      EXPECT_EQ(carried, bit_by_bit(from, size)) << from << " " << size << " after " << first;
    }
  EXPECT_EQ(Crc32(bytes.data(), bytes.size()), bit_by_bit(0, bytes.size()));
}

// Where the processor can fold, the fold alone carries a state as the
// table does.
TEST(Journal, Crc32FoldEqualsTheTable) {
  if (!CrcFoldAvailable()) GTEST_SKIP() << "no carry-less multiplication on this processor";
  std::vector<uint8_t> bytes(4096 + 64);
  for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<uint8_t>(i * 29 + (i >> 9));
  for (size_t size = kCrcFoldMinimum; size <= bytes.size(); size += kCrcFoldStep) {
    uint32_t before = Crc32(bytes.data(), 7);  // a sum to carry on from
    uint32_t by_table = before;
    for (size_t i = 0; i < size; i++) by_table = Crc32(bytes.data() + i, 1, by_table);
    EXPECT_EQ(~CrcFold(bytes.data(), size, ~before), by_table) << size;
  }
}

// The sum of two runs of bytes put together from the sums of each equals the
// sum of both in a row, at every cut and for a second run as long as the
// ship records.
TEST(Journal, Crc32CombinedEqualsTheSumInARow) {
  std::vector<uint8_t> bytes(53500 + 9);
  for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<uint8_t>(i * 131 + (i >> 7));
  for (size_t first : {0u, 1u, 7u, 8u, 9u}) {
    for (size_t second : {0u, 1u, 3u, 8u, 17u, 107u, 53500u}) {
      uint32_t a = Crc32(bytes.data(), first);
      uint32_t b = Crc32(bytes.data() + first, second);
      EXPECT_EQ(Crc32Combine(a, b, second), Crc32(bytes.data(), first + second))
          << first << " then " << second;
    }
  }
}

// The layout as riftlane(1) gives it, counted out by hand.
TEST(Journal, BytesAsDocumented) {
  std::vector<uint8_t> bytes = EncodeJournal(SmallJournal());
  // clang-format off
  std::vector<uint8_t> body = {
      1, 12, 'R', 'i', 'f', 't', 'l', 'a', 'n', 'e', '.', 'S', 't', 'a', 0, 0, 0, 0, 0, 0, 0, 0,
      2, 12, 'R', 'i', 'f', 't', 'l', 'a', 'n', 'e', '.', 'S', 't', 'a', 4, 3, 0, 0, 2, 0, 0, 0,
      0xAA, 0xBB};
  // clang-format on
  ASSERT_EQ(bytes.size(), 32 + body.size());
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "RLJOURN1");
  EXPECT_EQ(
      std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 20),
      (std::vector<uint8_t>{1, 0, 2, 0, 2, 0, 0, 0, static_cast<uint8_t>(body.size()), 0, 0, 0}));
  uint32_t body_check = Crc32(body.data(), body.size());
  EXPECT_EQ(
      std::vector<uint8_t>(bytes.begin() + 20, bytes.begin() + 28),
      (std::vector<uint8_t>{static_cast<uint8_t>(body_check), static_cast<uint8_t>(body_check >> 8),
                            static_cast<uint8_t>(body_check >> 16),
                            static_cast<uint8_t>(body_check >> 24), 0, 0, 0, 0}));
  uint32_t header_check = Crc32(bytes.data(), 28);
  EXPECT_EQ(bytes[28] | bytes[29] << 8 | bytes[30] << 16 | static_cast<uint32_t>(bytes[31]) << 24,
            header_check);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 32, bytes.end()), body);

  Journal back;
  std::string why;
  ASSERT_TRUE(DecodeJournal(bytes, back, why)) << why;
  EXPECT_EQ(back.state, kJournalChanges);
  EXPECT_EQ(back.phases, kPhaseCheck);
  ASSERT_EQ(back.changes.size(), 2u);
  EXPECT_EQ(back.changes[1].offset, 0x0304u);
  EXPECT_EQ(back.changes[1].data, (std::vector<uint8_t>{0xAA, 0xBB}));
}

// Whatever a cut-off write or a stray file leaves is no journal.
TEST(Journal, AnythingButAWholeJournalIsRefused) {
  const std::vector<uint8_t> whole = EncodeJournal(SmallJournal());
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"half a header", std::vector<uint8_t>(whole.begin(), whole.begin() + 16)},
      {"the header alone", std::vector<uint8_t>(whole.begin(), whole.begin() + 32)},
      {"the last byte missing", std::vector<uint8_t>(whole.begin(), whole.end() - 1)},
      {"a sector of zeros", std::vector<uint8_t>(512, 0)},
  };
  for (size_t at :
       {size_t{0}, size_t{8}, size_t{12}, size_t{20}, size_t{29}, size_t{33}, whole.size() - 1}) {
    std::vector<uint8_t> flipped = whole;
    flipped[at] ^= 0x10;
    cases.push_back({"a byte changed", flipped});
  }
  for (const Case& c : cases) {
    Journal journal;
    std::string why;
    EXPECT_FALSE(DecodeJournal(c.bytes, journal, why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
}

TEST(Journal, MemoRoundTrip) {
  CheckMemo memo;
  memo.ship_check = 0x11223344;
  memo.status_check = 0x55667788;
  memo.codes[0] = 'W';
  memo.codes[3 * kShips - 1] = 'Z';
  std::vector<uint8_t> data = EncodeMemo(memo);
  ASSERT_EQ(data.size(), 8u + 3 * kShips);
  EXPECT_EQ(data[0], 0x44);
  EXPECT_EQ(data[7], 0x55);
  CheckMemo back;
  ASSERT_TRUE(DecodeMemo(data, back));
  EXPECT_EQ(back.ship_check, memo.ship_check);
  EXPECT_EQ(back.status_check, memo.status_check);
  EXPECT_EQ(back.codes[0], 'W');
  EXPECT_EQ(back.codes[3 * kShips - 1], 'Z');
  data.pop_back();
  EXPECT_FALSE(DecodeMemo(data, back));
}

// A journal found at the start of a run, by what it holds: the code the run
// ends with, whether it is still there after, and whether the game files
// were changed (here: a status file made).
TEST(Journal, FoundAtTheStartOfARun) {
  auto journal_of = [](const std::string& name) {
    Journal journal = SmallJournal();
    for (FileChange& change : journal.changes) change.name = name;
    return EncodeJournal(journal);
  };
  std::vector<uint8_t> torn = journal_of("Riftlane.Sta");
  torn.resize(torn.size() - 5);
  std::vector<uint8_t> huge(17u << 20, 0);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int code;
    bool journal_left;
    bool status_made;
  } cases[] = {
      {"whole", journal_of("Riftlane.Sta"), 0, false, true},
      {"cut short", torn, 0, false, false},
      {"a file name of another program's", journal_of("Other.Dat"), 60, true, false},
      {"a path instead of a name", journal_of("../Riftlane.Sta"), 60, true, false},
      {"larger than any journal", huge, 60, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempMatch match(NewMatch());
    WriteBytes(match.path + "Riftlane.Jnl", c.bytes);
    RunResult run = RunInProcess({match.path});
    RemoveTestConsole();
    EXPECT_EQ(run.exit_code, c.code);
    EXPECT_EQ(FileExists(match.path + "Riftlane.Jnl"), c.journal_left);
    EXPECT_EQ(FileExists(match.path + "Riftlane.Sta"), c.status_made);
    bool told = false;
    for (const std::string& line : run.screen) told = told || line == kCompletedRunLine;
    EXPECT_EQ(told, c.status_made);
    if (c.code != 0) {
      ASSERT_FALSE(run.errors.empty());
      EXPECT_EQ(run.errors[0].rfind("riftlane: error 60: Error completing the run that was cut off "
                                    "('Riftlane.Jnl').",
                                    0),
                0u)
          << run.errors[0];
    }
  }
}

}  // namespace

// How a viewer reads a journal: each kind named with what the next run does.
TEST(Journal, FindingsForAViewer) {
  Journal memo_only = SmallJournal();
  memo_only.state = kJournalMemoOnly;
  Journal foreign = SmallJournal();
  foreign.changes[1].name = "Other.Dat";
  std::vector<uint8_t> torn = EncodeJournal(SmallJournal());
  torn.pop_back();
  struct Case {
    std::vector<uint8_t> bytes;
    JournalStanding standing;
    const char* text;
  } cases[] = {
      {EncodeJournal(SmallJournal()), JOURNAL_TO_COMPLETE,
       "a run of /b was cut off before its changes were all made; the next run on this match "
       "makes them (Riftlane.Sta)"},
      {EncodeJournal(memo_only), JOURNAL_MEMO,
       "kept by /b for a second /b of this turn, which then decides as the first did; /a erases "
       "it"},
      {torn, JOURNAL_NOT_WHOLE,
       "a run was cut off while writing its journal (cut short): no game file was changed; the "
       "next run erases the journal"},
      {EncodeJournal(foreign), JOURNAL_FOREIGN,
       "not a journal of Riftlane's (names a file Riftlane does not change: 'Other.Dat'): every "
       "run ends with 60 until it is removed"},
      {std::vector<uint8_t>(kJournalMaxSize + 1, 0), JOURNAL_FOREIGN,
       "not a journal of Riftlane's (too large for a journal): every run ends with 60 until it "
       "is removed"},
  };
  for (const Case& c : cases) {
    JournalFinding finding = ReadJournalBytes(c.bytes);
    EXPECT_EQ(finding.standing, c.standing) << c.text;
    EXPECT_EQ(DescribeJournal(finding), c.text);
  }
}

// After a check the journal keeps its memo alone: the header counts the
// memo record, which comes first, and the changes behind it are not read.
TEST(Journal, ACheckKeepsItsMemoAlone) {
  TempMatch match(BeforeMovementMatch());
  ASSERT_EQ(RunInProcess({"/b", match.path}).exit_code, 0);
  RemoveTestConsole();
  Bytes bytes = ReadBytes(match.path + "Riftlane.Jnl");
  // The ship records, made, are still behind it.
  ASSERT_GT(bytes.size(), static_cast<size_t>(kShips) * kShipRecordSize);
  Journal journal;
  std::string why;
  ASSERT_TRUE(DecodeJournal(bytes, journal, why)) << why;
  EXPECT_EQ(journal.state, kJournalMemoOnly);
  ASSERT_EQ(journal.changes.size(), 1u);
  EXPECT_EQ(journal.changes[0].kind, kChangeMemo);
  EXPECT_EQ(bytes[16] | bytes[17] << 8, static_cast<int>(10 + kMemoSize));  // the body's size
  CheckMemo memo;
  EXPECT_TRUE(DecodeMemo(journal.changes[0].data, memo));
}
