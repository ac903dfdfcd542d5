// The table of the travel phases' report lines. In a format, '#' stands for
// a number and '$' for the three letters of a friendly code; neither occurs
// in the lines' own words.
#include "data/report_lines.h"

#include <charconv>
#include <cstring>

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
  uint8_t end = 0;  // the format's length
};
struct FormatMarks {
  MarkPlaces of[RL_KINDS];
};
static constexpr FormatMarks MarksOfFormats() {
  FormatMarks marks;
  for (int k = 0; k < RL_KINDS; k++) {
    MarkPlaces& places = marks.of[k];
    const char* format = kFormats[k];
    int n = 0;
    for (; format[n] != '\0'; n++)
      if (format[n] == '#' || format[n] == '$') places.at[places.count++] = static_cast<uint8_t>(n);
    places.end = static_cast<uint8_t>(n);
  }
  return marks;
}
static constexpr FormatMarks kMarks = MarksOfFormats();

// Writes the line of kind into out, which has kLineRoom; gives its length.
// A code is taken to its first three letters.
static size_t FormatLine(ReportLineKind kind, std::initializer_list<int> numbers,
                         std::string_view code, char* out) {
  code = code.substr(0, kCodeLetters);
  const char* format = kFormats[kind];
  const MarkPlaces& marks = kMarks.of[kind];
  char* at = out;
  const int* next = numbers.begin();
  size_t from = 0;
  for (int m = 0; m < marks.count; m++) {
    size_t mark = marks.at[m];
    std::memcpy(at, format + from, mark - from);
    at += mark - from;
    from = mark + 1;
    if (format[mark] == '$') {
      std::memcpy(at, code.data(), code.size());
      at += code.size();
    } else {
      int16_t value = static_cast<int16_t>(next != numbers.end() ? *next++ : 0);
      at = std::to_chars(at, at + kNumberChars, value).ptr;
    }
  }
  std::memcpy(at, format + from, marks.end - from);
  at += marks.end - from;
  return static_cast<size_t>(at - out);
}

std::string ReportLineText(ReportLineKind kind, std::initializer_list<int> numbers,
                           std::string_view code) {
  char text[kLineRoom];
  return std::string(text, FormatLine(kind, numbers, code, text));
}

// Put together on the stack and handed to the report with its line end in
// one piece: the phases write one or two for every ship.
void ReportLine(RunState& run, ReportLineKind kind, std::initializer_list<int> numbers,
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
