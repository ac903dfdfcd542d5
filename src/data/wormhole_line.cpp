// Parsing and formatting wormhole lines.
#include "data/wormhole_line.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "data/decimal_digits.h"

bool IsWormholeLine(std::string_view line) {
  return line.size() >= kShortestWormholeLine && line[0] != ';' && line[0] != '#';
}

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The low 16 bits of the signed value.
static int16_t LowBits(uint32_t magnitude, bool negative) {
  uint32_t bits = negative ? 0u - magnitude : magnitude;
  return static_cast<int16_t>(static_cast<uint16_t>(bits & 0xFFFFu));
}

// The integer field in [at, end), as ConvertIntegerField.
static inline bool ConvertInteger(const char* at, const char* end, int16_t& value) {
  bool negative = false;
  if (at != end && (*at == '+' || *at == '-')) negative = *at++ == '-';
  if (at == end) return false;
  uint32_t magnitude = 0;
  if (*at == '$') {
    if (++at == end) return false;
    int significant = 0;
    for (; at != end; at++) {
      int digit = HexDigit(*at);
      if (digit < 0) return false;
      if (significant > 0 || digit != 0) significant++;
      if (significant > 8) return false;
      magnitude = (magnitude << 4) | static_cast<uint32_t>(digit);
    }
  } else {
    uint64_t decimal = 0;
    for (; at != end; at++) {
      uint32_t digit = static_cast<uint32_t>(static_cast<unsigned char>(*at) - '0');
      if (digit > 9) return false;
      decimal = decimal * 10 + digit;
      if (decimal > 2147483647u) return false;
    }
    magnitude = static_cast<uint32_t>(decimal);
  }
  value = LowBits(magnitude, negative);
  return true;
}

bool ConvertIntegerField(std::string_view field, int16_t& value) {
  return ConvertInteger(field.data(), field.data() + field.size(), value);
}

// Digits, then "." and digits (one of the two at least), with an optional
// exponent: the form is checked here and the value taken by from_chars (the
// nearest double, as strtod gives it, without a copy of the field). A field
// has at most kMaxFieldChars characters, so its digits alone move the value
// by fewer powers of ten than it takes to leave the range of a double: out
// of range is an underflow when the exponent is negative, an overflow when
// it is not.
bool ConvertRealField(std::string_view field, double& value) {
  size_t i = 0;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) i++;
  size_t digits = 0;
  for (; i < field.size() && IsDigit(field[i]); i++) digits++;
  if (i < field.size() && field[i] == '.')
    for (i++; i < field.size() && IsDigit(field[i]); i++) digits++;
  if (digits == 0) return false;
  bool negative_exponent = false;
  if (i < field.size() && (field[i] == 'E' || field[i] == 'e')) {
    i++;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
      negative_exponent = field[i++] == '-';
    size_t exponent_digits = 0;
    for (; i < field.size() && IsDigit(field[i]); i++) exponent_digits++;
    if (exponent_digits == 0) return false;
  }
  if (i != field.size()) return false;
  if (field[0] == '+') field.remove_prefix(1);  // from_chars takes a minus sign only
  double parsed = 0.0;
  std::from_chars_result result =
      std::from_chars(field.data(), field.data() + field.size(), parsed);
  if (result.ec == std::errc::result_out_of_range) {
    if (!negative_exponent) return false;
    parsed = field[0] == '-' ? -0.0 : 0.0;
  }
  value = parsed;  // an underflow comes back as 0 or a tiny value; both are fine
  return true;
}

// Takes the text before the first blank after the leading blanks of
// [at, end) as [field, field_end), and moves at past that blank; without a
// blank the field is empty (fields 1 to 5) and the rest stays, or the field
// is the whole rest (field 6). A field keeps its first kMaxFieldChars.
static inline void NextField(const char*& at, const char* end, bool last, const char*& field,
                             const char*& field_end) {
  while (at != end && *at == ' ') at++;
  const char* blank = at;
  while (blank != end && *blank != ' ') blank++;
  field = at;
  field_end = at;
  if (blank != end) {
    field_end = blank;
    at = blank + 1;
  } else if (last) {
    field_end = end;
  }
  if (field_end - field > static_cast<ptrdiff_t>(kMaxFieldChars))
    field_end = field + kMaxFieldChars;
}

bool ParseWormholeFields(std::string_view line, WormholeEntry& entry) {
  const char* at = line.data();
  const char* end = at + line.size();
  int16_t* fields[5] = {&entry.entry_x, &entry.entry_y, &entry.exit_x, &entry.exit_y,
                        &entry.wh_value5};
  bool good = true;
  const char* field;
  const char* field_end;
  for (int16_t* value : fields) {
    NextField(at, end, false, field, field_end);
    if (!ConvertInteger(field, field_end, *value)) {
      *value = 0;
      good = false;
    }
  }
  entry.wh_value6 = 0.0;
  NextField(at, end, true, field, field_end);
  std::string_view last(field, static_cast<size_t>(field_end - field));
  if (!ConvertRealField(last, entry.wh_value6)) good = false;
  entry.wh_status = WH_NONE;
  return good;
}

int32_t RoundedValue6(double value6) {
  double rounded = std::trunc(value6 + 0.5);
  if (std::isnan(rounded)) return 0;
  if (rounded <= -2147483648.0) return INT32_MIN;
  if (rounded >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(rounded);
}

// A number right-aligned in five places, longer when it needs more (as
// printf's %5d); gives the end of what it wrote.
static inline char* PutField5(char* at, int32_t value) {
  uint32_t n = Magnitude(value);
  size_t length = DecimalDigits(n) + (value < 0 ? 1 : 0);
  std::memcpy(at, "     ", 5);  // the blanks before a shorter number
  char* end = at + (length < 5 ? 5 : length);
  PutDigitsBefore(end, n);
  if (value < 0) *(end - length) = '-';
  return end;
}

char* PutWormholeLine(char* out, const WormholeEntry& entry) {
  char* at = out;
  for (int16_t value : {entry.entry_x, entry.entry_y, entry.exit_x, entry.exit_y, entry.wh_value5})
    at = PutField5(at, value);
  return PutField5(at, RoundedValue6(entry.wh_value6));
}

std::string FormatWormholeLine(const WormholeEntry& entry) {
  char line[kWormholeLineRoom];
  return std::string(line, PutWormholeLine(line, entry));
}
