// Encoding and decoding the journal, and the shapes of change it may hold
// (see journal.h).
#include "data/journal.h"

#include <algorithm>
#include <cstring>

#include "data/check_record.h"
#include "data/little_endian.h"

static void PutHeader(uint8_t* header, uint16_t phases, uint32_t files, uint32_t body_size,
                      uint32_t body_check) {
  std::memset(header, 0, kJournalHeaderSize);
  std::memcpy(header + kJournalOffMagic, kJournalMagic, sizeof kJournalMagic);
  PutU16(header + kJournalOffState, kJournalChanges);
  PutU16(header + kJournalOffPhases, phases);
  PutU32(header + kJournalOffRecords, files);
  PutU32(header + kJournalOffBodySize, body_size);
  PutU32(header + kJournalOffBodyCheck, body_check);
  PutU32(header + kJournalOffHeaderCheck, Crc32(header, kJournalOffHeaderCheck));
}

std::vector<RangeView> ViewRanges(const FileStep& step) {
  std::vector<RangeView> views(step.ranges.size());
  for (size_t r = 0; r < step.ranges.size(); r++) {
    const JournalRange& range = step.ranges[r];
    views[r] =
        RangeView{range.offset, range.bytes.data(), static_cast<uint32_t>(range.bytes.size()),
                  range.old_bytes.data(), static_cast<uint32_t>(range.old_bytes.size())};
  }
  return views;
}

// The bytes of a file made anew, before and after the step, are summed by
// its file state (its size and CRC-32 before, and after): the body's sum
// passes over them.
static bool StateSumsBytes(const FileStep& step) { return step.kind == kChangeCreate; }

// The pieces are laid out in two passes over the steps, one that only
// counts the bytes to be copied and one that lays them: the own bytes are
// made once at their size, so the pieces that point into them stay put. The
// laying pass takes the body's sum as it goes: the own bytes (each head is
// filled in as soon as it is laid) when bytes it passes over come, or at the
// end.
struct PieceLayer {
  uint8_t* own = nullptr;  // nullptr: only counting
  uint32_t used = 0;       // own bytes laid (or counted)
  uint32_t run_from = 0;   // where the own bytes not yet in a piece begin
  std::vector<JournalPiece>* pieces = nullptr;
  uint32_t summed_to = kJournalHeaderSize;  // own bytes summed so far (the header is not)
  uint32_t body_check = 0;

  uint8_t* Head(uint32_t size) {
    uint8_t* at = own != nullptr ? own + used : nullptr;
    used += size;
    return at;
  }
  void SumOwn() {
    if (own != nullptr && used > summed_to)
      body_check = Crc32(own + summed_to, used - summed_to, body_check);
    summed_to = used;
  }
  void EndRun() {
    if (own != nullptr && used > run_from) pieces->push_back({own + run_from, used - run_from});
    run_from = used;
  }
  // summed false: bytes a file state sums.
  void Bytes(const uint8_t* bytes, uint32_t size, bool summed = true) {
    if (size >= kJournalPieceApart) {
      SumOwn();
      EndRun();
      if (own != nullptr) pieces->push_back({bytes, size});
      if (own != nullptr && summed) body_check = Crc32(bytes, size, body_check);
      return;
    }
    if (!summed) SumOwn();
    if (own != nullptr && size > 0) std::memcpy(own + used, bytes, size);
    used += size;
    if (!summed) summed_to = used;
  }
};

void MakeLaidRoom(StepRanges& ranges, size_t count, size_t size) {
  ranges.laid_room = static_cast<uint32_t>(count * kJournalRangeHead + 2 * size);
  ranges.laid.reset(new uint8_t[ranges.laid_room]);  // all laid before it is read: not zeroed
  ranges.laid_size = 0;
  ranges.laid_count = 0;
}

void LayRange(StepRanges& ranges, uint32_t offset, const uint8_t* bytes, const uint8_t* old_bytes,
              uint32_t size) {
  const uint32_t need = ranges.laid_size + kJournalRangeHead + 2 * size;
  if (need > ranges.laid_room) {
    ranges.laid_room = std::max(need, 2 * ranges.laid_room);
    std::unique_ptr<uint8_t[]> larger(new uint8_t[ranges.laid_room]);
    if (ranges.laid_size > 0) std::memcpy(larger.get(), ranges.laid.get(), ranges.laid_size);
    ranges.laid = std::move(larger);
  }
  uint8_t* at = ranges.laid.get() + ranges.laid_size;
  PutU32(at, offset);
  PutU32(at + 4, size);
  PutU32(at + 8, size);
  uint8_t* laid_bytes = at + kJournalRangeHead;
  // Most are a few bytes (a code, a position): copied without a call.
  for (uint32_t i = 0; i < size; i++) laid_bytes[i] = bytes[i];
  for (uint32_t i = 0; i < size; i++) laid_bytes[size + i] = old_bytes[i];
  ranges.laid_size += kJournalRangeHead + 2 * size;
  ranges.laid_count++;
}

static void LayStep(PieceLayer& layer, const FileStep& step, const StepRanges& ranges) {
  if (uint8_t* at = layer.Head(kJournalFileHead)) {
    at[0] = step.file;
    at[1] = step.kind;
    at[2] = step.before.present ? 1 : 0;
    at[3] = step.after.present ? 1 : 0;
    PutU32(at + 4, step.before.size);
    PutU32(at + 8, step.before.check);
    PutU32(at + 12, step.after.size);
    PutU32(at + 16, step.after.check);
    PutU32(at + 20, step.checked_from);
    PutU32(at + 24, static_cast<uint32_t>(step.old_file.size()));
    PutU32(at + 28, static_cast<uint32_t>(ranges.views.size()) + ranges.laid_count);
  }
  const bool summed = !StateSumsBytes(step);
  layer.Bytes(step.old_file.data(), static_cast<uint32_t>(step.old_file.size()), summed);
  for (const RangeView& range : ranges.views) {
    if (uint8_t* at = layer.Head(kJournalRangeHead)) {
      PutU32(at, range.offset);
      PutU32(at + 4, range.size);
      PutU32(at + 8, range.old_size);
    }
    layer.Bytes(range.bytes, range.size, summed);
    layer.Bytes(range.old_bytes, range.old_size);
  }
  layer.Bytes(ranges.laid.get(), ranges.laid_size);
}

static void LaySteps(PieceLayer& layer, const std::vector<FileStep>& steps,
                     const std::vector<StepRanges>& ranges) {
  layer.Head(kJournalHeaderSize);
  for (size_t f = 0; f < steps.size(); f++) LayStep(layer, steps[f], ranges[f]);
  layer.SumOwn();
  layer.EndRun();
}

JournalPieces EncodeJournalPieces(uint16_t phases, const std::vector<FileStep>& steps,
                                  const std::vector<StepRanges>& ranges) {
  PieceLayer counting;
  LaySteps(counting, steps, ranges);
  JournalPieces journal;
  journal.own.reset(new uint8_t[counting.used]);  // every byte laid: not zeroed first
  PieceLayer layer;
  layer.own = journal.own.get();
  layer.pieces = &journal.pieces;
  LaySteps(layer, steps, ranges);
  // The header, first in the first piece, takes the body's size and sum.
  uint32_t size = 0;
  for (const JournalPiece& piece : journal.pieces) size += piece.size;
  PutHeader(journal.own.get(), phases, static_cast<uint32_t>(steps.size()),
            size - kJournalHeaderSize, layer.body_check);
  return journal;
}

std::vector<uint8_t> EncodeJournal(const Journal& journal) {
  std::vector<StepRanges> ranges(journal.files.size());
  for (size_t f = 0; f < journal.files.size(); f++) ranges[f].views = ViewRanges(journal.files[f]);
  JournalPieces pieces = EncodeJournalPieces(journal.phases, journal.files, ranges);
  std::vector<uint8_t> bytes;
  for (const JournalPiece& piece : pieces.pieces)
    bytes.insert(bytes.end(), piece.bytes, piece.bytes + piece.size);
  return bytes;
}

// Reading the body with its bounds checked: a count that does not fit
// stops the reading. The body's sum is taken as it is read, passing over the
// bytes a file state sums.
struct BodyReader {
  const uint8_t* at;
  size_t left;
  const uint8_t* summed_to = at;  // the bytes before it are in check
  uint32_t check = 0;
  bool Take(size_t size, const uint8_t*& bytes) {
    if (left < size) return false;
    bytes = at;
    at += size;
    left -= size;
    return true;
  }
  bool TakeBytes(uint32_t size, std::vector<uint8_t>& out, bool summed = true) {
    const uint8_t* bytes = nullptr;
    if (!Take(size, bytes)) return false;
    out.assign(bytes, bytes + size);
    if (!summed) {
      check = Crc32(summed_to, static_cast<size_t>(bytes - summed_to), check);
      summed_to = at;
    }
    return true;
  }
  uint32_t SumToEnd() {
    check = Crc32(summed_to, static_cast<size_t>(at + left - summed_to), check);
    summed_to = at + left;
    return check;
  }
};

static bool GetStep(BodyReader& body, FileStep& step) {
  const uint8_t* head = nullptr;
  if (!body.Take(kJournalFileHead, head)) return false;
  step.file = head[0];
  step.kind = head[1];
  if (head[2] > 1 || head[3] > 1) return false;
  step.before.present = head[2] == 1;
  step.after.present = head[3] == 1;
  step.before.size = GetU32(head + 4);
  step.before.check = GetU32(head + 8);
  step.after.size = GetU32(head + 12);
  step.after.check = GetU32(head + 16);
  step.checked_from = GetU32(head + 20);
  uint32_t ranges = GetU32(head + 28);
  const bool summed = !StateSumsBytes(step);
  if (!body.TakeBytes(GetU32(head + 24), step.old_file, summed)) return false;
  if (ranges > body.left / kJournalRangeHead) return false;
  for (uint32_t r = 0; r < ranges; r++) {
    const uint8_t* range_head = nullptr;
    if (!body.Take(kJournalRangeHead, range_head)) return false;
    JournalRange range;
    range.offset = GetU32(range_head);
    if (!body.TakeBytes(GetU32(range_head + 4), range.bytes, summed) ||
        !body.TakeBytes(GetU32(range_head + 8), range.old_bytes))
      return false;
    step.ranges.push_back(std::move(range));
  }
  return true;
}

// Whether the bytes a file state sums (StateSumsBytes) match its sums: the
// old file its CRC-32 before, the file of zeros with its ranges laid over
// them (in order, within its size) its CRC-32 after.
static bool StateSumsMatch(const FileStep& step) {
  if (!StateSumsBytes(step)) return true;
  if (step.before.present ? Crc32(step.old_file.data(), step.old_file.size()) != step.before.check
                          : !step.old_file.empty())
    return false;
  static const uint8_t kZeros[kJournalPiece] = {};
  uint32_t crc = 0;
  uint64_t at = 0;
  auto zeros_to = [&](uint64_t end) {
    for (; at < end; at += kJournalPiece)
      crc = Crc32(kZeros, static_cast<size_t>(std::min<uint64_t>(kJournalPiece, end - at)), crc);
    at = end;
  };
  for (const JournalRange& range : step.ranges) {
    if (range.offset < at || range.offset + range.bytes.size() > step.after.size) return false;
    zeros_to(range.offset);
    crc = Crc32(range.bytes.data(), range.bytes.size(), crc);
    at = range.offset + range.bytes.size();
  }
  zeros_to(step.after.size);
  return crc == step.after.check;
}

bool DecodeJournal(const std::vector<uint8_t>& bytes, Journal& journal, std::string& why) {
  journal = Journal();
  const uint8_t* header = bytes.data();
  if (bytes.size() < kJournalHeaderSize ||
      std::memcmp(header + kJournalOffMagic, kJournalMagic, sizeof kJournalMagic) != 0) {
    why = "no journal header";
    return false;
  }
  if (GetU32(header + kJournalOffHeaderCheck) != Crc32(header, kJournalOffHeaderCheck)) {
    why = "header check does not match";
    return false;
  }
  uint32_t files = GetU32(header + kJournalOffRecords);
  uint32_t body_size = GetU32(header + kJournalOffBodySize);
  if (GetU16(header + kJournalOffState) != kJournalChanges) {
    why = "unknown state";
    return false;
  }
  if (bytes.size() - kJournalHeaderSize != body_size) {
    why = bytes.size() - kJournalHeaderSize < body_size ? "cut short" : "bytes behind its end";
    return false;
  }
  journal.phases = GetU16(header + kJournalOffPhases);
  BodyReader reader{header + kJournalHeaderSize, body_size};
  for (uint32_t f = 0; f < files && f <= kLastGameFile; f++) {
    FileStep step;
    if (!GetStep(reader, step)) break;
    journal.files.push_back(std::move(step));
  }
  // A damaged byte anywhere is told as the body's: in the bytes its sum
  // covers, in those a file state sums, or in a count, which takes the
  // reading elsewhere and the sum with it.
  bool whole = GetU32(header + kJournalOffBodyCheck) == reader.SumToEnd();
  for (const FileStep& step : journal.files) whole = whole && StateSumsMatch(step);
  if (!whole) {
    why = "body check does not match";
    journal = Journal();
    return false;
  }
  if (journal.files.size() != files || reader.left != 0) {
    why = "records do not fill the body";
    journal = Journal();
    return false;
  }
  return true;
}

void ApplyRanges(const FileStep& step, uint32_t from, uint32_t size, uint8_t* bytes) {
  uint64_t to = static_cast<uint64_t>(from) + size;
  for (const JournalRange& range : step.ranges) {
    uint64_t start = range.offset, end = start + range.bytes.size();
    if (end <= from || start >= to) continue;
    uint64_t lo = start > from ? start : from, hi = end < to ? end : to;
    std::memcpy(bytes + (lo - from), range.bytes.data() + (lo - start), hi - lo);
  }
}

// The shapes of change Riftlane's phases write, file by file. Anything else
// in a journal is none of a run's: it is not followed.

static uint64_t RangeEnd(const JournalRange& range) {
  return static_cast<uint64_t>(range.offset) + range.bytes.size();
}

// Ranges in order, apart, each holding the old bytes below the old end (a
// file written over) or none (a file created anew), the after size that
// they and the old size make, and the old file of a file created anew
// (whose sums the decoding matched already).
static bool RangesAreWhole(const FileStep& step, std::string& why) {
  uint64_t end = step.kind == kChangeCreate ? 0 : step.before.size;
  uint64_t last = 0;
  for (size_t r = 0; r < step.ranges.size(); r++) {
    const JournalRange& range = step.ranges[r];
    if (range.bytes.empty() || (r > 0 && range.offset < last)) {
      why = "ranges out of order";
      return false;
    }
    last = RangeEnd(range);
    uint64_t old = 0;
    if (step.kind == kChangeWrite && range.offset < step.before.size)
      old = (last < step.before.size ? last : step.before.size) - range.offset;
    if (range.old_bytes.size() != old) {
      why = "old bytes do not fit the file";
      return false;
    }
    if (last > end) end = last;
  }
  if (!step.after.present || step.after.size != end) {
    why = "after size does not fit";
    return false;
  }
  if (step.kind == kChangeCreate) {
    if (step.checked_from != 0 || step.old_file.size() != step.before.size ||
        (!step.before.present && step.before.size != 0)) {
      why = "old file does not fit";
      return false;
    }
  } else if (!step.before.present || !step.old_file.empty() ||
             step.checked_from > step.before.size) {
    why = "old file does not fit";
    return false;
  }
  return true;
}

static bool ShipsShape(const FileStep& step, std::string& why) {
  if (step.kind != kChangeWrite || step.before.size < kShipFileSize ||
      step.after.size != step.before.size || step.checked_from != 0 || step.ranges.empty()) {
    why = "not ship records at their places";
    return false;
  }
  // Each range lies within one record: the bytes of it that changed.
  for (const JournalRange& range : step.ranges) {
    uint32_t at = range.offset - kShipFileHeader;
    if (range.offset < kShipFileHeader || at / kShipRecordSize >= kShips ||
        at % kShipRecordSize + range.bytes.size() > kShipRecordSize) {
      why = "not ship records at their places";
      return false;
    }
  }
  return true;
}

static bool StatusShape(const FileStep& step, std::string& why) {
  bool pairs = step.ranges.size() == 1 && step.ranges[0].offset == 0 &&
               step.ranges[0].bytes.size() == kStatusFileSize && step.checked_from == 0 &&
               (step.kind == kChangeWrite || !step.before.present);
  if (!pairs) why = "not the status pairs at 0";
  return pairs;
}

static bool ListShape(const FileStep& step, std::string& why) {
  size_t lines = 0;
  bool ended = true;
  if (step.ranges.size() > 1 || (step.ranges.size() == 1 && step.ranges[0].offset != 0))
    ended = false;
  for (const JournalRange& range : step.ranges) {
    const std::vector<uint8_t>& b = range.bytes;
    for (size_t i = 0; i + 1 < b.size(); i++)
      if (b[i] == '\r' && b[i + 1] == '\n') lines++;
    ended = ended && b.size() >= 2 && b[b.size() - 2] == '\r' && b.back() == '\n';
  }
  if (step.kind != kChangeCreate || !ended || lines > kMaxSelectedLines) {
    why = "not a new list of at most 99 lines";
    return false;
  }
  return true;
}

static bool CheckRecordShape(const FileStep& step, std::string& why) {
  CheckRecord record;
  bool whole = step.kind == kChangeCreate && step.ranges.size() == 1 &&
               step.ranges[0].offset == 0 &&
               DecodeCheckRecord(step.ranges[0].bytes.data(), step.ranges[0].bytes.size(), record);
  if (!whole) why = "not a whole check record";
  return whole;
}

// The index: its count at 0, and the records behind the counted ones, as
// many as the count grows by.
static bool IndexShape(const FileStep& step, uint16_t& old_count, std::string& why) {
  why = "not records behind the counted ones and the count";
  if (step.ranges.empty() || step.ranges[0].offset != 0 ||
      step.ranges[0].bytes.size() != kMessageIndexHeader || step.ranges.size() > 2)
    return false;
  const JournalRange& count = step.ranges[0];
  old_count = 0;
  if (step.kind == kChangeWrite) {
    if (count.old_bytes.size() != kMessageIndexHeader) return false;
    old_count = GetU16(count.old_bytes.data());
  }
  uint32_t added = 0;
  if (step.ranges.size() == 2) {
    const JournalRange& records = step.ranges[1];
    if (records.offset != MessageRecordOffset(old_count + 1u) ||
        records.bytes.size() % kMessagePointerSize != 0)
      return false;
    added = static_cast<uint32_t>(records.bytes.size() / kMessagePointerSize);
  }
  return GetU16(count.bytes.data()) == old_count + added && old_count + added <= kMaxMessageCount;
}

// The text: one range, where the index's new records place it; or, when no
// message is added, the file made empty where there was none.
static bool TextShape(const FileStep& step, const FileStep* index, std::string& why) {
  why = "not text where the new index records place it";
  if (step.ranges.empty()) return step.kind == kChangeCreate && !step.before.present;
  if (step.ranges.size() != 1 || index == nullptr || index->ranges.size() != 2) return false;
  if (step.kind == kChangeWrite && step.ranges[0].offset > step.before.size) return false;
  const std::vector<uint8_t>& records = index->ranges[1].bytes;
  uint64_t at = step.ranges[0].offset;
  for (size_t r = 0; r < records.size(); r += kMessagePointerSize) {
    int16_t player;
    uint32_t position;
    uint16_t length;
    DecodeMessagePointer(records.data() + r, player, position, length);
    if (position != at + 1) return false;
    at += length;
  }
  return at == RangeEnd(step.ranges[0]) && at <= 0xFFFFFFFFu;
}

static bool StepHasItsShape(const FileStep& step, const Journal& journal, std::string& why) {
  if (step.kind == kChangeErase) {
    bool erasable = step.file == GF_STATUS || step.file == GF_CHECK_RECORD;
    if (!erasable || !step.before.present || step.after.present || !step.ranges.empty() ||
        !step.old_file.empty() || step.checked_from != 0) {
      why = "an erase no phase makes";
      return false;
    }
    return true;
  }
  if (step.kind != kChangeWrite && step.kind != kChangeCreate) {
    why = "unknown kind of change";
    return false;
  }
  if (!RangesAreWhole(step, why)) return false;
  switch (step.file) {
    case GF_SHIPS: return ShipsShape(step, why);
    case GF_STATUS: return StatusShape(step, why);
    case GF_SELECTED_LIST: return ListShape(step, why);
    case GF_CHECK_RECORD: return CheckRecordShape(step, why);
    case GF_MESSAGE_INDEX: {
      uint16_t old_count = 0;
      return IndexShape(step, old_count, why);
    }
    case GF_MESSAGE_TEXT: {
      const FileStep* index = nullptr;
      for (const FileStep& other : journal.files)
        if (other.file == GF_MESSAGE_INDEX) index = &other;
      return TextShape(step, index, why);
    }
  }
  why = "no file of a run";
  return false;
}

bool IsRiftlaneJournal(const Journal& journal, std::string& why) {
  uint8_t last = 0;
  if (journal.files.empty()) {
    why = "no file to change";
    return false;
  }
  for (const FileStep& step : journal.files) {
    if (!IsGameFile(step.file) || step.file <= last) {
      why = "names a file no run changes, or one twice";
      return false;
    }
    last = step.file;
    std::string shape;
    if (!StepHasItsShape(step, journal, shape)) {
      why = std::string(GameFileOf(step.file).name) + ": " + shape;
      return false;
    }
  }
  return true;
}

// An earlier version's journal that kept only a check's memo: whole, its
// header as that version wrote it.
static bool IsEarlierMemoOnly(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < kJournalHeaderSize ||
      std::memcmp(bytes.data(), kEarlierJournalMagic, sizeof kEarlierJournalMagic) != 0 ||
      GetU32(bytes.data() + kJournalOffHeaderCheck) != Crc32(bytes.data(), kJournalOffHeaderCheck))
    return false;
  return GetU16(bytes.data() + kJournalOffState) == kEarlierJournalMemoOnly;
}

JournalFinding ReadJournalBytes(const std::vector<uint8_t>& bytes) {
  JournalFinding finding;
  if (bytes.size() > kJournalMaxSize) {
    finding.why = "too large for a journal";
    return finding;
  }
  if (IsEarlierMemoOnly(bytes)) {
    finding.standing = JOURNAL_MEMO;
    return finding;
  }
  std::string why;
  if (!DecodeJournal(bytes, finding.journal, why)) {
    finding.why = "not whole: " + why;
    return finding;
  }
  if (!IsRiftlaneJournal(finding.journal, why)) {
    finding.why = why;
    return finding;
  }
  finding.standing = JOURNAL_TO_COMPLETE;
  return finding;
}

std::string PhasesText(uint16_t phases) {
  std::string letters;
  if (phases & kPhaseSelect) letters += 's';
  if (phases & kPhaseCheck) letters += 'b';
  if (phases & kPhaseDrag) letters += 'a';
  return letters.empty() ? "no phase" : "/" + letters;
}

std::string DescribeJournal(const JournalFinding& finding) {
  switch (finding.standing) {
    case JOURNAL_FOREIGN:
      return "not a journal Riftlane can follow (" + finding.why +
             "): every run ends with 60 until it is removed";
    case JOURNAL_MEMO: return "an earlier version's memo of a check: the next run erases it";
    case JOURNAL_TO_COMPLETE: break;
  }
  std::string files;
  for (const FileStep& step : finding.journal.files)
    files += (files.empty() ? "" : ", ") + std::string(GameFileOf(step.file).name);
  return "a run of " + PhasesText(finding.journal.phases) +
         " was cut off before its changes were all made; the next run makes them if the files "
         "are as it left them, else stops with 60 (" +
         files + ")";
}
