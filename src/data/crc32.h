// The CRC-32 of bytes (polynomial 0xEDB88320, reflected), as the journal and
// the check's record use it to know a file again. A change phase sums the
// ship table and the files it changes several times over, some 400 KB, so
// it takes sixteen bytes a step.
#pragma once

#include <cstddef>
#include <cstdint>

// crc carries the CRC-32 of bytes before these, so a sum may be taken in parts.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
