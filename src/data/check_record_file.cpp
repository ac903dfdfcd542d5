// Reading the check's record and staging it (see check_record_file.h).
#include "data/check_record_file.h"

#include <cstring>

#include "data/changes.h"
#include "data/write_back.h"

constexpr uint32_t kLargestCheckRecord = kCheckHeaderSize + kCheckEntrySize * kShips;

bool ReadCheckRecord(RunState& run, CheckRecord& record) {
  BinaryFile file;
  if (BinOpenReadOnly(file, run.folder, kCheckRecordName) != OPEN_OK) return false;
  uint32_t size = 0;
  std::vector<uint8_t> bytes;
  bool read = BinSize(file, size) && size <= kLargestCheckRecord;
  if (read) {
    bytes.resize(size);
    read = size == 0 || BinRead(file, bytes.data(), size);
  }
  BinClose(file);  // a record that cannot be read is no record
  return read && DecodeCheckRecord(bytes.data(), bytes.size(), record);
}

void GiveBackCodesBeforeCheck(RunState& run) {
  CheckRecord record;
  if (!ReadCheckRecord(run, record) ||
      MatchCheckRecord(record, ShipTableCheck(run), run.read.status_present,
                       run.read.status_check) != CHECK_AFTER_CHECK)
    return;
  for (const CheckEntry& entry : record.entries)
    std::memcpy(run.ships[entry.ship].record + kShipOffFriendlyCode, entry.code, 3);
}

bool TakeCheckRecordForDrag(RunState& run) {
  if (run.check_record_found) return true;
  CheckRecord record;
  if (!ReadCheckRecord(run, record)) return false;
  CheckRecordMatch match =
      MatchCheckRecord(record, ShipTableCheck(run), run.read.status_present, run.read.status_check);
  if (match != CHECK_AFTER_CHECK && match != CHECK_AFTER_MOVEMENT) return false;
  run.check_record = std::move(record);
  run.check_record_found = true;
  return true;
}

void StageCheckRecord(RunState& run) {
  AddChange(run, GF_CHECK_RECORD, kChangeCreate, 0, EncodeCheckRecord(run.check_record));
}

void StageCheckRecordErase(RunState& run) {
  run.check_record_found = false;
  AddChange(run, GF_CHECK_RECORD, kChangeErase);
}
