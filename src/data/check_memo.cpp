// Keeping and using the memo of a before-movement check (see check_memo.h).
#include "data/check_memo.h"

#include <cstring>

#include "data/status_file.h"
#include "data/write_back.h"

// Taken record by record, each sum carried into the next, it is the sum of
// their bytes in a row without a copy of them.
uint32_t ShipRecordsCheck(const RunState& run) {
  uint32_t crc = 0;
  for (int k = 1; k <= kShips; k++) crc = Crc32(run.ships[k].record, kShipRecordSize, crc);
  return crc;
}

uint32_t StatusPairsCheck(const RunState& run) {
  uint8_t pairs[kStatusFileSize];
  PackStatusPairs(run, pairs);
  return Crc32(pairs, kStatusFileSize);
}

void BeginCheckMemo(RunState& run) {
  const EarlierRun& earlier = run.earlier;
  if (earlier.memo_found && !run.staged.status_missing &&
      earlier.memo.ship_check == ShipRecordsCheck(run) &&
      earlier.memo.status_check == StatusPairsCheck(run)) {
    for (int k = 1; k <= kShips; k++)
      std::memcpy(run.ships[k].record + kShipOffFriendlyCode, earlier.memo.codes + 3 * (k - 1), 3);
  }
  for (int k = 1; k <= kShips; k++)
    std::memcpy(run.staged.codes_before_check + 3 * (k - 1),
                run.ships[k].record + kShipOffFriendlyCode, 3);
  run.staged.check_memo = true;
}

CheckMemo MakeCheckMemo(const RunState& run, uint32_t ship_check, uint32_t status_check) {
  CheckMemo memo;
  memo.ship_check = ship_check;
  memo.status_check = status_check;
  std::memcpy(memo.codes, run.staged.codes_before_check, sizeof memo.codes);
  return memo;
}
