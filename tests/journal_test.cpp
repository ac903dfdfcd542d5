// The journal's bytes, the shapes of change it may hold, and the judgement
// of the files it names: as before, as after, part written (piece by piece
// of 512 bytes), or changed since.
#include "data/journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/check_record.h"
#include "data/crc32.h"
#include "data/journal_judgement.h"
#include "data/little_endian.h"
#include "data/travel_codes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Makes test bytes that depend on the seed and the place. The product i * 31 alone repeats every
// 256 bytes, which would make all 512-byte pieces alike; the shifted term adds 1 every 128 bytes,
// so byte 512 is byte 0 plus 4 and a piece put in the wrong place shows.
Bytes Pattern(size_t size, uint8_t seed) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; i++) bytes[i] = static_cast<uint8_t>(seed + i * 31 + (i >> 7));
  return bytes;
}

// The CRC of the bytes from from to the end. from may be at most the size, as the unsigned
// subtraction would wrap round beyond it.
uint32_t Sum(const Bytes& bytes, size_t from = 0) {
  return Crc32(bytes.data() + from, bytes.size() - from);
}

// A step that writes ranges over an existing file, its sums and old bytes
// taken from the file's bytes before.
FileStep WrittenStep(uint8_t file, const Bytes& old, std::vector<std::pair<uint32_t, Bytes>> writes,
                     uint32_t checked_from = 0) {
  FileStep step;
  step.file = file;
  step.kind = kChangeWrite;
  step.checked_from = checked_from;
  // The sum leaves out what stands before checked_from, while the size is that of the whole file.
  step.before = {true, static_cast<uint32_t>(old.size()), Sum(old, checked_from)};
  // The ranges are laid on a copy, so that the old bytes below come from the file as it was,
  // whatever an earlier range wrote.
  Bytes after = old;
  for (auto& [offset, bytes] : writes) {
    JournalRange range;
    range.offset = offset;
    range.bytes = bytes;
    // Old bytes exist only up to the old end. A write of 2000 bytes at 9000 over a file of 10000
    // keeps 1000 old bytes; one that starts at or behind the end keeps none.
    if (offset < old.size())
      range.old_bytes.assign(old.begin() + offset,
                             old.begin() + std::min(old.size(), offset + bytes.size()));
    // A write past the end lengthens the file, here from 10000 to 11000; it must grow before the
    // copy, which would otherwise run over the vector's end.
    if (after.size() < offset + bytes.size()) after.resize(offset + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), after.begin() + offset);
    step.ranges.push_back(range);
  }
  // Summed from the same checked_from as before, so that both sums speak of the same stretch of
  // the file.
  step.after = {true, static_cast<uint32_t>(after.size()), Sum(after, checked_from)};
  return step;
}

// A step that makes the file anew with these bytes, over old when given.
FileStep CreatedStep(uint8_t file, const std::optional<Bytes>& old, const Bytes& bytes) {
  FileStep step;
  step.file = file;
  step.kind = kChangeCreate;
  // Without an old file, before keeps its default and old_file stays empty. With one, the old
  // content is kept whole, not range by range, since the new file replaces all of it.
  if (old) {
    step.before = {true, static_cast<uint32_t>(old->size()), Sum(*old)};
    step.old_file = *old;
  }
  // An empty new file has no range at all rather than one of no bytes; after still says that the
  // file is there, with size 0.
  if (!bytes.empty()) {
    JournalRange range;
    range.bytes = bytes;
    step.ranges.push_back(range);
  }
  step.after = {true, static_cast<uint32_t>(bytes.size()), Sum(bytes)};
  return step;
}

// A step that removes the file. It holds no ranges and no old bytes, so the old file can be
// recognised by its size and sum alone; after keeps its default.
FileStep ErasedStep(uint8_t file, const Bytes& old) {
  FileStep step;
  step.file = file;
  step.kind = kChangeErase;
  step.before = {true, static_cast<uint32_t>(old.size()), Sum(old)};
  return step;
}

// Whole ship file of pattern bytes, its header included: the judgement tests look at bytes, not at
// what a ship record says.
Bytes ShipFile() { return Pattern(kShipFileSize, 7); }
Bytes Record(uint8_t seed) { return Pattern(kShipRecordSize, seed); }

// Ships 3 and 4 (side by side) and 200 changed.
FileStep ShipStep(const Bytes& ships) {
  // The neighbours 3 and 4 stay two ranges although no byte lies between them: one range for each
  // record, in rising order of offset.
  return WrittenStep(GF_SHIPS, ships,
                     {{ShipRecordOffset(3), Record(1)},
                      {ShipRecordOffset(4), Record(2)},
                      {ShipRecordOffset(200), Record(3)}});
}

// A list of equal lines of 34 bytes each, so 40 lines make 1360 bytes and 60 make 2040. As the
// lines are equal, a shorter list is also the beginning of a longer one.
Bytes ListBytes(int lines) {
  std::string text;
  for (int i = 0; i < lines; i++) text += "  100  200  300  400   0    1.00\r\n";
  return Bytes(text.begin(), text.end());
}

// The file as it stands once the step is fully written; meant for steps that write or create, not
// for one that erases.
Bytes Applied(const Bytes& old, const FileStep& step) {
  Bytes after = step.kind == kChangeCreate ? Bytes(step.after.size, 0) : old;
  // A created file starts as zeros of its new size, with nothing of the old one left; a written
  // one keeps its old bytes and grows with zeros to the new size before the ranges are laid.
  if (after.size() < step.after.size) after.resize(step.after.size, 0);
  ApplyRanges(step, 0, static_cast<uint32_t>(after.size()), after.data());
  return after;
}

// A match's files in memory, as the judgement reads them.
struct MemoryFiles {
  // Keyed by the file's number; a file that is absent has no entry, which differs from an entry
  // with no bytes.
  std::map<uint8_t, Bytes> files;
  // When set, every look fails, as if the folder could not be read; read does not consult it.
  bool fail = false;
  // Both functions hold a pointer to this object, so it must outlive the reader and stay where it
  // is. Changes to files or fail after the call are seen by a reader already made.
  JournalFileReader Reader() {
    JournalFileReader reader;
    reader.look = [this](uint8_t file, bool& present, uint32_t& size) {
      auto found = files.find(file);
      present = found != files.end();
      size = present ? static_cast<uint32_t>(found->second.size()) : 0;
      return !fail;
    };
    reader.read = [this](uint8_t file, uint32_t offset, uint8_t* bytes, uint32_t count) {
      // at throws for an absent file, so a read is expected only after look has said that the file
      // is present.
      const Bytes& b = files.at(file);
      // A read beyond the end fails as a whole and copies nothing, rather than giving the part
      // that is there.
      if (offset + count > b.size()) return false;
      std::copy(b.begin() + offset, b.begin() + offset + count, bytes);
      return true;
    };
    return reader;
  }
};

// Judges a journal of this one step against the file as it is now, nullopt standing for an absent
// file. On the way it checks the rule that a journal can be completed exactly when its file has
// not changed since.
FileStanding Judge(const FileStep& step, const std::optional<Bytes>& now) {
  Journal journal;
  journal.files = {step};
  MemoryFiles files;
  if (now) files.files[step.file] = *now;
  JournalJudgement judgement = JudgeJournal(journal, files.Reader());
  EXPECT_EQ(judgement.files.size(), 1u);
  EXPECT_EQ(judgement.completable, judgement.files[0].standing != FILE_CHANGED_SINCE);
  return judgement.files[0].standing;
}

// Each 512-byte piece of a from a, or from b (zero past b's end), as a disk
// that wrote some sectors of its cache leaves a file; size of the one chosen.
Bytes Mixed(const Bytes& a, const Bytes& b, uint32_t pick_b, bool size_of_b) {
  // The size is chosen apart from the pieces, because a disk may have recorded the new length
  // before the new bytes, or the bytes before the length.
  Bytes mixed = size_of_b ? b : a;
  for (size_t at = 0, piece = 0; at < mixed.size(); at += kJournalPiece, piece++) {
    // Bit n of pick_b decides piece n, and the choice repeats every 32 pieces: 1u takes pieces 0,
    // 32, 64 and so on from b.
    const Bytes& from = (pick_b >> (piece % 32)) & 1u ? b : a;
    // The last piece may be short, hence the second bound. Where the chosen source has ended the
    // byte is zero, which applies to a as well when b is the longer one.
    for (size_t k = at; k < at + kJournalPiece && k < mixed.size(); k++)
      mixed[k] = k < from.size() ? from[k] : 0;
  }
  return mixed;
}

}  // namespace

// The expected number is the well-known check value of CRC-32 for these nine digits, so another
// polynomial, start value or final step would fail here.
TEST(Journal, Crc32IsTheCommonOne) {
  const std::string check = "123456789";
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xCBF43926u);
  // Taken in parts it is the same.
  Bytes bytes = Pattern(1000, 3);
  // The third argument carries the sum of the bytes before: 400 bytes, then 600 on top, must equal
  // one pass over 1000. The journal's sums over separate pieces depend on this.
  EXPECT_EQ(Crc32(bytes.data() + 400, 600, Crc32(bytes.data(), 400)), Sum(bytes));
}

// One step of each kind goes through the encoder and back. Encoding the decoded journal again must
// give the same bytes, which covers even the fields that are not compared by name below.
TEST(Journal, EncodedAndDecodedItIsTheSame) {
  Journal journal;
  journal.phases = kPhaseCheck | kPhaseDrag;
  Bytes ships = ShipFile();
  journal.files = {CreatedStep(GF_SELECTED_LIST, ListBytes(1), ListBytes(3)), ShipStep(ships),
                   ErasedStep(GF_STATUS, Pattern(kStatusFileSize, 9))};
  // Steps are put in order of their file numbers, and the ship file has the highest of these
  // three; the check of back.files[2] below relies on that.
  std::sort(journal.files.begin(), journal.files.end(),
            [](const FileStep& a, const FileStep& b) { return a.file < b.file; });
  Bytes bytes = EncodeJournal(journal);
  // Only what changes: three ship records, not the ship file.
  EXPECT_LT(bytes.size(), 1000u);
  Journal back;
  std::string why;
  ASSERT_TRUE(DecodeJournal(bytes, back, why)) << why;
  EXPECT_EQ(EncodeJournal(back), bytes);
  ASSERT_EQ(back.files.size(), 3u);
  EXPECT_EQ(back.phases, kPhaseCheck | kPhaseDrag);
  const FileStep& step = back.files[2];
  EXPECT_EQ(step.file, GF_SHIPS);
  EXPECT_EQ(step.before.size, kShipFileSize);
  ASSERT_EQ(step.ranges.size(), 3u);
  EXPECT_EQ(step.ranges[2].offset, ShipRecordOffset(200));
  EXPECT_EQ(step.ranges[2].bytes, Record(3));
  EXPECT_EQ(step.ranges[2].old_bytes,
            Bytes(ships.begin() + ShipRecordOffset(200),
                  ships.begin() + ShipRecordOffset(200) + kShipRecordSize));
  // The reader of whole journals also asks whether the changes are of a shape the phases write, so
  // this goes further than decoding alone.
  EXPECT_EQ(ReadJournalBytes(bytes).standing, JOURNAL_TO_COMPLETE) << ReadJournalBytes(bytes).why;
}

// Written as pieces, the journal's large bytes (a record made anew, the old
// file under it) are written from where they are, between runs of the
// small parts laid together; read back whole, the pieces make the journal
// the steps say, its body's sum included.
TEST(Journal, LargeBytesArePiecesOfTheirOwnBetweenTheSmallOnes) {
  // Both lengths lie above kJournalPieceApart, the size from which bytes become a piece of their
  // own instead of being copied among the small parts.
  const Bytes old_record = Pattern(kJournalPieceApart + 100, 5);
  const Bytes record = Pattern(3 * kJournalPieceApart, 6);
  const Bytes ships = ShipFile();
  const Bytes pairs = Pattern(kStatusFileSize, 9);
  std::vector<FileStep> steps = {WrittenStep(GF_STATUS, pairs, {{0, Pattern(kStatusFileSize, 4)}}),
                                 ShipStep(ships), CreatedStep(GF_CHECK_RECORD, old_record, record)};
  std::sort(steps.begin(), steps.end(),
            [](const FileStep& a, const FileStep& b) { return a.file < b.file; });
  // views[f] belongs to steps[f]: the two vectors are matched by index, so the views are made
  // after the sort.
  std::vector<StepRanges> views(steps.size());
  for (size_t f = 0; f < steps.size(); f++) views[f].views = ViewRanges(steps[f]);
  // The pieces point into the steps' own vectors, so steps must neither change nor go away while
  // pieces is in use.
  JournalPieces pieces = EncodeJournalPieces(kPhaseCheck, steps, views);

  const FileStep& made = steps.back();
  ASSERT_EQ(made.file, GF_CHECK_RECORD);
  // Addresses are compared, not contents: a copy with equal bytes would not be found, so this
  // shows that the large bytes are not copied. The old file must come before the new bytes.
  std::vector<const uint8_t*> apart;
  for (const JournalPiece& piece : pieces.pieces)
    if (piece.bytes == made.old_file.data() || piece.bytes == made.ranges[0].bytes.data())
      apart.push_back(piece.bytes);
  EXPECT_EQ(apart,
            (std::vector<const uint8_t*>{made.old_file.data(), made.ranges[0].bytes.data()}));
  ASSERT_EQ(pieces.pieces.size(), 4u);  // the small parts, the old file, a range head, the record
  // The small parts share one buffer held by pieces.own. Pieces 0 and 2 are neighbours in that
  // buffer although the old file stands between them in the journal.
  EXPECT_EQ(pieces.pieces[0].bytes, pieces.own.get());
  EXPECT_EQ(pieces.pieces[2].bytes, pieces.pieces[0].bytes + pieces.pieces[0].size);
  EXPECT_EQ(pieces.pieces[2].size, kJournalRangeHead);

  Bytes bytes;
  // The order of the pieces is the order of the journal's bytes; joined in this way they are what
  // the file would hold.
  for (const JournalPiece& piece : pieces.pieces)
    bytes.insert(bytes.end(), piece.bytes, piece.bytes + piece.size);
  Journal back;
  std::string why;
  ASSERT_TRUE(DecodeJournal(bytes, back, why)) << why;
  ASSERT_EQ(back.files.size(), 3u);
  for (size_t f = 0; f < steps.size(); f++) {
    EXPECT_EQ(back.files[f].file, steps[f].file);
    EXPECT_EQ(back.files[f].old_file, steps[f].old_file);
    ASSERT_EQ(back.files[f].ranges.size(), steps[f].ranges.size());
    for (size_t r = 0; r < steps[f].ranges.size(); r++) {
      EXPECT_EQ(back.files[f].ranges[r].bytes, steps[f].ranges[r].bytes);
      EXPECT_EQ(back.files[f].ranges[r].old_bytes, steps[f].ranges[r].old_bytes);
    }
  }
}

// Ranges laid as they are found make the bytes that views of them make,
// the step's count of ranges included, whether they are few or many.
TEST(Journal, LaidRangesAreEncodedAsTheirViews) {
  // The same steps are encoded twice, once through views that refer to the steps' ranges and once
  // through ranges laid one at a time, and the results must be equal byte for byte.
  const Bytes ships = ShipFile();
  for (int records : {1, 3, 400}) {
    std::vector<std::pair<uint32_t, Bytes>> writes;
    // Places and lengths vary from record to record and no length is zero. For k = 100 the range
    // starts 10 bytes into the record (100 % 90) and has 16 bytes (1 + 100 % 17).
    for (int k = 1; k <= records; k++)
      writes.push_back({ShipRecordOffset(k) + static_cast<uint32_t>(k % 90),
                        Pattern(1 + k % 17, static_cast<uint8_t>(k))});
    std::vector<FileStep> steps = {WrittenStep(GF_SHIPS, ships, writes)};
    std::vector<StepRanges> viewed(1), laid(1);
    viewed[0].views = ViewRanges(steps[0]);
    // Room is asked for by the count of ranges and the sum of their new bytes, before the first
    // range is laid.
    size_t bytes = 0;
    for (const JournalRange& range : steps[0].ranges) bytes += range.bytes.size();
    MakeLaidRoom(laid[0], steps[0].ranges.size(), bytes);
    // One length serves for both the new and the old bytes, so a laid range must lie wholly inside
    // the old file. A range behind its end would have fewer old bytes than new ones.
    for (const JournalRange& range : steps[0].ranges)
      LayRange(laid[0], range.offset, range.bytes.data(), range.old_bytes.data(),
               static_cast<uint32_t>(range.bytes.size()));
    auto whole = [](const JournalPieces& pieces) {
      Bytes out;
      for (const JournalPiece& piece : pieces.pieces)
        out.insert(out.end(), piece.bytes, piece.bytes + piece.size);
      return out;
    };
    const Bytes from_laid = whole(EncodeJournalPieces(kPhaseCheck, steps, laid));
    EXPECT_EQ(from_laid, whole(EncodeJournalPieces(kPhaseCheck, steps, viewed))) << records;
    Journal back;
    std::string why;
    ASSERT_TRUE(DecodeJournal(from_laid, back, why)) << why;
    ASSERT_EQ(back.files.size(), 1u);
    // The count is checked apart from the bytes, because both encodings could agree on a wrong
    // one.
    ASSERT_EQ(back.files[0].ranges.size(), static_cast<size_t>(records));
    EXPECT_EQ(back.files[0].ranges.back().bytes, steps[0].ranges.back().bytes) << records;
    EXPECT_EQ(back.files[0].ranges.back().old_bytes, steps[0].ranges.back().old_bytes) << records;
  }
}

// Damage of any kind is no journal: it is never followed, and never taken
// for one of an earlier version either.
TEST(Journal, DamageIsNoWholeJournal) {
  Journal journal;
  journal.phases = kPhaseCheck;
  journal.files = {ShipStep(ShipFile())};
  const Bytes whole = EncodeJournal(journal);
  // Flips the bits of value in one byte; XOR makes sure that the byte really changes, whatever it
  // held, as long as value is not 0.
  auto with = [&](size_t at, uint8_t value) {
    Bytes b = whole;
    b[at] ^= value;
    return b;
  };
  Bytes longer = whole;
  longer.push_back(0);
  Bytes shorter = whole;
  shorter.pop_back();
  Bytes earlier_layout = whole;
  // The eighth byte of the header tells the layout. Another digit there is reported as no journal
  // header, not as a sum that fails.
  earlier_layout[7] = '1';
  Bytes layout_before = whole;  // whose body's sum covered every byte
  layout_before[7] = '2';
  struct Case {
    const char* name;
    Bytes bytes;
    const char* why;
  } cases[] = {
      {"empty", {}, "no journal header"},
      {"cut short", shorter, "cut short"},
      {"bytes behind", longer, "bytes behind its end"},
      {"a body byte", with(whole.size() - 3, 0x40), "body check does not match"},
      {"a header byte", with(kJournalOffPhases, 1), "header check does not match"},
      {"another layout", earlier_layout, "no journal header"},
      {"the layout before", layout_before, "no journal header"},
  };
  // Each damage must give its own reason, and all of them end alike: the finding is foreign and
  // its description says that every run ends with 60.
  for (const Case& c : cases) {
    Journal back;
    std::string why;
    EXPECT_FALSE(DecodeJournal(c.bytes, back, why)) << c.name;
    EXPECT_EQ(why, c.why) << c.name;
    JournalFinding finding = ReadJournalBytes(c.bytes);
    EXPECT_EQ(finding.standing, JOURNAL_FOREIGN) << c.name;
    EXPECT_NE(DescribeJournal(finding).find("every run ends with 60"), std::string::npos);
  }
}

// The body's sum passes over the bytes a file made anew is summed by (its
// old bytes, its new ones), so each kind of piece is checked by one sum or
// the other: a byte flipped in any of them makes the journal no whole one.
TEST(Journal, AFlippedByteInEachKindOfPieceIsForeign) {
  // Bytes that do not repeat, so that each lies in one place of the journal.
  uint32_t state = 12345;
  // Numbers from a fixed start, so each run of the test has the same bytes. The state goes on from
  // call to call, which gives each array other bytes; the value is taken from high bits, since the
  // low bits of such a generator repeat soon.
  auto noise = [&state](size_t size) {
    Bytes bytes(size);
    for (uint8_t& b : bytes) {
      state = state * 1103515245u + 12345u;
      b = static_cast<uint8_t>(state >> 23);
    }
    return bytes;
  };
  Bytes index = noise(kMessageIndexHeader + 3 * kMessagePointerSize);
  // The index must begin with the true count of its three records, or the journal would be foreign
  // before any byte is flipped.
  PutU16(index.data(), 3);
  const Bytes text = noise(700);
  // The two new records cover exactly the text appended below. Positions count from 1, so behind
  // 700 old bytes the first has 701 to 740 and the second 741 to 800, which is 100 bytes in all.
  Bytes new_records(2 * kMessagePointerSize);
  EncodeMessagePointer(new_records.data(), 1, 701, 40);
  EncodeMessagePointer(new_records.data() + kMessagePointerSize, 2, 741, 60);
  Bytes count(2);
  // Three messages were there and two are added, so the new count must be 5.
  PutU16(count.data(), 5);
  const Bytes appended = noise(100);
  const Bytes pairs = noise(kStatusFileSize);  // made anew, small: among the heads
  const Bytes ships = noise(kShipFileSize);
  const Bytes laid_record = noise(kShipRecordSize);
  // Makes a check record with ships numbered upwards from 1. The two seeds give the old and the
  // new record different positions, so that neither can be found inside the other.
  auto record_of = [](int entries, int16_t seed) {
    CheckRecord record;
    record.entries.resize(static_cast<size_t>(entries));
    for (int k = 0; k < entries; k++) {
      record.entries[k].ship = static_cast<int16_t>(k + 1);
      record.entries[k].x = static_cast<int16_t>(seed + 7 * k);
      record.entries[k].y = static_cast<int16_t>(seed - 3 * k);
    }
    return EncodeCheckRecord(record);
  };
  const Bytes old_record = record_of(300, 1000), new_record = record_of(400, 2000);
  // Guards the test's purpose: if the old record were below the limit, it would be copied among
  // the small parts and the case of large bytes apart would go untested. The new one has more
  // entries still.
  ASSERT_GE(old_record.size(), kJournalPieceApart);  // pieces apart, not copied
  std::vector<FileStep> steps = {
      WrittenStep(GF_MESSAGE_TEXT, text, {{700, appended}}),
      WrittenStep(GF_MESSAGE_INDEX, index, {{0, count}, {MessageRecordOffset(4), new_records}}),
      CreatedStep(GF_STATUS, std::nullopt, pairs),
      WrittenStep(
          GF_SHIPS, ships,
          {{ShipRecordOffset(3), noise(kShipRecordSize)}, {ShipRecordOffset(200), laid_record}}),
      CreatedStep(GF_CHECK_RECORD, old_record, new_record)};
  std::vector<StepRanges> ranges(steps.size());
  // The ship step is laid and the others are viewed, so one journal holds both forms and both ways
  // of summing are put to the test.
  for (size_t f = 0; f < steps.size(); f++) {
    if (steps[f].file != GF_SHIPS) {
      ranges[f].views = ViewRanges(steps[f]);
      continue;
    }
    MakeLaidRoom(ranges[f], steps[f].ranges.size(), 2 * kShipRecordSize);
    for (const JournalRange& range : steps[f].ranges)
      LayRange(ranges[f], range.offset, range.bytes.data(), range.old_bytes.data(),
               static_cast<uint32_t>(range.bytes.size()));
  }
  JournalPieces pieces = EncodeJournalPieces(kPhaseDrag, steps, ranges);
  Bytes whole;
  for (const JournalPiece& piece : pieces.pieces)
    whole.insert(whole.end(), piece.bytes, piece.bytes + piece.size);
  // The undamaged journal must be accepted first; otherwise the refusals below would prove nothing
  // about the flipped bytes.
  ASSERT_EQ(ReadJournalBytes(whole).standing, JOURNAL_TO_COMPLETE) << ReadJournalBytes(whole).why;

  // Where bytes lie in the journal: the middle of their only place.
  auto middle_of = [&](const Bytes& bytes) {
    // Found by content, so the test need not know the layout. The second search, from one byte
    // further on, makes sure that there is no other copy, as a flip in the wrong one would test
    // another kind of piece.
    auto at = std::search(whole.begin(), whole.end(), bytes.begin(), bytes.end());
    EXPECT_NE(at, whole.end());
    EXPECT_EQ(std::search(at + 1, whole.end(), bytes.begin(), bytes.end()), whole.end());
    return static_cast<size_t>(at - whole.begin()) + bytes.size() / 2;
  };
  // What record 200 held before the write; the journal carries it as the range's old bytes.
  const Bytes old_ship(ships.begin() + ShipRecordOffset(200),
                       ships.begin() + ShipRecordOffset(200) + kShipRecordSize);
  // The first two places are reckoned from the header, since heads cannot be searched for by
  // content. The first step writes over its file and has no old file to carry, so its first
  // range's head follows its file head directly.
  const struct {
    const char* name;
    size_t at;
  } places[] = {
      {"a file's head", kJournalHeaderSize + 4},
      {"a range's head", kJournalHeaderSize + kJournalFileHead + 1},
      {"bytes written over a file", middle_of(appended)},
      {"bytes written behind the counted ones", middle_of(new_records)},
      {"a ship record laid", middle_of(laid_record)},
      {"the bytes a ship record held", middle_of(old_ship)},
      {"a small file made anew", middle_of(pairs)},
      {"the old bytes of a file made anew", middle_of(old_record)},
      {"a large file made anew", middle_of(new_record)},
      {"the body's last byte", whole.size() - 1},
  };
  for (const auto& place : places) {
    Bytes flipped = whole;
    // A single flipped bit, which a CRC always detects. Whichever sum finds it, the reason given
    // is the same.
    flipped[place.at] ^= 0x20;
    Journal back;
    std::string why;
    EXPECT_FALSE(DecodeJournal(flipped, back, why)) << place.name;
    EXPECT_EQ(why, "body check does not match") << place.name;
    EXPECT_EQ(ReadJournalBytes(flipped).standing, JOURNAL_FOREIGN) << place.name;
  }
}

TEST(Journal, AnEarlierVersionsMemoAloneIsToldApart) {
  // A memo by hand in the earlier layout: its magic, its state and a header sum that fits, with
  // the rest left as zeros.
  Bytes memo(kJournalHeaderSize + 10 + 1508, 0);
  std::memcpy(memo.data(), kEarlierJournalMagic, sizeof kEarlierJournalMagic);
  PutU16(memo.data() + kJournalOffState, kEarlierJournalMemoOnly);
  // The header sum is taken last, as it covers the bytes before its own place, the magic and the
  // state among them.
  PutU32(memo.data() + kJournalOffHeaderCheck, Crc32(memo.data(), kJournalOffHeaderCheck));
  EXPECT_EQ(ReadJournalBytes(memo).standing, JOURNAL_MEMO);
  // One of changes in that layout is not: it may not be followed now.
  PutU16(memo.data() + kJournalOffState, 1);
  // Summed anew after the state changed, so the journal is refused for what it says and not for a
  // header sum that fails.
  PutU32(memo.data() + kJournalOffHeaderCheck, Crc32(memo.data(), kJournalOffHeaderCheck));
  EXPECT_EQ(ReadJournalBytes(memo).standing, JOURNAL_FOREIGN);
}

// Only what the phases write, file by file; anything else is foreign.
TEST(Journal, OnlyTheShapesThePhasesWrite) {
  const Bytes ships = ShipFile();
  const Bytes status = Pattern(kStatusFileSize, 5);
  CheckRecord record;
  record.entries.resize(2);
  record.entries[0].ship = 4;
  record.entries[1].ship = 9;
  Bytes index = Pattern(kMessageIndexHeader + 3 * kMessagePointerSize, 1);
  PutU16(index.data(), 3);
  Bytes text = Pattern(700, 2);
  // The records, the count and the text must agree: 3 + 2 = 5 messages, and positions 701 to 800
  // are the 100 bytes written behind the old 700.
  Bytes new_records(2 * kMessagePointerSize);
  EncodeMessagePointer(new_records.data(), 1, 701, 40);
  EncodeMessagePointer(new_records.data() + kMessagePointerSize, 2, 741, 60);
  Bytes count(2);
  PutU16(count.data(), 5);
  FileStep index_step =
      WrittenStep(GF_MESSAGE_INDEX, index, {{0, count}, {MessageRecordOffset(4), new_records}});
  FileStep text_step = WrittenStep(GF_MESSAGE_TEXT, text, {{700, Pattern(100, 4)}});

  auto ship_write = [&](uint32_t offset, size_t size) {
    return WrittenStep(GF_SHIPS, ships, {{offset, Pattern(size, 8)}});
  };
  // One record more, written exactly at the old end: its place and size suit a record, yet the
  // file may not grow.
  FileStep grown = ship_write(kShipFileSize, kShipRecordSize);
  FileStep emptied = CreatedStep(GF_SHIPS, ships, {});
  // Made with no bytes and then given a range by hand, so after still says size 0.
  FileStep far_list = CreatedStep(GF_SELECTED_LIST, std::nullopt, {});
  // Two bytes at 4294967294 end at 2 to the power of 32, which is 0 in 32 bits and would match the
  // size of 0. The end must therefore be reckoned without wrapping.
  far_list.ranges = {JournalRange{4294967294u, {'\r', '\n'}, {}}};
  FileStep bad_count = index_step;
  // The index would say 6 messages where 3 old and 2 new ones make 5.
  PutU16(bad_count.ranges[0].bytes.data(), 6);
  // The same 100 bytes, but at 600 they lie over old text, while the new records point to 701 and
  // beyond.
  FileStep misplaced_text = WrittenStep(GF_MESSAGE_TEXT, text, {{600, Pattern(100, 4)}});
  FileStep torn_record = CreatedStep(GF_CHECK_RECORD, std::nullopt, EncodeCheckRecord(record));
  // One byte short, while after still names the full size and sum.
  torn_record.ranges[0].bytes.pop_back();
  FileStep wrong_old = ShipStep(ships);
  wrong_old.ranges[0].old_bytes[0] ^= 1;
  // The old bytes are now one shorter than the old file would give for this range.
  wrong_old.ranges[0].old_bytes.pop_back();
  FileStep unknown = ShipStep(ships);
  // The first number behind the last known file.
  unknown.file = kLastGameFile + 1;

  struct Case {
    const char* name;
    std::vector<FileStep> files;
    bool riftlane;
  } cases[] = {
      {"ship records", {ShipStep(ships)}, true},
      {"the status pairs",
       {WrittenStep(GF_STATUS, status, {{0, Pattern(kStatusFileSize, 6)}})},
       true},
      {"a new status file", {CreatedStep(GF_STATUS, std::nullopt, status)}, true},
      {"the status file erased", {ErasedStep(GF_STATUS, status)}, true},
      {"a new list", {CreatedStep(GF_SELECTED_LIST, ListBytes(2), ListBytes(99))}, true},
      {"a new record",
       {CreatedStep(GF_CHECK_RECORD, std::nullopt, EncodeCheckRecord(record))},
       true},
      {"the record erased", {ErasedStep(GF_CHECK_RECORD, Pattern(96, 1))}, true},
      {"messages appended", {text_step, index_step}, true},
      {"no file", {}, false},
      {"a file no run changes", {unknown}, false},
      {"one file twice", {ShipStep(ships), ShipStep(ships)}, false},
      {"64 bytes at 0 of the ship file", {ship_write(0, 64)}, false},
      {"a record off its place", {ship_write(ShipRecordOffset(5) + 1, kShipRecordSize)}, false},
      {"the ship file grown", {grown}, false},
      {"the ship file emptied", {emptied}, false},
      {"the ship file erased", {ErasedStep(GF_SHIPS, ships)}, false},
      {"a list of 100 lines", {CreatedStep(GF_SELECTED_LIST, std::nullopt, ListBytes(100))}, false},
      {"a list written at 4 GiB", {far_list}, false},
      {"a list written over",
       {WrittenStep(GF_SELECTED_LIST, ListBytes(2), {{0, ListBytes(1)}})},
       false},
      {"the status pairs at 4", {WrittenStep(GF_STATUS, status, {{4, Pattern(100, 6)}})}, false},
      {"a record cut short", {torn_record}, false},
      {"a count that does not fit", {text_step, bad_count}, false},
      {"text off its records", {misplaced_text, index_step}, false},
      {"text without records", {text_step}, false},
      {"no message: the text made empty", {CreatedStep(GF_MESSAGE_TEXT, std::nullopt, {})}, true},
      {"the text emptied", {CreatedStep(GF_MESSAGE_TEXT, text, {})}, false},
      {"old bytes that do not fit", {wrong_old}, false},
      {"messages erased", {ErasedStep(GF_MESSAGE_INDEX, index)}, false},
  };
  // Each journal is asked twice: as it stands in memory, and after encoding and reading back.
  // Encoding does not refuse a foreign shape, so the reader must do so even though all sums fit.
  for (const Case& c : cases) {
    Journal journal;
    journal.phases = kPhaseDrag;
    journal.files = c.files;
    std::string why;
    EXPECT_EQ(IsRiftlaneJournal(journal, why), c.riftlane) << c.name << ": " << why;
    EXPECT_EQ(ReadJournalBytes(EncodeJournal(journal)).standing,
              c.riftlane ? JOURNAL_TO_COMPLETE : JOURNAL_FOREIGN)
        << c.name;
  }
}

// A file written over at ranges: judged piece by piece.
TEST(JournalJudgement, AFileWrittenOver) {
  const Bytes old = ShipFile();
  const FileStep step = ShipStep(old);
  const Bytes after = Applied(old, step);
  // The size is unchanged and every range still holds its old bytes, so the change can be noticed
  // through the file's sum alone.
  Bytes elsewhere = old;
  elsewhere[kShipFileSize - 1] ^= 1;  // a byte no range covers
  // The file is otherwise as after, but this byte of record 3 is neither the old one nor the new
  // one, and no stopped write leaves that.
  Bytes moved = after;
  moved[ShipRecordOffset(3) + kShipOffX] ^= 1;  // a range as neither
  Bytes longer = old;
  longer.push_back(0);
  Bytes shorter = old;
  shorter.pop_back();
  // A full disk stopped the write of records 3 and 4 inside record 4.
  const size_t cut = ShipRecordOffset(4) + 50;
  // New bytes up to the cut and old ones behind it: a write runs forward, so this order inside one
  // piece is a sign of the journal's own write.
  Bytes stopped = old;
  std::copy(after.begin(), after.begin() + cut, stopped.begin());
  Bytes old_then_new = after;  // the other way round no write leaves
  std::copy(old.begin(), old.begin() + cut, old_then_new.begin());
  // In the mixed cases the choice of pieces decides. Piece 41 holds record 200 and answers to bit
  // 9 (41 % 32), so 0x55555555, which takes the even pieces, leaves that record old while piece 0
  // is new. 1u << 3 takes pieces 3, 35, 67 and so on, where no range writes, and the file is still
  // as before.
  struct Case {
    const char* name;
    std::optional<Bytes> now;
    FileStanding standing;
  } cases[] = {
      {"untouched", old, FILE_AS_BEFORE},
      {"a write stopped inside a piece", stopped, FILE_PART_WRITTEN},
      {"old bytes, then new ones, inside a piece", old_then_new, FILE_CHANGED_SINCE},
      {"written", after, FILE_AS_AFTER},
      {"the first piece written", Mixed(old, after, 1u, false), FILE_PART_WRITTEN},
      {"the last piece written", Mixed(old, after, 1u << 3, false), FILE_AS_BEFORE},
      {"every other piece written", Mixed(old, after, 0x55555555u, false), FILE_PART_WRITTEN},
      {"changed where it writes nothing", elsewhere, FILE_CHANGED_SINCE},
      {"changed where it writes", moved, FILE_CHANGED_SINCE},
      {"grown", longer, FILE_CHANGED_SINCE},
      {"cut short", shorter, FILE_CHANGED_SINCE},
      {"gone", std::nullopt, FILE_CHANGED_SINCE},
  };
  // Record 200 lies in piece 41, records 3 and 4 in pieces 0 and 1: a
  // choice of other pieces leaves the file as before.
  for (const Case& c : cases) EXPECT_EQ(Judge(step, c.now), c.standing) << c.name;
}

// A file written behind its old end (the message text), its sums from the
// last few KB only: the tail may be there in part or as zeros.
TEST(JournalJudgement, AFileWrittenBehindItsEnd) {
  const Bytes old = Pattern(10000, 3);
  // The write covers the last 1000 old bytes and adds 1000, so the size goes from 10000 to 11000.
  // The sums begin at 4608, which is nine whole pieces into the file.
  const FileStep step = WrittenStep(GF_MESSAGE_TEXT, old, {{9000, Pattern(2000, 9)}}, 4608);
  const Bytes after = Applied(old, step);
  Bytes host_added = old;
  // 500 bytes more, of a value that is neither the journal's tail nor zero; a size between the old
  // and the new one is not enough to count as part written.
  host_added.resize(10500, 7);
  Bytes early_change = old;
  early_change[100] ^= 1;  // before the checked bytes: not looked at
  Bytes late_change = old;
  // Byte 5000 is behind 4608 but before the write at 9000: no range covers it, yet the sum does.
  late_change[5000] ^= 1;
  // With pick 0 and the new size, bytes 10000 to 10999 are zeros, as when a disk has recorded the
  // length but not the data. With all bits set and the old size, bytes 9000 to 9999 are new and
  // the file has not grown yet.
  struct Case {
    const char* name;
    Bytes now;
    FileStanding standing;
  } cases[] = {
      {"untouched", old, FILE_AS_BEFORE},
      {"written", after, FILE_AS_AFTER},
      {"old end, no tail yet", Mixed(old, after, 0, true), FILE_PART_WRITTEN},
      {"the tail in part", Mixed(old, after, 0xAAAAAAAAu, true), FILE_PART_WRITTEN},
      {"the tail in part, old size", Mixed(old, after, 0xFFFFFFFFu, false), FILE_PART_WRITTEN},
      {"another tail", host_added, FILE_CHANGED_SINCE},
      {"changed before the checked bytes", early_change, FILE_AS_BEFORE},
      {"changed in the checked bytes", late_change, FILE_CHANGED_SINCE},
  };
  for (const Case& c : cases) EXPECT_EQ(Judge(step, c.now), c.standing) << c.name;
}

// A file made anew: absent, shorter, zeros or old pieces may stand for a
// creation cut off.
TEST(JournalJudgement, AFileMadeAnew) {
  const Bytes old = ListBytes(40);
  const Bytes made = ListBytes(60);
  // The same new list over an old one and where none was: an absent file is as before for the
  // second, but for the first it is a creation cut off.
  const FileStep over = CreatedStep(GF_SELECTED_LIST, old, made);
  const FileStep fresh = CreatedStep(GF_SELECTED_LIST, std::nullopt, made);
  // Two whole pieces, 1024 of the new list's 2040 bytes.
  Bytes half(made.begin(), made.begin() + 1024);
  Bytes zeros(1536, 0);
  Bytes other = made;
  // Byte 1500 is behind the old list's 1360 bytes and is not zero, so the piece it lies in is
  // neither new, nor old, nor unwritten.
  other[1500] ^= 1;
  // step is a reference, so over and fresh must outlive the table. For the old and new pieces, 0x5
  // takes pieces 0 and 2 from the new list; piece 3 lies behind the old list's end and is zeros.
  struct Case {
    const char* name;
    const FileStep& step;
    std::optional<Bytes> now;
    FileStanding standing;
  } cases[] = {
      {"old list", over, old, FILE_AS_BEFORE},
      {"new list", over, made, FILE_AS_AFTER},
      {"emptied", over, Bytes(), FILE_PART_WRITTEN},
      {"gone", over, std::nullopt, FILE_PART_WRITTEN},
      {"its first pieces", over, half, FILE_PART_WRITTEN},
      {"zeros", over, zeros, FILE_PART_WRITTEN},
      {"old and new pieces", over, Mixed(old, made, 0x5u, true), FILE_PART_WRITTEN},
      {"another list", over, other, FILE_CHANGED_SINCE},
      {"not made yet", fresh, std::nullopt, FILE_AS_BEFORE},
      {"made", fresh, made, FILE_AS_AFTER},
      {"made in part", fresh, half, FILE_PART_WRITTEN},
      {"another one", fresh, other, FILE_CHANGED_SINCE},
  };
  for (const Case& c : cases) EXPECT_EQ(Judge(c.step, c.now), c.standing) << c.name;
}

// For an erased file absence is the finished state. These cases have no part written one: the file
// is there with its old size and sum, it is gone, or it has changed since.
TEST(JournalJudgement, AFileErased) {
  const Bytes old = Pattern(kStatusFileSize, 4);
  const FileStep step = ErasedStep(GF_STATUS, old);
  Bytes other = old;
  // The size stays the same, so it is the sum that must tell the difference.
  other[3] ^= 1;
  EXPECT_EQ(Judge(step, old), FILE_AS_BEFORE);
  EXPECT_EQ(Judge(step, std::nullopt), FILE_AS_AFTER);
  EXPECT_EQ(Judge(step, other), FILE_CHANGED_SINCE);
}

// Every file is judged, and one changed since is enough to refuse; a file
// that cannot be read stops the judgement.
TEST(JournalJudgement, TheJournalAsAWhole) {
  const Bytes ships = ShipFile();
  const Bytes status = Pattern(kStatusFileSize, 4);
  Journal journal;
  // The status file is not put into files below, so its erasing counts as done.
  journal.files = {ErasedStep(GF_STATUS, status), ShipStep(ships)};
  MemoryFiles files;
  files.files[GF_SHIPS] = ships;
  files.files[GF_SHIPS][0] ^= 1;  // the header: the host wrote the file since
  // Both files appear in the description although the ship file alone already refuses the journal.
  JournalJudgement judgement = JudgeJournal(journal, files.Reader());
  EXPECT_FALSE(judgement.completable);
  EXPECT_EQ(DescribeJudgement(judgement), "Riftlane.Sta as after, Ship.Hst changed since");
  // files[1] is the ship step, by the order given above. With its changes fully applied both files
  // are as after, and such a journal still counts as completable.
  files.files[GF_SHIPS] = Applied(ships, journal.files[1]);
  judgement = JudgeJournal(journal, files.Reader());
  EXPECT_TRUE(judgement.completable);
  EXPECT_EQ(DescribeJudgement(judgement), "Riftlane.Sta as after, Ship.Hst as after");
  // The files themselves are as they were when the journal could be completed; only the look fails
  // now.
  files.fail = true;
  judgement = JudgeJournal(journal, files.Reader());
  EXPECT_FALSE(judgement.completable);
  // Names the journal's first file, as the judgement stops at the first one it cannot read.
  EXPECT_EQ(judgement.unreadable, GF_STATUS);
}
