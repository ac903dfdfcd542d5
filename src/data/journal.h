// The journal's bytes (layout in layouts.h), encoded and decoded in this one
// place for Riftlane, the viewer and the tests. Pure: no file is touched.
#pragma once

#include <cstdint>
#include <string>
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

std::vector<uint8_t> EncodeJournal(const Journal& journal);
// The header alone, as it stands at the start of the encoded journal; the
// body's count, size and check are taken from the encoded bytes.
void EncodeJournalHeader(uint8_t* header, uint16_t state, uint16_t phases, uint32_t records,
                         uint32_t body_size, uint32_t body_check);
// False when the bytes are no whole journal (cut short, torn, or not one at
// all); why tells which.
bool DecodeJournal(const std::vector<uint8_t>& bytes, Journal& journal, std::string& why);

std::vector<uint8_t> EncodeMemo(const CheckMemo& memo);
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
