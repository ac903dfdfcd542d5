// Making the run's changes as one step through the journal (see commit.h).
#include "data/commit.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>

#include "data/check_record.h"
#include "data/commit_steps.h"
#include "data/match_files.h"
#include "data/report.h"
#include "data/run_error.h"

uint16_t PhaseBitsOf(const RunParams& params) {
  uint16_t phases = 0;
  for (char letter : params.option_letters) {
    if (letter == 's') phases |= kPhaseSelect;
    if (letter == 'b') phases |= kPhaseCheck;
    if (letter == 'a') phases |= kPhaseDrag;
  }
  return phases;
}

// The run's handle of a game file it opened at its load to change it, while
// open; else nullptr.
static HeldFile* HeldFileOf(RunState& run, uint8_t file_number) {
  HeldFile* held = nullptr;
  switch (file_number) {
    case GF_MESSAGE_TEXT: held = &run.message_text; break;
    case GF_MESSAGE_INDEX: held = &run.message_index; break;
    case GF_STATUS: held = &run.status_file; break;
    case GF_SHIPS: held = &run.ship_file; break;
    default: return nullptr;
  }
  return held->file.handle >= 0 ? held : nullptr;
}

void LetGoOfStepFiles(RunState& run) {
  BinRelease(run.commit_file);
  BinRelease(run.ship_file.file);
  if (!run.status_open) BinRelease(run.status_file.file);
  if (!run.messages_open) {
    BinRelease(run.message_text.file);
    BinRelease(run.message_index.file);
  }
}

// The held files that the step does not change (none, when the journal is
// nullptr) are closed before it begins; the others close once written.
static void CloseUnchangedHeldFiles(RunState& run, const Journal* journal) {
  for (uint8_t f = kFirstGameFile; f <= kLastGameFile; f++) {
    HeldFile* held = HeldFileOf(run, f);
    if (held == nullptr) continue;
    bool changed = false;
    if (journal != nullptr)
      for (const FileStep& step : journal->files) changed = changed || step.file == f;
    if (!changed && !BinClose(held->file))
      RaiseFile(GameFileOf(f).close, GameFileOf(f).name, held->file.failure);
  }
}

// The bytes of a message file before its new ones that stand for the whole
// file in its sums: such a file may be megabytes long, and only ever grows
// behind its counted part.
constexpr uint32_t kAppendCheckSpan = 4096;

// What the run's changes make of one file, a later change over an earlier
// one: erased, made anew, or written over, with the ranges in order.
struct PlannedFile {
  bool changed = false;
  uint8_t kind = kChangeWrite;
  std::vector<JournalRange> ranges;
  bool sealed = false;        // the check's record, sealed: its one range is the file
  uint32_t sealed_check = 0;  // the CRC-32 of those bytes
  // Ship.Hst's records as the slots hold them (write_back.h) lie over the
  // ranges before this one and under those from it on; -1: not staged.
  int table_at = -1;
};

static void PlanChange(PlannedFile& plan, GameChange& change) {
  plan.changed = true;
  if (change.kind != kChangeWrite || plan.kind == kChangeErase) {
    plan.kind = change.kind == kChangeErase ? kChangeErase : kChangeCreate;
    plan.ranges.clear();
    plan.table_at = -1;
  }
  if (change.ship_table) {
    plan.table_at = static_cast<int>(plan.ranges.size());
    return;
  }
  if (change.kind == kChangeErase || change.bytes.empty()) return;
  JournalRange range;
  range.offset = change.offset;
  range.bytes = std::move(change.bytes);
  plan.ranges.push_back(std::move(range));
}

// What the commit holds of each file while the journal is made: of a file
// written over, its bytes from checked_from as they are (read once); of
// Ship.Hst under its staged table, the spans to write of it from the slots;
// the ranges cut into records; the step's ranges, as views into these bytes
// and the run's changes or laid, in the journal's order.
struct MadeFiles {
  std::vector<uint8_t> before[kLastGameFile + 1];
  std::vector<RangeView> slot_spans[kLastGameFile + 1];
  std::vector<JournalRange> cut[kLastGameFile + 1];
  std::vector<StepRanges> ranges;
};

// Ranges of a file written over that lie closer than this are written as
// one span, the bytes between them read from the file first: a check
// changes a code in hundreds of ship records, which would be as many writes.
constexpr uint32_t kSpanGap = 4096;

static uint64_t EndOf(const RangeView& range) {
  return static_cast<uint64_t>(range.offset) + range.size;
}

static uint64_t EndOf(const JournalRange& range) {
  return static_cast<uint64_t>(range.offset) + range.bytes.size();
}

// A later change into the ranges placed so far (in order of their offsets
// and apart): the ranges it overlaps become one with it laid over them.
static void PlaceRange(std::vector<JournalRange>& placed, JournalRange&& range) {
  const uint64_t start = range.offset, end = EndOf(range);
  size_t first = 0;
  while (first < placed.size() && EndOf(placed[first]) <= start) first++;
  size_t last = first;
  while (last < placed.size() && placed[last].offset < end) last++;
  uint64_t lo = start, hi = end;
  if (last > first) {
    lo = std::min<uint64_t>(lo, placed[first].offset);
    hi = std::max(hi, EndOf(placed[last - 1]));
  }
  if (lo < start || hi > end) {
    JournalRange merged;
    merged.offset = static_cast<uint32_t>(lo);
    merged.bytes.resize(hi - lo);
    for (size_t k = first; k < last; k++)
      std::memcpy(merged.bytes.data() + (placed[k].offset - lo), placed[k].bytes.data(),
                  placed[k].bytes.size());
    std::memcpy(merged.bytes.data() + (start - lo), range.bytes.data(), range.bytes.size());
    range = std::move(merged);
  }
  placed.erase(placed.begin() + static_cast<std::ptrdiff_t>(first),
               placed.begin() + static_cast<std::ptrdiff_t>(last));
  placed.insert(placed.begin() + static_cast<std::ptrdiff_t>(first), std::move(range));
}

// The file's state before the step is read through this one file, or taken
// from the bytes the run read of it whole (loaded) or of its head (held).
struct BeforeReading {
  RunState& run;
  const GameFileInfo& info;
  BinaryFile& file;
  std::vector<uint8_t>* loaded = nullptr;  // given up to the step's old_file
  uint32_t loaded_check = 0;               // their CRC-32
  const HeldFile* held = nullptr;
  void Fail(uint64_t needed) { RaiseFile(info.read, info.name, file.failure, needed); }
  void Read(uint32_t offset, uint8_t* bytes, uint32_t count) {
    if (loaded != nullptr) {
      if (count > 0) std::memcpy(bytes, loaded->data() + offset, count);
      return;
    }
    if (held != nullptr && static_cast<uint64_t>(offset) + count <= held->head_size) {
      std::memcpy(bytes, held->head + offset, count);
      return;
    }
    if ((file.position != offset && !BinSeek(file, offset)) || !BinRead(file, bytes, count))
      Fail(offset + count);
  }
};

// The bytes of a file made anew: zeros with the ranges laid over them, or
// its one range from 0 (a list, a record, the pairs) without a copy.
struct MadeBytes {
  std::vector<uint8_t> laid;
  const std::vector<uint8_t>* bytes = &laid;
  explicit MadeBytes(const FileStep& step) {
    if (step.ranges.size() == 1 && step.ranges[0].offset == 0) {
      bytes = &step.ranges[0].bytes;
      return;
    }
    laid.assign(step.after.size, 0);
    if (!laid.empty()) ApplyRanges(step, 0, step.after.size, laid.data());
  }
  MadeBytes(const MadeBytes&) = delete;  // bytes may point into laid
  MadeBytes& operator=(const MadeBytes&) = delete;
};

// A file created anew over one that is there: the old bytes are kept whole
// (a list or a record of a few KB), so that the judgement of a torn creation
// can tell its old pieces.
static bool ReadOldFile(BeforeReading& reading, FileStep& step) {
  if (reading.loaded != nullptr) {
    step.old_file = std::move(*reading.loaded);
    reading.loaded = nullptr;
    step.before.check = reading.loaded_check;
  } else {
    step.old_file.resize(step.before.size);
    if (step.before.size > 0) reading.Read(0, step.old_file.data(), step.before.size);
    step.before.check = Crc32(step.old_file.data(), step.old_file.size());
  }
  return *MadeBytes(step).bytes != step.old_file;  // false: the step would change nothing
}

// Eight bytes as one number, the first byte lowest, so that the lowest set
// bit of two such numbers' difference lies in their first differing byte.
static uint64_t Eight(const uint8_t* p) {
  uint64_t value = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&value, p, 8);
  } else {
    for (int i = 7; i >= 0; i--) value = (value << 8) | p[i];
  }
  return value;
}

// Where a ship record as it is now differs from old: from its first changed
// byte to its last (a check changes a code); false when it does not. Taken
// eight bytes at a time: a phase changes a few fields of a record, and the
// rest is some 90 bytes.
static bool DifferingPart(const uint8_t* now, const uint8_t* old, size_t size, size_t& first,
                          size_t& last) {
  first = 0;
  last = size;
  for (uint64_t diff; last - first >= 8; first += 8)
    if ((diff = Eight(now + first) ^ Eight(old + first)) != 0) {
      first += static_cast<size_t>(std::countr_zero(diff) / 8);
      break;
    }
  while (first < last && now[first] == old[first]) first++;
  if (first == last) return false;
  // Most often the change is one field: the bytes behind its eight are the
  // same, and one comparison tells so.
  if (last - first > 8 && std::memcmp(now + first + 8, old + first + 8, last - first - 8) == 0)
    last = first + 8;
  for (uint64_t diff; last - first >= 8; last -= 8)
    if ((diff = Eight(now + last - 8) ^ Eight(old + last - 8)) != 0) {
      last -= static_cast<size_t>(std::countl_zero(diff) / 8);
      break;
    }
  while (now[last - 1] == old[last - 1]) last--;
  return true;
}

// The ship records of a range within the file's old bytes (old: the file's
// bytes under it), each that differs cut down to its differing part: the
// ranges the journal keeps of them, as views of the range and of old.
static void AddRecordChanges(const JournalRange& range, const uint8_t* old,
                             std::vector<RangeView>& changed) {
  const uint8_t* now = range.bytes.data();
  for (size_t at = 0; at < range.bytes.size(); at += kShipRecordSize) {
    size_t size = std::min<size_t>(kShipRecordSize, range.bytes.size() - at), first, last;
    if (!DifferingPart(now + at, old + at, size, first, last)) continue;
    uint32_t count = static_cast<uint32_t>(last - first);
    changed.push_back(RangeView{range.offset + static_cast<uint32_t>(at + first), now + at + first,
                                count, old + at + first, count});
  }
}

// Ship.Hst under its staged table is read, compared and written in runs of
// whole records as large as its load reads (under 16 KB, on the stack): the
// file is never held whole.
constexpr int kShipRunRecords = 149;
constexpr uint32_t kShipRunBytes = kShipRunRecords * kShipRecordSize;

// Ship.Hst under the staged table, run by run: summed as it is; the part of
// each record that differs from its slot laid as a range over its old bytes
// and the slot's bytes put in their place, so that the run is summed again
// as the step leaves it; what differs noted as spans to write, from the
// slots. The slots are not copied.
static void ReadShipTable(BeforeReading& reading, const ShipSlot* ships, FileStep& step,
                          MadeFiles& made, StepRanges& ranges) {
  const uint32_t size = step.before.size;
  uint8_t run[kShipFileHeader + kShipRunBytes];
  // Room for every record changed in a field or two; more is made if needed.
  MakeLaidRoom(ranges, kShips, static_cast<size_t>(kShips) * 8);
  std::vector<RangeView>& spans = made.slot_spans[step.file];
  uint32_t before = 0, after = 0;
  int k = 1;  // the first record of the run
  for (uint32_t at = 0; at < size;) {
    // The header with the first records, then whole records, then any
    // bytes behind the table.
    const uint32_t records_at = at == 0 ? kShipFileHeader : 0;
    const int records = std::min(kShipRunRecords, kShips - k + 1);
    const uint32_t count =
        records > 0 ? records_at + records * kShipRecordSize : std::min(kShipRunBytes, size - at);
    reading.Read(at, run, count);
    before = Crc32(run, count, before);
    for (int r = 0; r < records; r++, k++) {
      uint8_t* record = run + records_at + r * kShipRecordSize;
      size_t first = 0, last = 0;
      if (!DifferingPart(ships[k].record, record, kShipRecordSize, first, last)) continue;
      const uint32_t offset = ShipRecordOffset(k) + static_cast<uint32_t>(first);
      const uint32_t part = static_cast<uint32_t>(last - first);
      LayRange(ranges, offset, ships[k].record + first, record + first, part);
      std::memcpy(record + first, ships[k].record + first, part);
      if (!spans.empty() && offset <= spans.back().offset + spans.back().size + kSpanGap)
        spans.back().size = offset + part - spans.back().offset;
      else spans.push_back(RangeView{offset, nullptr, part, nullptr, 0});
    }
    after = Crc32(run, count, after);
    at += count;
  }
  step.before.check = before;
  step.after.check = after;
}

// Spans of the ship records written as the slots hold them, in runs of
// whole records or parts of them.
static void WriteSlotSpans(RunState& run, BinaryFile& file, const GameFileInfo& info,
                           const std::vector<RangeView>& spans) {
  uint8_t bytes[kShipRunBytes];
  for (const RangeView& span : spans) {
    if (!BinSeek(file, span.offset)) RaiseFile(info.seek, info.name, file.failure);
    run.step_begun = true;
    for (uint32_t at = span.offset, end = span.offset + span.size; at < end;) {
      const uint32_t count = std::min(kShipRunBytes, end - at);
      for (uint32_t done = 0; done < count;) {
        const uint32_t in_table = at + done - kShipFileHeader;
        const uint32_t in_record = in_table % kShipRecordSize;
        const uint32_t part = std::min(kShipRecordSize - in_record, count - done);
        std::memcpy(bytes + done, run.ships[in_table / kShipRecordSize + 1].record + in_record,
                    part);
        done += part;
      }
      if (!BinWrite(file, bytes, count)) RaiseFile(info.write, info.name, file.failure);
      at += count;
    }
  }
}

// The table staged as one range of the slots' records, where other changes
// of Ship.Hst lie with it or the file is too short to hold it.
static JournalRange TableAsRange(const ShipSlot* ships) {
  JournalRange range;
  range.offset = kShipFileHeader;
  range.bytes.resize(static_cast<size_t>(kShips) * kShipRecordSize);
  for (int k = 1; k <= kShips; k++)
    std::memcpy(range.bytes.data() + static_cast<size_t>(k - 1) * kShipRecordSize, ships[k].record,
                kShipRecordSize);
  return range;
}

// Where the first range within a file's checked part begins (its old end
// when none does): up to there the file is the same before the step and
// after it, so both its sums begin with the same bytes.
static uint64_t FirstChangeOf(const FileStep& step) {
  for (const JournalRange& range : step.ranges) {
    uint64_t start = std::max<uint64_t>(range.offset, step.checked_from);
    if (EndOf(range) > start) return std::min<uint64_t>(start, step.before.size);
  }
  return step.before.size;
}

// The CRC-32 of a file written over as the step leaves it from its
// checked_from, going on from crc, that of its bytes up to at (before the
// first range): before holds its old bytes from checked_from, the ranges
// are in order and apart; zeros between the old end and a range behind it.
static uint32_t AfterCheck(const FileStep& step, const std::vector<uint8_t>& before, uint64_t at,
                           uint32_t crc) {
  static const uint8_t kZeros[512] = {};
  const uint64_t from = step.checked_from, old_end = step.before.size;
  auto old_up_to = [&](uint64_t to) {
    if (at < old_end && at < to) {
      uint64_t count = std::min(to, old_end) - at;
      crc = Crc32(before.data() + (at - from), count, crc);
      at += count;
    }
    for (uint64_t count; at < to; at += count) {
      count = std::min<uint64_t>(to - at, sizeof kZeros);
      crc = Crc32(kZeros, count, crc);
    }
  };
  for (const JournalRange& range : step.ranges) {
    uint64_t start = std::max<uint64_t>(range.offset, from), end = EndOf(range);
    if (end <= start) continue;  // below the checked part
    old_up_to(start);
    crc = Crc32(range.bytes.data() + (start - range.offset), end - start, crc);
    at = end;
  }
  old_up_to(step.after.size);
  return crc;
}

// A file written over: its bytes from checked_from read once, into before;
// the sums before and after from these and the ranges, the old bytes of
// each range, and the ranges that change as views.
static bool ReadWrittenFile(BeforeReading& reading, FileStep& step, MadeFiles& made,
                            std::vector<RangeView>& views) {
  std::vector<uint8_t>& before = made.before[step.file];
  const uint32_t old_end = step.before.size, from = step.checked_from;
  for (JournalRange& range : step.ranges) {
    if (range.offset >= from) continue;
    uint64_t end = std::min<uint64_t>(EndOf(range), old_end);
    range.old_bytes.resize(end - range.offset);
    reading.Read(range.offset, range.old_bytes.data(), static_cast<uint32_t>(end - range.offset));
  }
  before.resize(old_end - from);
  if (!before.empty()) reading.Read(from, before.data(), static_cast<uint32_t>(before.size()));
  // The bytes before the first change are summed once, for both sums (a
  // message file's tail before the bytes appended to it).
  const uint64_t shared = FirstChangeOf(step);
  const uint32_t shared_check = Crc32(before.data(), shared - from);
  step.before.check = Crc32(before.data() + (shared - from), old_end - shared, shared_check);
  step.after.check = AfterCheck(step, before, shared, shared_check);
  // A range the file already holds is no change; of the ship table, only
  // the records that differ are.
  std::vector<JournalRange> changed;
  for (JournalRange& range : step.ranges) {
    if (range.offset >= from && range.offset < old_end) {
      uint64_t below = std::min<uint64_t>(EndOf(range), old_end) - range.offset;
      const uint8_t* was = before.data() + (range.offset - from);
      if (step.file == GF_SHIPS && below == range.bytes.size()) {
        AddRecordChanges(range, was, views);
        made.cut[step.file].push_back(std::move(range));  // the views point into it
        continue;
      }
      range.old_bytes.assign(was, was + below);
    }
    if (range.old_bytes != range.bytes) changed.push_back(std::move(range));
  }
  step.ranges = std::move(changed);
  for (const RangeView& view : ViewRanges(step)) views.push_back(view);
  std::stable_sort(views.begin(), views.end(),
                   [](const RangeView& a, const RangeView& b) { return a.offset < b.offset; });
  return !views.empty();
}

static bool ReadErasedFile(BeforeReading& reading, FileStep& step) {
  if (reading.loaded != nullptr) {
    step.before.check = reading.loaded_check;
    return true;
  }
  std::vector<uint8_t> bytes(step.before.size);
  if (!bytes.empty()) reading.Read(0, bytes.data(), step.before.size);
  step.before.check = Crc32(bytes.data(), bytes.size());
  return true;
}

// A file the run read whole or found missing (FilesRead): known, and its
// bytes (nullptr when it was missing) and their CRC-32.
struct LoadedFile {
  bool known = false;
  std::vector<uint8_t>* bytes = nullptr;
  uint32_t check = 0;
};
static LoadedFile LoadedOf(FilesRead& read, uint8_t file_number) {
  if (file_number == GF_CHECK_RECORD && read.check_file_read)
    return {true, read.check_file_present ? &read.check_file : nullptr, read.check_file_check};
  if (file_number == GF_STATUS && read.status_file_read)
    return {true, read.status_present ? &read.status_file : nullptr, read.status_check};
  return {};
}

// The step of one file from the plan and the file as it is; false when it
// changes nothing.
static bool MakeFileStep(RunState& run, uint8_t file_number, PlannedFile& plan, FileStep& step,
                         MadeFiles& made, StepRanges& ranges) {
  const GameFileInfo& info = GameFileOf(file_number);
  HeldFile* held = HeldFileOf(run, file_number);
  BinaryFile& file = held != nullptr ? held->file : run.commit_file;
  LoadedFile kept = LoadedOf(run.read, file_number);
  const bool loaded = kept.known;
  // Read through its own handle, from the bytes the run read, or opened.
  const bool opens = !loaded && held == nullptr;
  OpenResult opened = opens                   ? BinOpenReadOnly(file, run.folder, info.name)
                      : held != nullptr       ? OPEN_OK
                      : kept.bytes != nullptr ? OPEN_OK
                                              : OPEN_MISSING;
  if (opened == OPEN_FAILED) RaiseFile(info.open, info.name, file.failure);
  step.file = file_number;
  step.kind = plan.kind;
  step.before.present = opened == OPEN_OK;
  if (loaded)
    step.before.size = kept.bytes != nullptr ? static_cast<uint32_t>(kept.bytes->size()) : 0;
  else if (held != nullptr) step.before.size = held->size;
  else if (step.before.present && !BinSize(file, step.before.size))
    RaiseFile(info.read, info.name, file.failure);
  // The staged ship table alone over a file that holds it is compared with
  // the file record by record; with other ranges it lies among them.
  const bool table_alone = plan.table_at >= 0 && plan.ranges.empty() && step.kind == kChangeWrite &&
                           step.before.size >= kShipFileSize;
  if (plan.table_at >= 0 && !table_alone)
    plan.ranges.insert(plan.ranges.begin() + plan.table_at, TableAsRange(run.ships));
  // In order of their offsets and apart, each laid over those before it.
  for (JournalRange& range : plan.ranges) PlaceRange(step.ranges, std::move(range));
  if (!step.before.present && step.kind == kChangeErase) return false;
  if (!step.before.present) step.kind = kChangeCreate;  // written over nothing: made
  uint64_t end = step.kind == kChangeCreate ? 0 : step.before.size;
  for (const JournalRange& range : step.ranges) end = std::max(end, EndOf(range));
  step.after.present = step.kind != kChangeErase;
  step.after.size = step.after.present ? static_cast<uint32_t>(end) : 0;
  BeforeReading reading{run, info, file, kept.bytes, kept.check, held};
  bool changes = true;
  if (step.kind == kChangeErase) {
    changes = ReadErasedFile(reading, step);
  } else if (step.kind == kChangeCreate) {
    changes = step.before.present ? ReadOldFile(reading, step) : true;
    if (plan.sealed && step.ranges.size() == 1 && step.ranges[0].offset == 0) {
      step.after.check = plan.sealed_check;  // the sealed record's bytes whole
    } else {
      MadeBytes made(step);
      step.after.check = Crc32(made.bytes->data(), made.bytes->size());
    }
  } else {
    if (file_number == GF_MESSAGE_TEXT || file_number == GF_MESSAGE_INDEX) {
      uint32_t last = std::min(step.ranges.back().offset, step.before.size);
      uint32_t from = last > kAppendCheckSpan ? last - kAppendCheckSpan : 0;
      step.checked_from = from - from % kJournalPiece;
    }
    if (table_alone) {
      ReadShipTable(reading, run.ships, step, made, ranges);
      changes = ranges.laid_count > 0;
    } else {
      changes = ReadWrittenFile(reading, step, made, ranges.views);
    }
  }
  if (step.kind != kChangeWrite) ranges.views = ViewRanges(step);
  if (opens && step.before.present && !BinClose(file))
    RaiseFile(info.close, info.name, file.failure);
  return changes;
}

// The CRC-32 of the whole file as it is, 0 when it is not there.
static uint32_t FileCheckNow(RunState& run, uint8_t file_number) {
  const GameFileInfo& info = GameFileOf(file_number);
  HeldFile* held = HeldFileOf(run, file_number);
  BinaryFile& file = held != nullptr ? held->file : run.commit_file;
  uint32_t size = 0;
  if (held != nullptr) {
    size = held->size;
    BinSeek(file, 0);  // a failure fails the first read
  } else {
    OpenResult opened = BinOpenReadOnly(file, run.folder, info.name);
    if (opened == OPEN_FAILED) RaiseFile(info.open, info.name, file.failure);
    if (opened == OPEN_MISSING) return 0;
    if (!BinSize(file, size)) RaiseFile(info.read, info.name, file.failure);
  }
  std::vector<uint8_t> chunk(16384);
  uint32_t check = 0;
  for (uint32_t at = 0; at < size; at += static_cast<uint32_t>(chunk.size())) {
    uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(chunk.size()), size - at);
    if (!BinRead(file, chunk.data(), count)) RaiseFile(info.read, info.name, file.failure, size);
    check = Crc32(chunk.data(), count, check);
  }
  if (held == nullptr && !BinClose(file)) RaiseFile(info.close, info.name, file.failure);
  return check;
}

// The check's record takes the sum of Ship.Hst as the step leaves it: its
// after state when the step changes it, else the file as it is.
static void SealRecord(RunState& run, const Journal& journal, PlannedFile& record) {
  if (record.kind != kChangeCreate || record.ranges.empty()) return;
  const FileStep* ships = nullptr;
  for (const FileStep& step : journal.files)
    if (step.file == GF_SHIPS) ships = &step;
  uint32_t ships_check = ships != nullptr ? ships->after.check : FileCheckNow(run, GF_SHIPS);
  record.sealed = SealCheckRecord(record.ranges[0].bytes, ships_check, &record.sealed_check) &&
                  record.ranges.size() == 1 && record.ranges[0].offset == 0;
}

// The journal of the run's changes, each file as they leave it.
static Journal JournalOfChanges(RunState& run, MadeFiles& made) {
  PlannedFile plans[kLastGameFile + 1];
  for (GameChange& change : run.changes) PlanChange(plans[change.file], change);
  run.changes.clear();
  Journal journal;
  journal.phases = PhaseBitsOf(run.params);
  for (uint8_t f = kFirstGameFile; f <= kLastGameFile; f++) {
    if (!plans[f].changed) continue;
    if (f == GF_CHECK_RECORD) SealRecord(run, journal, plans[f]);
    FileStep step;
    StepRanges ranges;
    if (!MakeFileStep(run, f, plans[f], step, made, ranges)) continue;
    journal.files.push_back(std::move(step));
    made.ranges.push_back(std::move(ranges));
  }
  return journal;
}

// Where a span of a file written over is found whole as the commit holds
// it: in a range it cut into records; else nullptr.
static const uint8_t* HeldSpan(const MadeFiles& made, const FileStep& step, uint64_t start,
                               uint64_t end) {
  for (const JournalRange& range : made.cut[step.file])
    if (range.offset <= start && end <= EndOf(range))
      return range.bytes.data() + (start - range.offset);
  return nullptr;
}

// The ranges of one file written in as few writes as they allow. made, when
// the commit holds the file's bytes, gives those between the ranges of a
// span; else they are read back from the file.
static void WriteRanges(RunState& run, BinaryFile& file, const FileStep& step,
                        const std::vector<RangeView>& ranges, const MadeFiles* made,
                        bool completing) {
  const GameFileInfo& info = GameFileOf(step.file);
  auto fail = [&](int16_t code) {
    RaiseFile(completing ? static_cast<int16_t>(E_JOURNAL_REPLAY) : code, info.name, file.failure);
  };
  std::vector<uint8_t> span;
  for (size_t r = 0; r < ranges.size();) {
    // The ranges r to last - 1 that go together; between them the file
    // holds what it held before (it is read back only within the old end).
    size_t last = r + 1;
    uint64_t start = ranges[r].offset, end = EndOf(ranges[r]);
    while (last < ranges.size() && ranges[last].offset <= end + kSpanGap &&
           EndOf(ranges[last]) <= step.before.size && step.kind == kChangeWrite) {
      end = std::max(end, EndOf(ranges[last]));
      last++;
    }
    const uint8_t* bytes = ranges[r].bytes;
    if (last > r + 1) {
      bytes = made != nullptr ? HeldSpan(*made, step, start, end) : nullptr;
      if (bytes == nullptr) {
        span.resize(end - start);
        if (made != nullptr && start >= step.checked_from &&
            end - step.checked_from <= made->before[step.file].size()) {
          std::memcpy(span.data(), made->before[step.file].data() + (start - step.checked_from),
                      span.size());
        } else if (!BinSeek(file, static_cast<uint32_t>(start)) ||
                   !BinRead(file, span.data(), static_cast<uint32_t>(span.size()))) {
          fail(info.read);
        }
        for (size_t k = r; k < last; k++)
          std::memcpy(span.data() + (ranges[k].offset - start), ranges[k].bytes, ranges[k].size);
        bytes = span.data();
      }
    }
    if (!BinSeek(file, static_cast<uint32_t>(start))) fail(info.seek);
    run.step_begun = true;
    if (!BinWrite(file, bytes, static_cast<uint32_t>(end - start))) fail(info.write);
    r = last;
  }
}

// Makes the journal's changes in order, each changed file forced to the disk
// and closed, the folder once after the entries changed; a file the run
// holds open is written through its handle. While a journal is completed
// every failure is 60; otherwise each file's own code.
static void MakeSteps(RunState& run, const Journal& journal, const MadeFiles* made,
                      bool completing) {
  uint8_t entry_changed = 0;
  auto fail = [&](int16_t code, const char* name, const FileFailure& failure) {
    RaiseFile(completing ? static_cast<int16_t>(E_JOURNAL_REPLAY) : code, name, failure);
  };
  for (size_t f = 0; f < journal.files.size(); f++) {
    const FileStep& step = journal.files[f];
    const GameFileInfo& info = GameFileOf(step.file);
    HeldFile* held = HeldFileOf(run, step.file);
    if (held != nullptr && step.kind != kChangeWrite) {
      // Its handle goes first: a file open cannot be erased everywhere. The
      // status file's close is not tested, as its erase is not.
      if (!BinClose(held->file) && (step.kind != kChangeErase || info.erase != 0))
        fail(info.close, info.name, held->file.failure);
      held = nullptr;
    }
    BinaryFile& file = held != nullptr ? held->file : run.commit_file;
    if (step.kind == kChangeErase) {
      FileFailure failure;
      bool erased = FileErase(run.folder, info.name, &failure);
      if (!erased && failure.error != ENOENT && (completing || info.erase != 0))
        fail(info.erase, info.name, failure);
      if (erased) run.step_begun = true;
      entry_changed = step.file;
      continue;
    }
    if (step.kind == kChangeCreate) {
      // A file the run found missing is made where no entry is (nothing
      // there to check); a completion makes anew what a cut-off run left.
      const bool made_new = made != nullptr && !step.before.present;
      if (!(made_new ? BinCreateNew(file, run.folder, info.name)
                     : BinCreate(file, run.folder, info.name)))
        fail(info.create, info.name, file.failure);
      run.step_begun = true;
      if (!step.before.present) entry_changed = step.file;
    } else if (held == nullptr && BinOpenExisting(file, run.folder, info.name) != OPEN_OK) {
      fail(info.open, info.name, file.failure);
    }
    if (made != nullptr && !made->slot_spans[step.file].empty())
      WriteSlotSpans(run, file, info, made->slot_spans[step.file]);
    else if (made != nullptr) WriteRanges(run, file, step, made->ranges[f].views, made, completing);
    else WriteRanges(run, file, step, ViewRanges(step), nullptr, completing);
    if (!BinSync(file)) fail(info.write, info.name, file.failure);
    if (!BinClose(file)) fail(info.close, info.name, file.failure);
  }
  FileFailure failure;
  if (entry_changed != 0 && !SyncFolderEntries(run.folder, &failure))
    fail(GameFileOf(entry_changed).write, GameFileOf(entry_changed).name, failure);
}

void MakeJournalSteps(RunState& run, const Journal& journal) {
  MakeSteps(run, journal, nullptr, true);
}

// The journal is written aside, piece by piece, forced to the disk and
// renamed into place, the folder then forced too: a journal only ever
// appears whole.
static void WriteJournal(RunState& run, const JournalPieces& journal, bool& in_place) {
  BinaryFile& file = run.commit_file;
  FileFailure failure;
  if (!BinCreateNew(file, run.folder, kJournalAsideName))
    RaiseFile(E_JOURNAL_WRITE, kJournalFileName, file.failure);
  run.journal_aside = true;
  for (const JournalPiece& piece : journal.pieces)
    if (!BinWrite(file, piece.bytes, piece.size))
      RaiseFile(E_JOURNAL_WRITE, kJournalFileName, file.failure);
  if (!BinSync(file) || !BinClose(file)) RaiseFile(E_JOURNAL_WRITE, kJournalFileName, file.failure);
  if (!FileRename(run.folder, kJournalAsideName, kJournalFileName, &failure))
    RaiseFile(E_JOURNAL_WRITE, kJournalFileName, failure);
  run.journal_aside = false;
  in_place = true;
  if (!SyncFolderEntries(run.folder, &failure))
    RaiseFile(E_JOURNAL_WRITE, kJournalFileName, failure);
}

bool EraseJournal(RunState& run, FileFailure& failure) {
  return FileErase(run.folder, kJournalFileName, &failure) &&
         SyncFolderEntries(run.folder, &failure);
}

// A failure before any byte of a game file may have been written: the run
// changed nothing, and its journal, aside or in place, goes again.
static void TakeBackJournal(RunState& run, bool in_place) {
  LetGoOfStepFiles(run);  // a file cannot be erased while open everywhere
  if (run.journal_aside) {
    run.journal_aside = false;
    FileErase(run.folder, kJournalAsideName);
  } else if (in_place && !run.step_begun) {
    FileFailure failure;
    EraseJournal(run, failure);
  }
}

void CommitRun(RunState& run) {
  if (run.changes.empty()) {
    CloseUnchangedHeldFiles(run, nullptr);
    return;
  }
  // The journal takes the room of the report's lines (the flush of the
  // first file operation, made now).
  ReleaseReportRoom(run);
  bool in_place = false;
  MadeFiles made;
  try {
    // Reading the files changes nothing: an ending signal still ends the
    // run at any of these operations.
    Journal journal = JournalOfChanges(run, made);
    CloseUnchangedHeldFiles(run, &journal);
    if (journal.files.empty()) return;
    EndIfSignalled(run);  // a run that is to end does so before any change
    BeginGameWrites(run);
    WriteJournal(run, EncodeJournalPieces(journal.phases, journal.files, made.ranges), in_place);
    MakeSteps(run, journal, &made, false);
  } catch (const RunError&) {
    TakeBackJournal(run, in_place);
    throw;
  }
  FileFailure failure;
  if (!EraseJournal(run, failure)) RaiseFile(E_JOURNAL_ERASE, kJournalFileName, failure);
  EndGameWrites(run);
}
