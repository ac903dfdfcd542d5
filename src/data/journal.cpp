// Encoding and decoding the journal (see journal.h).
#include "data/journal.h"

#include <cstring>

#include "data/crc32_fold.h"
#include "data/little_endian.h"

// The CRC-32 of the bytes (polynomial 0xEDB88320, reflected). The journal
// and the check memo take it over some 60 KB each run: folded by carry-less
// multiplication where the processor has it (crc32_fold.h), 0.02 million
// instructions; otherwise, and for the last bytes of a fold, sixteen bytes a
// step through tables worked out when compiling (table 0 is the remainder of
// each byte value, table k of that byte followed by k zero bytes), 0.2
// million, where one bit at a time cost four million.
constexpr int kCrcSlice = 16;
// Indexed as of[k][byte], k being the number of zero bytes that follow the byte; 16 tables of 256
// sums take 16 KB.
struct CrcTables {
  uint32_t of[kCrcSlice][256];
};
static constexpr CrcTables MakeCrcTables() {
  CrcTables tables{};
  for (uint32_t i = 0; i < 256; i++) {
    uint32_t crc = i;
    // The subtraction gives a mask of all ones when the low bit is set and 0 otherwise, so the
    // polynomial is added without a branch. For i = 128, seven shifts bring the bit down to 1 and
    // the eighth leaves 0xEDB88320.
    for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    tables.of[0][i] = crc;
  }
  // Table k is built from table k - 1, so the tables must be filled in rising order, after table 0
  // is complete.
  for (int k = 1; k < kCrcSlice; k++)
    for (uint32_t i = 0; i < 256; i++) {
      uint32_t before = tables.of[k - 1][i];
      tables.of[k][i] = (before >> 8) ^ tables.of[0][before & 0xFFu];
    }
  return tables;
}
static constexpr CrcTables kCrcTables = MakeCrcTables();

// The crc passed in is a finished sum of the bytes before these, 0 for none. Complementing on
// entry and on return lets calls be chained: Crc32(b, nb, Crc32(a, na)) is the sum of a followed
// by b. With size 0 the crc comes back unchanged.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  const auto& t = kCrcTables.of;
  crc = ~crc;
  if (size >= kCrcFoldMinimum && CrcFoldAvailable()) {
    // CrcFold needs a multiple of 16 that is at least 64, which rounding down keeps. Of 100 bytes
    // it takes 96, and the last 4 go to the byte loop; the loop of sixteen gets work only when no
    // fold was made.
    size_t folded = size - size % kCrcFoldStep;
    crc = CrcFold(data, folded, crc);
    data += folded;
    size -= folded;
  }
  for (; size >= kCrcSlice; data += kCrcSlice, size -= kCrcSlice) {
    // Byte i of the step is followed by 15 - i bytes of it.
    uint32_t a = crc ^ GetU32(data), b = GetU32(data + 4), c = GetU32(data + 8),
             d = GetU32(data + 12);
    // The old state is four bytes wide and was mixed into a, so the sixteen lookups replace it
    // entirely.
    crc = t[15][a & 0xFFu] ^ t[14][(a >> 8) & 0xFFu] ^ t[13][(a >> 16) & 0xFFu] ^ t[12][a >> 24] ^
          t[11][b & 0xFFu] ^ t[10][(b >> 8) & 0xFFu] ^ t[9][(b >> 16) & 0xFFu] ^ t[8][b >> 24] ^
          t[7][c & 0xFFu] ^ t[6][(c >> 8) & 0xFFu] ^ t[5][(c >> 16) & 0xFFu] ^ t[4][c >> 24] ^
          t[3][d & 0xFFu] ^ t[2][(d >> 8) & 0xFFu] ^ t[1][(d >> 16) & 0xFFu] ^ t[0][d >> 24];
  }
  for (; size > 0; data++, size--) crc = (crc >> 8) ^ t[0][(crc ^ *data) & 0xFFu];
  return ~crc;
}

void EncodeJournalHeader(uint8_t* header, uint16_t state, uint16_t phases, uint32_t records,
                         uint32_t body_size, uint32_t body_check) {
  // Clearing first gives bytes that belong to no field a fixed value, which the header check then
  // covers.
  std::memset(header, 0, kJournalHeaderSize);
  std::memcpy(header + kJournalOffMagic, kJournalMagic, sizeof kJournalMagic);
  PutU16(header + kJournalOffState, state);
  PutU16(header + kJournalOffPhases, phases);
  PutU32(header + kJournalOffRecords, records);
  PutU32(header + kJournalOffBodySize, body_size);
  PutU32(header + kJournalOffBodyCheck, body_check);
  // This sum covers the bytes before its own field, so it must be written after the other fields.
  // DecodeJournal takes it over the same range.
  PutU32(header + kJournalOffHeaderCheck, Crc32(header, kJournalOffHeaderCheck));
}

// Polynomials modulo the CRC's, in its reflected order (bit 31 is x^0): the
// product of a and b.
static constexpr uint32_t MultiplyModP(uint32_t a, uint32_t b) {
  uint32_t product = 0;
  // The mask walks a from x^0 (bit 31) to x^31 (bit 0), while b is multiplied by x once a round.
  for (uint32_t m = 1u << 31; m != 0; m >>= 1) {
    if (a & m) product ^= b;
    // A right shift multiplies by x. A set low bit is x^31 and would become x^32, so the
    // polynomial is added to reduce it.
    b = (b & 1u) ? (b >> 1) ^ 0xEDB88320u : b >> 1;
  }
  return product;
}
// x^(2^k) modulo the polynomial, for k up to 31.
struct PowersOfX {
  uint32_t of[32];
};
static constexpr PowersOfX MakePowersOfX() {
  PowersOfX powers{};
  powers.of[0] = 1u << 30;  // x^1
  // Squaring x^(2^(k-1)) gives x^(2^k).
  for (int k = 1; k < 32; k++) powers.of[k] = MultiplyModP(powers.of[k - 1], powers.of[k - 1]);
  return powers;
}
static constexpr PowersOfX kPowersOfX = MakePowersOfX();

// For size_b = 5, binary 101, the loop multiplies the powers for k = 3 and k = 5: x^8 times x^32
// is x^40, the 40 bits of b. With size_b 0 the shift stays 1 and an empty b, whose sum is 0,
// leaves crc_a. The complements inside the two sums cancel, so none is made here.
uint32_t Crc32Combine(uint32_t crc_a, uint32_t crc_b, size_t size_b) {
  // a's sum moves over b's bits as over as many zeros: times x^(8 size_b),
  // put together from the powers x^(2^k) of size_b's one bits (k from 3).
  uint32_t shift = 1u << 31;
  // From 2^29 bytes on, k passes 31; the index may wrap because x^(2^32) equals x modulo this
  // polynomial.
  for (int k = 3; size_b != 0; size_b >>= 1, k++)
    if (size_b & 1u) shift = MultiplyModP(kPowersOfX.of[k & 31], shift);
  return MultiplyModP(shift, crc_a) ^ crc_b;
}

// EncodeJournal sizes its buffer with this, so it must agree with what PutJournalRecord writes
// plus the data.
size_t JournalRecordSize(size_t name_size, size_t data_size) {
  return kJournalRecordHead + name_size + kJournalRecordTail + data_size;
}

// The name's length is stored in one byte, so a name must have at most 255 characters. The data is
// not copied here; the caller puts data_size bytes at the returned place.
uint8_t* PutJournalRecord(uint8_t* at, uint8_t kind, std::string_view name, uint32_t offset,
                          uint32_t data_size) {
  at[0] = kind;
  at[1] = static_cast<uint8_t>(name.size());
  if (!name.empty()) std::memcpy(at + kJournalRecordHead, name.data(), name.size());
  at += kJournalRecordHead + name.size();
  PutU32(at, offset);
  PutU32(at + 4, data_size);
  return at + kJournalRecordTail;
}

// On entry at must not be beyond body_size, as the room left is an unsigned difference. The name
// and data in the record point into body, which must outlive them. After a false result at may
// already have moved and the record may be partly filled.
bool ReadJournalRecord(const uint8_t* body, size_t body_size, size_t& at, RecordView& record) {
  if (body_size - at < kJournalRecordHead) return false;
  record.kind = body[at];
  size_t name_size = body[at + 1];
  at += kJournalRecordHead;
  if (body_size - at < name_size + kJournalRecordTail) return false;
  record.name = std::string_view(reinterpret_cast<const char*>(body + at), name_size);
  at += name_size;
  record.offset = GetU32(body + at);
  record.size = GetU32(body + at + 4);
  at += kJournalRecordTail;
  // Comparing with the room left, instead of adding the size to at, cannot overflow whatever size
  // the bytes claim.
  if (body_size - at < record.size) return false;
  record.data = body + at;
  at += record.size;
  return record.kind >= kChangeCreate && record.kind <= kChangeMemo;
}

// A first pass adds up the sizes so that the buffer is allocated once; the header comes last
// because it needs the size and sum of the finished body.
std::vector<uint8_t> EncodeJournal(const Journal& journal) {
  size_t size = kJournalHeaderSize;
  for (const FileChange& change : journal.changes)
    size += JournalRecordSize(change.name.size(), change.data.size());
  std::vector<uint8_t> bytes(size);
  uint8_t* at = bytes.data() + kJournalHeaderSize;
  for (const FileChange& change : journal.changes) {
    at = PutJournalRecord(at, change.kind, change.name, change.offset,
                          static_cast<uint32_t>(change.data.size()));
    if (!change.data.empty()) std::memcpy(at, change.data.data(), change.data.size());
    at += change.data.size();
  }
  uint32_t body_size = static_cast<uint32_t>(size - kJournalHeaderSize);
  EncodeJournalHeader(bytes.data(), journal.state, journal.phases,
                      static_cast<uint32_t>(journal.changes.size()), body_size,
                      Crc32(bytes.data() + kJournalHeaderSize, body_size));
  return bytes;
}

// Both sums must match before a record is read. After a false result journal is empty, and why is
// set only then.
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
  uint16_t state = GetU16(header + kJournalOffState);
  uint32_t records = GetU32(header + kJournalOffRecords);
  uint32_t body_size = GetU32(header + kJournalOffBodySize);
  if (state != kJournalChanges && state != kJournalMemoOnly) {
    why = "unknown state";
    return false;
  }
  // Bytes beyond the body are tolerated here and ignored.
  if (bytes.size() - kJournalHeaderSize < body_size) {
    why = "cut short";
    return false;
  }
  const uint8_t* body = header + kJournalHeaderSize;
  if (GetU32(header + kJournalOffBodyCheck) != Crc32(body, body_size)) {
    why = "body check does not match";
    return false;
  }
  journal.state = state;
  journal.phases = GetU16(header + kJournalOffPhases);
  size_t at = 0;
  for (uint32_t r = 0; r < records; r++) {
    RecordView record;
    // A record that does not fit ends the loop early, and the count below then reports it.
    if (!ReadJournalRecord(body, body_size, at, record)) break;
    FileChange change;
    change.kind = record.kind;
    change.name.assign(record.name);
    change.offset = record.offset;
    change.data.assign(record.data, record.data + record.size);
    journal.changes.push_back(std::move(change));
  }
  // The count catches records that are missing, the position catches bytes left over: a body of
  // three records under a header that says two stops short of body_size.
  if (journal.changes.size() != records || at != body_size) {
    why = "records do not fill the body";
    journal = Journal();
    return false;
  }
  return true;
}

void PutMemo(uint8_t* data, const CheckMemo& memo) {
  PutU32(data + kMemoOffShipCheck, memo.ship_check);
  PutU32(data + kMemoOffStatusCheck, memo.status_check);
  std::memcpy(data + kMemoOffCodes, memo.codes, sizeof memo.codes);
}

std::vector<uint8_t> EncodeMemo(const CheckMemo& memo) {
  std::vector<uint8_t> data(kMemoSize);
  PutMemo(data.data(), memo);
  return data;
}

// The size must match exactly; otherwise memo is left untouched.
bool DecodeMemo(const std::vector<uint8_t>& data, CheckMemo& memo) {
  if (data.size() != kMemoSize) return false;
  memo.ship_check = GetU32(data.data() + kMemoOffShipCheck);
  memo.status_check = GetU32(data.data() + kMemoOffStatusCheck);
  std::memcpy(memo.codes, data.data() + kMemoOffCodes, sizeof memo.codes);
  return true;
}

// Gives the first memo if there are several. The pointer leads into journal.changes and holds only
// while that list is unchanged.
const FileChange* FindMemo(const Journal& journal) {
  for (const FileChange& change : journal.changes)
    if (change.kind == kChangeMemo) return &change;
  return nullptr;
}

JournalFinding ReadJournalBytes(const std::vector<uint8_t>& bytes) {
  JournalFinding finding;
  if (bytes.size() > kJournalMaxSize) {
    finding.standing = JOURNAL_FOREIGN;
    finding.why = "too large for a journal";
    return finding;
  }
  // The finding starts as JOURNAL_NOT_WHOLE, so a failed decoding returns that standing with the
  // reason in why.
  if (!DecodeJournal(bytes, finding.journal, finding.why)) return finding;
  // One unknown name makes the whole journal foreign. Memos are exempt because their name is
  // empty.
  for (const FileChange& change : finding.journal.changes) {
    if (change.kind != kChangeMemo && !IsChangedGameFile(change.name)) {
      finding.standing = JOURNAL_FOREIGN;
      finding.why = "names a file Riftlane does not change: '" + change.name + "'";
      return finding;
    }
  }
  finding.standing = finding.journal.state == kJournalMemoOnly ? JOURNAL_MEMO : JOURNAL_TO_COMPLETE;
  return finding;
}

// Phases 6, check and drag, give "/ba".
static std::string PhasesText(uint16_t phases) {
  std::string letters;
  if (phases & kPhaseSelect) letters += 's';
  if (phases & kPhaseCheck) letters += 'b';
  if (phases & kPhaseDrag) letters += 'a';
  return letters.empty() ? "no phase" : "/" + letters;
}

std::string DescribeJournal(const JournalFinding& finding) {
  switch (finding.standing) {
    case JOURNAL_NOT_WHOLE:
      return "a run was cut off while writing its journal (" + finding.why +
             "): no game file was changed; the next run erases the journal";
    case JOURNAL_FOREIGN:
      return "not a journal of Riftlane's (" + finding.why +
             "): every run ends with 60 until it is removed";
    case JOURNAL_MEMO:
      return "kept by " + PhasesText(finding.journal.phases) +
             " for a second /b of this turn, which then decides as the first did; /a erases it";
    case JOURNAL_TO_COMPLETE: break;
  }
  std::string files;
  for (const FileChange& change : finding.journal.changes) {
    // Several changes to one file list it once. The test looks for the name anywhere in the text
    // so far, which works while no game file's name is contained in another's.
    if (change.kind == kChangeMemo || files.find(change.name) != std::string::npos) continue;
    files += (files.empty() ? "" : ", ") + change.name;
  }
  return "a run of " + PhasesText(finding.journal.phases) +
         " was cut off before its changes were all made; the next run on this match makes them (" +
         files + ")";
}
