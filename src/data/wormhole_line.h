// The wormhole line format shared by Wormhole.Ori and Wormhole.Txt: six
// numbers separated by blanks when read, six 5-wide fields when written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/tables.h"

constexpr size_t kMaxFieldChars = 16;
constexpr size_t kShortestWormholeLine = 12;

// A line that counts as a wormhole: at least 12 characters, not a comment
// (";" or "#" first).
bool IsWormholeLine(std::string_view line);

// Integer field: optional sign, then decimal digits or "$" and hex digits,
// within the signed 32-bit range. Gives the low 16 bits.
bool ConvertIntegerField(std::string_view field, int16_t& value);
// Real field: optional sign, digits with an optional point, optional exponent;
// at most kMaxFieldChars characters, as the line's fields are cut.
bool ConvertRealField(std::string_view field, double& value);

// Splits and converts one line; false when any of the six fields fails.
bool ParseWormholeFields(std::string_view line, WormholeEntry& entry);
// The written form of an entry, without the line end: written into out,
// which has kWormholeLineRoom, giving the end of what it wrote; or as a
// string.
constexpr size_t kMostFieldChars = 11;  // "-2147483648"
constexpr size_t kWormholeLineRoom = 6 * kMostFieldChars;
char* PutWormholeLine(char* out, const WormholeEntry& entry);
std::string FormatWormholeLine(const WormholeEntry& entry);
// wh_value6 + 0.5 truncated toward zero, held to the signed 32-bit range.
int32_t RoundedValue6(double value6);
