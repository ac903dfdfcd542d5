// Parsing and formatting wormhole lines.
#include "data/wormhole_line.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

bool IsWormholeLine(const std::string& line) {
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

bool ConvertIntegerField(std::string_view field, int16_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  if (i >= field.size()) return false;
  uint32_t magnitude = 0;
  if (field[i] == '$') {
    i++;
    if (i >= field.size()) return false;
    int significant = 0;
    for (; i < field.size(); i++) {
      int digit = HexDigit(field[i]);
      if (digit < 0) return false;
      if (significant > 0 || digit != 0) significant++;
      if (significant > 8) return false;
      magnitude = (magnitude << 4) | static_cast<uint32_t>(digit);
    }
  } else {
    uint64_t decimal = 0;
    for (; i < field.size(); i++) {
      if (!IsDigit(field[i])) return false;
      decimal = decimal * 10 + static_cast<uint64_t>(field[i] - '0');
      if (decimal > 2147483647u) return false;
    }
    magnitude = static_cast<uint32_t>(decimal);
  }
  value = LowBits(magnitude, negative);
  return true;
}

// The powers of ten exact in a double, by which a field's digits are divided
// for the digits behind its point.
static constexpr double kTens[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Moves i over the digits there, counting them and adding each of the first
// 15 of all to whole.
static void TakeDigits(std::string_view field, size_t& i, size_t& digits, int64_t& whole) {
  for (; i < field.size() && IsDigit(field[i]); i++, digits++)
    if (digits < 15) whole = whole * 10 + (field[i] - '0');
}

bool ConvertRealField(std::string_view field, double& value) {
  size_t i = 0;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  // The digits as one whole number, while there are at most 15 of them.
  int64_t whole = 0;
  size_t digits = 0, decimals = 0;
  TakeDigits(field, i, digits, whole);
  if (i < field.size() && field[i] == '.') {
    i++;
    size_t before_point = digits;
    TakeDigits(field, i, digits, whole);
    decimals = digits - before_point;
  }
  if (digits == 0) return false;
  bool exponent = i < field.size() && (field[i] == 'E' || field[i] == 'e');
  if (exponent) {
    i++;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) i++;
    size_t exponent_digits = 0;
    while (i < field.size() && IsDigit(field[i])) i++, exponent_digits++;
    if (exponent_digits == 0) return false;
  }
  if (i != field.size()) return false;
  // Without an exponent and with up to 15 digits, the digits make a whole
  // number exact in a double and the point divides it by a power of ten
  // exact too; the one rounding of that division is strtod's correctly
  // rounded value (and -0 stays -0.0). Any other form goes through strtod.
  if (!exponent && digits <= 15) {
    double magnitude = static_cast<double>(whole) / kTens[decimals];
    value = negative ? -magnitude : magnitude;
    return true;
  }
  double parsed = std::strtod(std::string(field).c_str(), nullptr);
  if (std::isinf(parsed)) return false;
  value = parsed;  // an underflow comes back as 0 or a tiny value; both are fine
  return true;
}

// Takes the text before the first blank after the leading blanks; without a
// blank the field is empty (fields 1 to 5) and the rest stays, or the field
// is the whole rest (field 6).
static std::string_view NextField(std::string_view& rest, bool last) {
  size_t start = 0;
  while (start < rest.size() && rest[start] == ' ') start++;
  rest.remove_prefix(start);
  size_t blank = 0;
  while (blank < rest.size() && rest[blank] != ' ') blank++;
  std::string_view field;
  if (blank < rest.size()) {
    field = rest.substr(0, blank);
    rest.remove_prefix(blank + 1);
  } else if (last) {
    field = rest;
  }
  return field.substr(0, kMaxFieldChars);
}

// Fields 1 to 5 in their usual form, read in one pass: blanks, an optional
// sign and one to nine digits (below 2^31), then a blank. Any other form
// leaves rest as it was for NextField and ConvertIntegerField, which read
// this form to the same value.
static bool ReadPlainInteger(std::string_view& rest, int16_t& value) {
  const char* p = rest.data();
  const char* const end = p + rest.size();
  while (p != end && *p == ' ') p++;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  const char* const first = p;
  const char* const most = end - p > 9 ? p + 9 : end;
  uint32_t magnitude = 0;
  for (; p != most && IsDigit(*p); p++)
    magnitude = magnitude * 10 + static_cast<uint32_t>(*p - '0');
  if (p == first || p == end || *p != ' ') return false;
  value = LowBits(magnitude, negative);
  rest.remove_prefix(static_cast<size_t>(p + 1 - rest.data()));
  return true;
}

// Field 6 in its usual form, read in one pass: blanks, then one to 15
// digits with at most one point among or behind them, no sign, then a blank
// or the line's end, in 16 characters at most (so that NextField would not
// cut it). Any other form is left to NextField and ConvertRealField, which
// read this form to the same value.
static bool ReadPlainReal(std::string_view rest, double& value) {
  const char* p = rest.data();
  const char* const end = p + rest.size();
  while (p != end && *p == ' ') p++;
  const char* const first = p;
  const char* point = nullptr;
  int64_t whole = 0;
  int digits = 0;
  for (; p != end && p - first < static_cast<std::ptrdiff_t>(kMaxFieldChars); p++) {
    if (IsDigit(*p)) {
      whole = whole * 10 + (*p - '0');
      digits++;
    } else if (*p == '.' && point == nullptr) {
      point = p;
    } else {
      break;
    }
  }
  if (digits == 0 || digits > 15 || (p != end && *p != ' ')) return false;
  size_t decimals = point == nullptr ? 0 : static_cast<size_t>(p - point - 1);
  value = static_cast<double>(whole) / kTens[decimals];
  return true;
}

bool ParseWormholeFields(const std::string& line, WormholeEntry& entry) {
  std::string_view rest = line;
  int16_t* fields[5] = {&entry.entry_x, &entry.entry_y, &entry.exit_x, &entry.exit_y,
                        &entry.wh_value5};
  bool good = true;
  for (int16_t* field : fields) {
    *field = 0;
    if (!ReadPlainInteger(rest, *field) && !ConvertIntegerField(NextField(rest, false), *field)) {
      *field = 0;
      good = false;
    }
  }
  entry.wh_value6 = 0.0;
  if (!ReadPlainReal(rest, entry.wh_value6) &&
      !ConvertRealField(NextField(rest, true), entry.wh_value6))
    good = false;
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
// printf's %5d), put at out (room for 11 characters); gives its end. The
// blanks go first, the number over the places they do not need.
static char* PutField5(char* out, int32_t value) {
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  int length = (value < 0) + 1 + (magnitude >= 10) + (magnitude >= 100) + (magnitude >= 1000) +
               (magnitude >= 10000);  // the characters, counted as far as five
  int pad = length < 5 ? 5 - length : 0;
  std::memcpy(out, "    ", 4);  // at most four blanks are needed
  return std::to_chars(out + pad, out + 11, value).ptr;
}

std::string FormatWormholeLine(const WormholeEntry& entry) {
  char text[6 * 11];  // six fields of at most 11 characters
  char* end = text;
  for (int16_t value : {entry.entry_x, entry.entry_y, entry.exit_x, entry.exit_y, entry.wh_value5})
    end = PutField5(end, value);
  end = PutField5(end, RoundedValue6(entry.wh_value6));
  return std::string(text, end);
}
