// The table of the travel phases' report lines. In a format, '#' stands for
// a number and '$' for the three letters of a friendly code; neither occurs
// in the lines' own words.
#include "data/report_lines.h"

#include <array>
#include <cstring>
#include <utility>

#include "data/decimal_digits.h"
#include "data/report.h"

static constexpr const char* kFormats[RL_KINDS] = {
    "Ship # is set to status #.",
    "Number of WHs set for travel: #.",
    "Number of WHs set for Bohemian scan: #.",
    "Number of WHs set for normal scan: #.",
    "Wormhole # is set to status #.",
    "Ship # of player # misses a wormhole.",
    "Ship # at wormhole # finds base # at distance #.",
    "Ship # of player # tries WH travel without base.",
    "Ship # of player # will travel WH using FC $.",
    "Ship # dragged to base # after Wormhole travel.",
    "Ship # didn't arrive at wormhole exit.",
};
constexpr size_t kCodeLetters = 3;
constexpr size_t kNumberChars = 6;  // "-32768"

// Room for the longest line: fewer than kMostWords characters of words and
// at most kMostMarks marks in every format.
constexpr int kMostWords = 60, kMostMarks = 4;
constexpr size_t kLineRoom = kMostWords + kMostMarks * kNumberChars;
static_assert(kCodeLetters <= kNumberChars);
static constexpr bool FormatsFit() {
  for (const char* format : kFormats) {
    int words = 0, marks = 0;
    for (const char* f = format; *f != '\0'; f++) (*f == '#' || *f == '$' ? marks : words)++;
    if (words >= kMostWords || marks > kMostMarks) return false;
  }
  return true;
}
static_assert(FormatsFit(), "a format longer than kLineRoom holds");

// Where each format's marks are, found when compiling: a line copies the
// words between them without looking for the marks again.
struct MarkPlaces {
  int count = 0;
  uint8_t at[kMostMarks] = {};
  uint8_t number_of[kMostMarks] = {};  // for a '#', which number of the line it is
  uint8_t end = 0;                     // the format's length
};
struct FormatMarks {
  MarkPlaces of[RL_KINDS];
};
static constexpr FormatMarks MarksOfFormats() {
  FormatMarks marks;
  for (int k = 0; k < RL_KINDS; k++) {
    MarkPlaces& places = marks.of[k];
    const char* format = kFormats[k];
    int n = 0, numbers = 0;
    for (; format[n] != '\0'; n++) {
      if (format[n] != '#' && format[n] != '$') continue;
      if (format[n] == '#') places.number_of[places.count] = static_cast<uint8_t>(numbers++);
      places.at[places.count++] = static_cast<uint8_t>(n);
    }
    places.end = static_cast<uint8_t>(n);
  }
  return marks;
}
static constexpr FormatMarks kMarks = MarksOfFormats();

static_assert(sizeof(ReportNumbers::number) / sizeof(int) == kMostMarks);

// A 16-bit number in plain decimal, as NumStr writes it; gives the end of
// what it wrote (at most kNumberChars).
static inline char* PutNumber(char* at, int16_t value) {
  uint32_t n = Magnitude(value);
  if (value < 0) *at++ = '-';
  char* end = at + DecimalDigits(n);
  PutDigitsBefore(end, n);
  return end;
}

// The piece M of a line of kind K: the words before its mark M (or after
// the last mark), then that mark's number or code. The lengths are known
// when compiling, so that each copy is a few moves.
template <int K, int M>
static char* PutPiece(char* at, const ReportNumbers& numbers, std::string_view code) {
  constexpr const char* format = kFormats[K];
  constexpr MarkPlaces marks = kMarks.of[K];
  constexpr size_t from = M == 0 ? 0 : marks.at[M - 1] + 1u;
  constexpr size_t to = M < marks.count ? marks.at[M] : marks.end;
  std::memcpy(at, format + from, to - from);
  at += to - from;
  if constexpr (M < marks.count) {
    if constexpr (format[to] == '$') {
      if (code.size() >= kCodeLetters) {
        std::memcpy(at, code.data(), kCodeLetters);
        at += kCodeLetters;
      } else {
        std::memcpy(at, code.data(), code.size());
        at += code.size();
      }
    } else {
      at = PutNumber(at, static_cast<int16_t>(numbers.number[marks.number_of[M]]));
    }
  }
  return at;
}

// Writes the line of kind K into out, which has kLineRoom, in one pass over
// its pieces; gives its length. A code is taken to its first three letters.
template <int K, int... M>
static size_t FormatPieces(const ReportNumbers& numbers, std::string_view code, char* out,
                           std::integer_sequence<int, M...>) {
  char* at = out;
  ((at = PutPiece<K, M>(at, numbers, code)), ...);
  return static_cast<size_t>(at - out);
}
template <int K>
static size_t FormatLineOf(const ReportNumbers& numbers, std::string_view code, char* out) {
  return FormatPieces<K>(numbers, code, out,
                         std::make_integer_sequence<int, kMarks.of[K].count + 1>());
}

using LineFormatter = size_t (*)(const ReportNumbers&, std::string_view, char*);
template <int... K>
static constexpr std::array<LineFormatter, RL_KINDS> FormattersOf(
    std::integer_sequence<int, K...>) {
  return {&FormatLineOf<K>...};
}
static constexpr std::array<LineFormatter, RL_KINDS> kFormatters =
    FormattersOf(std::make_integer_sequence<int, RL_KINDS>());

static size_t FormatLine(ReportLineKind kind, const ReportNumbers& numbers, std::string_view code,
                         char* out) {
  return kFormatters[kind](numbers, code, out);
}

std::string ReportLineText(ReportLineKind kind, const ReportNumbers& numbers,
                           std::string_view code) {
  char text[kLineRoom];
  return std::string(text, FormatLine(kind, numbers, code, text));
}

// Put together on the stack and handed to the report with its line end in
// one piece: the phases write one or two for every ship.
void ReportLine(RunState& run, ReportLineKind kind, const ReportNumbers& numbers,
                std::string_view code) {
  char text[kLineRoom + kBatchLineEndSize];
  size_t length = FormatLine(kind, numbers, code, text);
  std::memcpy(text + length, kBatchLineEnd, kBatchLineEndSize);
  WriteLogEnded(run, std::string_view(text, length + kBatchLineEndSize));
}

// A number as NumStr writes it: an optional minus sign and digits, read
// back in 16 bits as written.
static bool ReadNumber(std::string_view text, size_t& at, int16_t& value) {
  size_t start = at;
  bool negative = at < text.size() && text[at] == '-';
  if (negative) at++;
  int32_t n = 0;
  size_t digits = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - digits < 6)
    n = n * 10 + (text[at++] - '0');
  if (at == digits) {
    at = start;
    return false;
  }
  n = negative ? -n : n;
  if (n < INT16_MIN || n > INT16_MAX) return false;
  value = static_cast<int16_t>(n);
  return true;
}

static bool MatchFormat(const char* format, std::string_view text, ReportLineValues& values) {
  size_t at = 0;
  int numbers = 0;
  for (const char* f = format; *f != '\0'; f++) {
    if (*f == '#') {
      if (!ReadNumber(text, at, values.number[numbers++])) return false;
    } else if (*f == '$') {
      if (text.size() - at < kCodeLetters) return false;
      values.code = std::string(text.substr(at, kCodeLetters));
      at += kCodeLetters;
    } else if (at >= text.size() || text[at++] != *f) {
      return false;
    }
  }
  return at == text.size();
}

bool ReadReportLine(std::string_view text, ReportLineKind& kind, ReportLineValues& values) {
  for (int k = 0; k < RL_KINDS; k++) {
    values = ReportLineValues();
    if (MatchFormat(kFormats[k], text, values)) {
      kind = static_cast<ReportLineKind>(k);
      return true;
    }
  }
  return false;
}
