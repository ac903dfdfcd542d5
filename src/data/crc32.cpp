// The CRC-32 by tables of remainders (see crc32.h), sixteen bytes a step.
#include "data/crc32.h"

#include "data/little_endian.h"

// of[0][b] is the remainder of byte b; of[k][b] that of byte b followed by k
// zero bytes, so that sixteen bytes are taken by sixteen lookups that do not
// wait on each other.
constexpr int kStepBytes = 16;
struct CrcTables {
  uint32_t of[kStepBytes][256];
};
static constexpr CrcTables MakeCrcTables() {
  CrcTables tables{};
  for (uint32_t i = 0; i < 256; i++) {
    uint32_t crc = i;
    for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    tables.of[0][i] = crc;
  }
  for (int k = 1; k < kStepBytes; k++)
    for (uint32_t i = 0; i < 256; i++) {
      uint32_t before = tables.of[k - 1][i];
      tables.of[k][i] = (before >> 8) ^ tables.of[0][before & 0xFFu];
    }
  return tables;
}
static constexpr CrcTables kCrcTables = MakeCrcTables();

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  const auto& t = kCrcTables.of;
  crc = ~crc;
  for (; size >= kStepBytes; data += kStepBytes, size -= kStepBytes) {
    // Written out: a loop of the twelve further lookups is not unrolled.
    uint32_t a = crc ^ GetU32(data), b = GetU32(data + 4), c = GetU32(data + 8),
             d = GetU32(data + 12);
    crc = t[15][a & 0xFFu] ^ t[14][(a >> 8) & 0xFFu] ^ t[13][(a >> 16) & 0xFFu] ^ t[12][a >> 24] ^
          t[11][b & 0xFFu] ^ t[10][(b >> 8) & 0xFFu] ^ t[9][(b >> 16) & 0xFFu] ^ t[8][b >> 24] ^
          t[7][c & 0xFFu] ^ t[6][(c >> 8) & 0xFFu] ^ t[5][(c >> 16) & 0xFFu] ^ t[4][c >> 24] ^
          t[3][d & 0xFFu] ^ t[2][(d >> 8) & 0xFFu] ^ t[1][(d >> 16) & 0xFFu] ^ t[0][d >> 24];
  }
  for (; size > 0; data++, size--) crc = (crc >> 8) ^ t[0][(crc ^ *data) & 0xFFu];
  return ~crc;
}
