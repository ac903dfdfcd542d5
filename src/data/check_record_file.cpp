// Reading the check's record and staging it (see check_record_file.h).
#include "data/check_record_file.h"

#include <cstring>

#include "data/changes.h"
#include "data/crc32.h"

// The record in the match directory, when one is there and whole: its head
// into record, and its entries when asked; its bytes stay in run.read. One
// that cannot be read is none: the check then decides as it would without it.
static bool ReadCheckRecord(RunState& run, CheckRecord& record, bool entries) {
  BinaryFile file;
  FilesRead& kept = run.read;
  OpenResult opened = BinOpenReadOnly(file, run.folder, kCheckRecordName);
  if (opened != OPEN_OK) {
    kept.check_file_read = opened == OPEN_MISSING;
    kept.check_file_present = false;
    return false;
  }
  uint32_t size = 0;
  std::vector<uint8_t> bytes;
  bool read = BinSize(file, size) && size <= kLargestCheckRecord;
  if (read) {
    bytes.resize(size);
    read = size == 0 || BinRead(file, bytes.data(), size);
  }
  // A record that cannot be read is no record; its close is not tested.
  bool closed = BinClose(file);
  kept.check_file_read = read && closed;
  kept.check_file_present = kept.check_file_read;
  kept.check_file.clear();
  if (!read) return false;
  uint32_t& check = kept.check_file_check;
  bool decoded = entries ? DecodeCheckRecord(bytes.data(), bytes.size(), record, &check)
                         : DecodeCheckRecordHead(bytes.data(), bytes.size(), record, &check);
  if (!decoded) check = Crc32(bytes.data(), bytes.size());
  // The commit takes them for the file's state before the step only when
  // it was read and closed (check_file_read).
  kept.check_file = std::move(bytes);
  return decoded;
}

// The CRC-32 of the whole file; false when it cannot be read (or is not there).
static bool WholeFileCheck(RunState& run, const char* name, uint32_t& check) {
  BinaryFile file;
  if (BinOpenReadOnly(file, run.folder, name) != OPEN_OK) return false;
  uint32_t size = 0;
  bool read = BinSize(file, size);
  uint8_t bytes[16384];
  check = 0;
  for (uint32_t at = 0; read && at < size; at += sizeof bytes) {
    uint32_t count = size - at < sizeof bytes ? size - at : static_cast<uint32_t>(sizeof bytes);
    read = BinRead(file, bytes, count);
    check = Crc32(bytes, count, check);
  }
  BinClose(file);
  return read;
}

void GiveBackCodesBeforeCheck(RunState& run) {
  CheckRecord record;
  uint32_t ships_check = 0;
  if (!ReadCheckRecord(run, record, true) ||
      !IsThisTurnsCheck(record, run.read.status_present, run.read.status_check) ||
      !WholeFileCheck(run, kShipFileName, ships_check) ||
      MatchCheckRecord(record, ships_check, run.read.status_present, run.read.status_check) !=
          CHECK_AFTER_CHECK)
    return;
  for (const CheckEntry& entry : record.entries)
    std::memcpy(run.ships[entry.ship].record + kShipOffFriendlyCode, entry.code, 3);
}

bool TakeCheckRecordForDrag(RunState& run, std::vector<uint8_t>& record) {
  if (const GameChange* own = LastCreateOf(run, GF_CHECK_RECORD)) {
    record = DragRecordOf(own->bytes);
    return true;
  }
  CheckRecord head;
  if (!ReadCheckRecord(run, head, false) ||
      !IsThisTurnsCheck(head, run.read.status_present, run.read.status_check))
    return false;
  // The bytes read stay the file's state before the step.
  record = DragRecordOf(run.read.check_file);
  return true;
}

void StageCheckRecord(RunState& run, std::vector<uint8_t> record) {
  AddChange(run, GF_CHECK_RECORD, kChangeCreate, 0, std::move(record));
}

void StageCheckRecordErase(RunState& run) { AddChange(run, GF_CHECK_RECORD, kChangeErase); }
