// The CRC-32 of journal.h folded 64 bytes a step by carry-less multiplication,
// where the processor has it (x86 with PCLMULQDQ and SSE4.1): a tenth of the
// instructions of the table, for the 60 KB a run sums.
#pragma once

#include <cstddef>
#include <cstdint>

// Whether CrcFold can run on this processor (false where it is not built).
bool CrcFoldAvailable();

// Carries the CRC state (the complemented sum, as the table works it) over
// size bytes, size a multiple of 16 and at least 64.
uint32_t CrcFold(const uint8_t* data, size_t size, uint32_t state);

constexpr size_t kCrcFoldMinimum = 64;
constexpr size_t kCrcFoldStep = 16;
