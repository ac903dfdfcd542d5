// Wormhole lines come from the host operator's files. Whatever the text, a
// line that parses is written in the six 5-wide fields and, where every value
// fits its field, parses again to the same entry (the sixth value as the
// rounded integer that was written); where a value in columns 2 to 6 fills
// its field, no blank is left before it and the written line no longer
// parses. The integer conversion agrees with a plain reading of its grammar.
#include <cctype>
#include <cstdlib>
#include <string>

#include "data/wormhole_line.h"
#include "fuzz_support.h"

static bool ReferenceInteger(const std::string& field, int16_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  std::string digits = field.substr(i);
  bool hex = !digits.empty() && digits[0] == '$';
  if (hex) digits = digits.substr(1);
  if (digits.empty()) return false;
  for (char c : digits)
    if (hex ? !std::isxdigit(static_cast<unsigned char>(c))
            : !std::isdigit(static_cast<unsigned char>(c)))
      return false;
  size_t first = digits.find_first_not_of('0');
  std::string significant = first == std::string::npos ? "" : digits.substr(first);
  uint64_t magnitude = 0;
  if (hex) {
    if (significant.size() > 8) return false;
    magnitude = significant.empty() ? 0 : std::strtoull(significant.c_str(), nullptr, 16);
  } else {
    if (significant.size() > 10) return false;
    magnitude = significant.empty() ? 0 : std::strtoull(significant.c_str(), nullptr, 10);
    if (magnitude > 2147483647u) return false;
  }
  uint32_t bits = static_cast<uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  value = static_cast<int16_t>(static_cast<uint16_t>(bits & 0xFFFF));
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size > 600 ? 600 : size);

  // The integer conversion of a single field.
  std::string field = text.substr(0, kMaxFieldChars);
  int16_t got = 0, want = 0;
  bool converts = ConvertIntegerField(field, got);
  FUZZ_CHECK(converts == ReferenceInteger(field, want));
  if (converts) FUZZ_CHECK(got == want);

  WormholeEntry entry{};
  entry.wh_status = 123;
  bool good = ParseWormholeFields(text, entry);
  FUZZ_CHECK(entry.wh_status == WH_NONE);
  if (!good) return 0;
  // Five blanks at least separate six numbers.
  size_t blanks = 0;
  for (char c : text) blanks += c == ' ';
  FUZZ_CHECK(blanks >= 5);

  std::string line = FormatWormholeLine(entry);
  int32_t rounded = RoundedValue6(entry.wh_value6);
  long columns[6] = {entry.entry_x, entry.entry_y,   entry.exit_x,
                     entry.exit_y,  entry.wh_value5, rounded};
  bool later_fit = true;
  for (int c = 1; c < 6; c++) later_fit = later_fit && std::to_string(columns[c]).size() < 5;
  size_t width = 0;
  for (long v : columns) width += std::to_string(v).size() > 5 ? std::to_string(v).size() : 5;
  FUZZ_CHECK(line.size() == width);

  WormholeEntry again{};
  bool reparsed = ParseWormholeFields(line, again);
  FUZZ_CHECK(reparsed == later_fit);
  if (!reparsed) return 0;
  FUZZ_CHECK(again.entry_x == entry.entry_x && again.entry_y == entry.entry_y);
  FUZZ_CHECK(again.exit_x == entry.exit_x && again.exit_y == entry.exit_y);
  FUZZ_CHECK(again.wh_value5 == entry.wh_value5);
  FUZZ_CHECK(again.wh_value6 == static_cast<double>(rounded));
  // Written again, the line only differs where the rounding of a negative
  // whole number moves it toward zero.
  if (rounded >= 0) {
    FUZZ_CHECK(FormatWormholeLine(again) == line);
  } else {
    FUZZ_CHECK(RoundedValue6(again.wh_value6) == rounded + 1);
  }
  return 0;
}
