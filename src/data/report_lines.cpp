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

// Each format cut at its marks, worked out when compiling: the words before
// each mark and after the last, each in a block of its own padded with
// zeros, so that it is copied as the whole block (a copy of a fixed size is
// a few moves, not a call); the copy may write up to kPieceRoom bytes
// beyond the words, which what follows overwrites.
constexpr int kMostMarks = 5;
constexpr size_t kPieceRoom = 48;
struct FormatShape {
  size_t words = 0;
  int marks = 0;
  char mark[kMostMarks] = {};                     // '#' or '$'
  size_t size[kMostMarks + 1] = {};               // the words before mark m, then after the last
  char piece[kMostMarks + 1][kPieceRoom] = {{}};  // those words
};
struct FormatShapes {
  FormatShape of[RL_KINDS];
};
static constexpr FormatShapes ShapesOfFormats() {
  FormatShapes shapes;
  for (int k = 0; k < RL_KINDS; k++) {
    FormatShape& shape = shapes.of[k];
    for (const char* f = kFormats[k]; *f != '\0'; f++) {
      if (*f == '#' || *f == '$') {
        shape.mark[shape.marks++] = *f;
      } else {
        shape.piece[shape.marks][shape.size[shape.marks]++] = *f;
        shape.words++;
      }
    }
  }
  return shapes;
}
static constexpr FormatShapes kShapes = ShapesOfFormats();
static_assert(kShapes.of[RL_FINDS_BASE].marks == 4);

constexpr size_t kNumberChars = 6;  // "-32768"

// The most characters the line of kind can have with this code, and the
// room its writing takes.
static size_t LineLength(ReportLineKind kind, std::string_view code) {
  const FormatShape& shape = kShapes.of[kind];
  size_t widest = kNumberChars > code.size() ? kNumberChars : code.size();
  return shape.words + static_cast<size_t>(shape.marks) * widest;
}
static size_t LineRoom(ReportLineKind kind, std::string_view code) {
  return LineLength(kind, code) + kPieceRoom;
}

static char* PutPiece(char* at, const FormatShape& shape, int m) {
  std::memcpy(at, shape.piece[m], kPieceRoom);
  return at + shape.size[m];
}

// Writes the line of kind into out, which has LineRoom of it; gives its length.
static size_t FormatLine(ReportLineKind kind, std::initializer_list<int> numbers,
                         std::string_view code, char* const out) {
  const FormatShape& shape = kShapes.of[kind];
  char* at = out;
  const int* next = numbers.begin();
  for (int m = 0; m < shape.marks; m++) {
    at = PutPiece(at, shape, m);
    if (shape.mark[m] == '$') {
      if (!code.empty()) std::memcpy(at, code.data(), code.size());
      at += code.size();
    } else {
      int16_t value = static_cast<int16_t>(next != numbers.end() ? *next++ : 0);
      at = std::to_chars(at, at + kNumberChars, value).ptr;
    }
  }
  at = PutPiece(at, shape, shape.marks);
  return static_cast<size_t>(at - out);
}

std::string ReportLineText(ReportLineKind kind, std::initializer_list<int> numbers,
                           std::string_view code) {
  std::string line(LineRoom(kind, code), ' ');
  line.resize(FormatLine(kind, numbers, code, line.data()));
  return line;
}

void ReportLine(RunState& run, ReportLineKind kind, std::initializer_list<int> numbers,
                std::string_view code) {
  // Put together on the stack and handed over as it is: the phases write
  // one for every ship.
  char text[128];
  if (LineRoom(kind, code) + kBatchLineEndSize > sizeof text) {
    WriteLog(run, ReportLineText(kind, numbers, code));
    return;
  }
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
