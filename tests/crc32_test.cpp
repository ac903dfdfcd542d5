// The CRC-32 against the sum taken one bit at a time.
#include "data/crc32.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

uint32_t BitByBit(const uint8_t* data, size_t size, uint32_t crc) {
  crc = ~crc;
  for (size_t n = 0; n < size; n++) {
    crc ^= data[n];
    for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ ((crc & 1u) ? 0xEDB88320u : 0u);
  }
  return ~crc;
}

// Every length to 300 from each place in a step of sixteen, both started
// afresh and carried on from an earlier sum, over bytes that take every value.
TEST(Crc32, SameAsBitByBitAtEveryLengthAndStart) {
  std::vector<uint8_t> bytes(320);
  for (size_t n = 0; n < bytes.size(); n++) bytes[n] = static_cast<uint8_t>(n * 151 + 7);
  for (size_t start = 0; start < 16; start++)
    for (size_t size = 0; size <= 300; size++) {
      const uint8_t* data = bytes.data() + start;
      ASSERT_EQ(Crc32(data, size), BitByBit(data, size, 0)) << start << " " << size;
      ASSERT_EQ(Crc32(data, size, 0x9E3779B9u), BitByBit(data, size, 0x9E3779B9u))
          << start << " " << size;
    }
}

TEST(Crc32, KnownSumAndSumsInParts) {
  const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(Crc32(check, sizeof check), 0xCBF43926u);
  std::vector<uint8_t> bytes(53500);
  for (size_t n = 0; n < bytes.size(); n++) bytes[n] = static_cast<uint8_t>((n * n) >> 3);
  uint32_t whole = Crc32(bytes.data(), bytes.size());
  EXPECT_EQ(whole, BitByBit(bytes.data(), bytes.size(), 0));
  EXPECT_EQ(Crc32(bytes.data() + 1001, bytes.size() - 1001, Crc32(bytes.data(), 1001)), whole);
}

}  // namespace
