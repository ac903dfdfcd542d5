// The CRC-32 by a table of each byte value's remainder (see crc32.h).
#include "data/crc32.h"

struct CrcTable {
  uint32_t of[256];
};
static constexpr CrcTable MakeCrcTable() {
  CrcTable table{};
  for (uint32_t i = 0; i < 256; i++) {
    uint32_t crc = i;
    for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    table.of[i] = crc;
  }
  return table;
}
static constexpr CrcTable kCrcTable = MakeCrcTable();

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  crc = ~crc;
  for (; size > 0; data++, size--) crc = (crc >> 8) ^ kCrcTable.of[(crc ^ *data) & 0xFFu];
  return ~crc;
}
