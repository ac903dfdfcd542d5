// Judging the files a journal names (see journal_judgement.h). A file is
// read piece by piece, each piece between offsets that are multiples of 512:
// where the step writes, each piece must hold what it held before or what
// the step writes (or, in a file created anew or past its old end, zeros:
// a disk that lost the write), or the new bytes up to where a write stopped
// and the old ones behind; everywhere else the file must be as before,
// which its CRC-32 before the step tells once those pieces are put back.
#include "data/journal_judgement.h"

#include <cstring>

const char* FileStandingText(FileStanding standing) {
  switch (standing) {
    case FILE_AS_BEFORE: return "as before";
    case FILE_AS_AFTER: return "as after";
    case FILE_PART_WRITTEN: return "part written";
    case FILE_CHANGED_SINCE: break;
  }
  return "changed since";
}

static bool TouchesRange(const FileStep& step, uint64_t from, uint64_t to) {
  for (const JournalRange& range : step.ranges) {
    uint64_t start = range.offset, end = start + range.bytes.size();
    if (start < to && end > from) return true;
  }
  return false;
}

// The file before the step at [from, from + size): for a file written over,
// the bytes read there with the old bytes of the ranges put back and zeros
// past the old end; for one created anew, its old bytes.
static void BeforeBytes(const FileStep& step, uint32_t from, uint32_t size, const uint8_t* now,
                        uint8_t* bytes) {
  uint64_t to = static_cast<uint64_t>(from) + size, old_end = step.before.size;
  if (step.kind == kChangeCreate) {
    std::memset(bytes, 0, size);
    if (from < old_end)
      std::memcpy(bytes, step.old_file.data() + from, (to < old_end ? to : old_end) - from);
    return;
  }
  std::memcpy(bytes, now, size);
  for (const JournalRange& range : step.ranges) {
    uint64_t start = range.offset, end = start + range.old_bytes.size();
    // A range with no old bytes (all past the old end) has none to put back,
    // and its empty vector may hold no buffer to copy from.
    if (end == start || end <= from || start >= to) continue;
    uint64_t lo = start > from ? start : from, hi = end < to ? end : to;
    std::memcpy(bytes + (lo - from), range.old_bytes.data() + (lo - start), hi - lo);
  }
  if (to > old_end) {
    uint64_t lo = from > old_end ? from : old_end;
    std::memset(bytes + (lo - from), 0, to - lo);
  }
}

static bool AllZero(const uint8_t* bytes, uint32_t size) {
  for (uint32_t i = 0; i < size; i++)
    if (bytes[i] != 0) return false;
  return true;
}

// A piece a write stopped in (a full disk): the new bytes up to some point,
// then the old ones, or zeros in a file made anew.
static bool IsCutWrite(const uint8_t* now, const uint8_t* before, const uint8_t* after,
                       uint32_t count, bool create) {
  uint32_t cut = 0;
  while (cut < count && now[cut] == after[cut]) cut++;
  if (create) return AllZero(now + cut, count - cut);
  return std::memcmp(now + cut, before + cut, count - cut) == 0;
}

static FileStanding JudgeErase(const FileStep& step, const JournalFileReader& reader, uint32_t size,
                               bool& readable) {
  if (size != step.before.size) return FILE_CHANGED_SINCE;
  uint8_t bytes[kJournalPiece];
  uint32_t crc = 0;
  for (uint32_t at = 0; at < size; at += kJournalPiece) {
    uint32_t count = size - at < kJournalPiece ? size - at : kJournalPiece;
    if (!reader.read(step.file, at, bytes, count)) {
      readable = false;
      return FILE_CHANGED_SINCE;
    }
    crc = Crc32(bytes, count, crc);
  }
  return crc == step.before.check ? FILE_AS_BEFORE : FILE_CHANGED_SINCE;
}

static FileStanding JudgeStep(const FileStep& step, const JournalFileReader& reader,
                              bool& readable) {
  bool present = false;
  uint32_t size = 0;
  if (!reader.look(step.file, present, size)) {
    readable = false;
    return FILE_CHANGED_SINCE;
  }
  bool create = step.kind == kChangeCreate;
  if (!present) {
    if (step.kind == kChangeErase) return FILE_AS_AFTER;
    if (create) return step.before.present ? FILE_PART_WRITTEN : FILE_AS_BEFORE;
    return FILE_CHANGED_SINCE;
  }
  if (step.kind == kChangeErase) return JudgeErase(step, reader, size, readable);
  uint64_t old_end = step.before.size, new_end = step.after.size;
  uint64_t longest = old_end > new_end ? old_end : new_end;
  if (size > longest || (!create && size < old_end)) return FILE_CHANGED_SINCE;

  const uint32_t checked = step.checked_from;
  bool all_before = step.before.present && size == old_end, all_after = size == new_end;
  uint32_t now_crc = 0, before_crc = 0;
  uint8_t now[kJournalPiece], before[kJournalPiece], after[kJournalPiece];
  for (uint32_t at = 0; at < size; at += kJournalPiece) {
    uint32_t count = size - at < kJournalPiece ? size - at : kJournalPiece;
    uint64_t end = static_cast<uint64_t>(at) + count;
    bool judged = create || end > old_end || TouchesRange(step, at, end);
    if (end <= checked && !judged) continue;
    if (!reader.read(step.file, at, now, count)) {
      readable = false;
      return FILE_CHANGED_SINCE;
    }
    BeforeBytes(step, at, count, now, before);
    std::memcpy(after, before, count);
    if (create) std::memset(after, 0, count);
    ApplyRanges(step, at, count, after);
    bool is_before = std::memcmp(now, before, count) == 0;
    bool is_after = std::memcmp(now, after, count) == 0;
    if (!is_before && !is_after && !IsCutWrite(now, before, after, count, create))
      return FILE_CHANGED_SINCE;
    all_before = all_before && is_before;
    all_after = all_after && is_after;
    uint32_t skip = at < checked ? checked - at : 0;
    if (skip < count) {
      now_crc = Crc32(now + skip, count - skip, now_crc);
      uint64_t below_old = old_end > at ? old_end - at : 0;
      if (below_old > count) below_old = count;
      if (skip < below_old) before_crc = Crc32(before + skip, below_old - skip, before_crc);
    }
  }
  // Put back, the pieces written make the file as it was.
  if (!create && before_crc != step.before.check) return FILE_CHANGED_SINCE;
  if (all_after && now_crc == step.after.check) return FILE_AS_AFTER;
  if (all_before) return FILE_AS_BEFORE;
  return FILE_PART_WRITTEN;
}

JournalJudgement JudgeJournal(const Journal& journal, const JournalFileReader& reader) {
  JournalJudgement judgement;
  judgement.completable = true;
  for (const FileStep& step : journal.files) {
    bool readable = true;
    FileJudgement file;
    file.file = step.file;
    file.standing = JudgeStep(step, reader, readable);
    judgement.files.push_back(file);
    if (!readable) {
      judgement.unreadable = step.file;
      judgement.completable = false;
      return judgement;
    }
    if (file.standing == FILE_CHANGED_SINCE) judgement.completable = false;
  }
  return judgement;
}

std::string DescribeJudgement(const JournalJudgement& judgement) {
  std::string text;
  for (const FileJudgement& file : judgement.files) {
    if (!text.empty()) text += ", ";
    text += std::string(GameFileOf(file.file).name) + " " + FileStandingText(file.standing);
  }
  return text;
}
