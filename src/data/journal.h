// The journal's bytes (layout in layouts.h), encoded and decoded in this one
// place for Riftlane, the viewer and the tests. Pure: no file is touched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/layouts.h"

// The phases of a run, as the journal records them.
constexpr uint16_t kPhaseSelect = 1;
constexpr uint16_t kPhaseCheck = 2;
constexpr uint16_t kPhaseDrag = 4;

// One change to a game file; for kChangeMemo the name is empty and the data
// is the memo.
struct FileChange {
  uint8_t kind = kChangeWrite;
  std::string name;
  uint32_t offset = 0;
  std::vector<uint8_t> data;
};

struct Journal {
  uint16_t state = kJournalChanges;
  uint16_t phases = 0;
  std::vector<FileChange> changes;
};

// What a before-movement run leaves for the next one of the same turn.
struct CheckMemo {
  uint32_t ship_check = 0;         // CRC-32 of the ship records as written
  uint32_t status_check = 0;       // CRC-32 of the status pairs as written
  uint8_t codes[3 * kShips] = {};  // the friendly codes before the check
};

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
// The CRC-32 of the bytes a then b, from the CRC-32 of each and b's size:
// a's sum is carried past b's bytes without reading them again.
uint32_t Crc32Combine(uint32_t crc_a, uint32_t crc_b, size_t size_b);

// One record of an encoded body, its name and data where they lie.
struct RecordView {
  uint8_t kind = kChangeWrite;
  std::string_view name;
  uint32_t offset = 0;
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};
size_t JournalRecordSize(size_t name_size, size_t data_size);
// Writes a record's kind, name, offset and data size at `at` (which has
// JournalRecordSize of room) and hands back where its data goes.
uint8_t* PutJournalRecord(uint8_t* at, uint8_t kind, std::string_view name, uint32_t offset,
                          uint32_t data_size);
// The record at body[at], at then moved past it; false when it does not fit
// in the body's size or has no known kind.
bool ReadJournalRecord(const uint8_t* body, size_t body_size, size_t& at, RecordView& record);

std::vector<uint8_t> EncodeJournal(const Journal& journal);
// The header alone, as it stands at the start of the encoded journal; the
// body's count, size and check are taken from the encoded bytes.
void EncodeJournalHeader(uint8_t* header, uint16_t state, uint16_t phases, uint32_t records,
                         uint32_t body_size, uint32_t body_check);
// False when the bytes are no whole journal (cut short, torn, or not one at
// all); why tells which.
bool DecodeJournal(const std::vector<uint8_t>& bytes, Journal& journal, std::string& why);

std::vector<uint8_t> EncodeMemo(const CheckMemo& memo);
void PutMemo(uint8_t* data, const CheckMemo& memo);  // kMemoSize bytes
bool DecodeMemo(const std::vector<uint8_t>& data, CheckMemo& memo);
// The memo record of a journal, when it has one.
const FileChange* FindMemo(const Journal& journal);

// What a journal found in the match directory means for the next run, as a
// run and a viewer both read it.
enum JournalStanding {
  JOURNAL_NOT_WHOLE,    // cut off while written: nothing was changed; erased
  JOURNAL_TO_COMPLETE,  // its changes are to be made again, then it goes
  JOURNAL_MEMO,         // changes made; kept for a second check of the turn
  JOURNAL_FOREIGN,      // names a file Riftlane does not change: the run stops (60)
};
struct JournalFinding {
  JournalStanding standing = JOURNAL_NOT_WHOLE;
  Journal journal;
  std::string why;  // for a journal not whole or foreign
};
// Whether name is one of the game files a run changes (the table of their
// codes in commit.cpp lists them).
bool IsChangedGameFile(const std::string& name);
JournalFinding ReadJournalBytes(const std::vector<uint8_t>& bytes);
// One line for a viewer: what the journal is and what the next run does.
std::string DescribeJournal(const JournalFinding& finding);
