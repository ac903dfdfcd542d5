// The CRC-32 of bytes (polynomial 0xEDB88320, reflected), as the journal and
// the check's record use it to know a file again. What it covers is a few
// KB a run besides the ship file, so a plain table of 256 remainders serves.
#pragma once

#include <cstddef>
#include <cstdint>

// crc carries the CRC-32 of bytes before these, so a sum may be taken in parts.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
