// The travel event report. Long lists are never cut: a category text is
// broken into 40-character lines however long it is, and a race's log line
// is written whole. The words of each travel state come from its table.
#include "messages/travel_report.h"

#include <charconv>
#include <cstring>

#include "data/needs.h"
#include "data/report.h"
#include "data/travel_codes.h"
#include "messages/message_files.h"

constexpr int kMessageSize = 19;
constexpr int kClosingWordsUpTo = 16;

// Each race's ships that have a travel state, in ship order, with the entry
// of that state: gathered in one pass and each state looked up once, for the
// race's log line, its message and whether it has a report at all.
struct ReportShip {
  int16_t number;
  const TravelStateInfo* state;
};
struct ReportShips {
  int16_t start[kPlayers + 2];  // race r: ship[start[r] .. start[r + 1] - 1]
  ReportShip ship[kShips];
};

static bool IsRace(int16_t owner) { return owner >= 1 && owner <= kPlayers; }

static void GatherReportShips(const RunState& run, ReportShips& report) {
  int16_t count[kPlayers + 1] = {};
  for (int i = 1; i <= kShips; i++) {
    const ShipSlot& ship = run.ships[i];
    if (ship.travel_status != TS_NONE && IsRace(ShipOwner(ship))) count[ShipOwner(ship)]++;
  }
  int16_t next[kPlayers + 1];
  report.start[1] = 0;
  for (int race = 1; race <= kPlayers; race++) {
    next[race] = report.start[race];
    report.start[race + 1] = static_cast<int16_t>(report.start[race] + count[race]);
  }
  // Ships one after the other mostly share their state: its entry is looked
  // up again only when the state differs from the one before.
  int16_t looked_up = TS_NONE;
  const TravelStateInfo* state = nullptr;
  for (int i = 1; i <= kShips; i++) {
    const ShipSlot& ship = run.ships[i];
    if (ship.travel_status == TS_NONE || !IsRace(ShipOwner(ship))) continue;
    if (state == nullptr || ship.travel_status != looked_up) {
      looked_up = ship.travel_status;
      state = &TravelStateOf(looked_up);
    }
    report.ship[next[ShipOwner(ship)]++] = {static_cast<int16_t>(i), state};
  }
}

// The texts are written in place into room counted beforehand: a number
// takes at most kNumberChars.
constexpr size_t kNumberChars = 11;

static char* PutText(char* at, const char* text) {
  size_t size = std::strlen(text);
  std::memcpy(at, text, size);
  return at + size;
}

// The number in plain decimal.
static char* PutNumber(char* at, int number) {
  return std::to_chars(at, at + kNumberChars, number).ptr;
}

// A ship number (1 to kShips) of the message's lists: three digits with
// leading zeros.
static_assert(kShips <= 999);
static char* PutThreeDigits(char* at, int ship) {
  at[0] = static_cast<char>('0' + ship / 100);
  at[1] = static_cast<char>('0' + ship / 10 % 10);
  at[2] = static_cast<char>('0' + ship % 10);
  return at + 3;
}

// The log word of a ship's state and its length, measured once for the
// ships one after the other in one state.
struct LogWord {
  const TravelStateInfo* state = nullptr;
  size_t size = 0;
};
static size_t LogWordSize(LogWord& word, const TravelStateInfo* state) {
  if (state != word.state) {
    word.state = state;
    word.size = std::strlen(state->log_word);
  }
  return word.size;
}

static std::string RaceLogLine(int16_t race, const ReportShip* ships, int count) {
  LogWord word;
  size_t room = 16 + kNumberChars;
  for (int n = 0; n < count; n++) room += kNumberChars + LogWordSize(word, ships[n].state);
  std::string line(room, ' ');
  char* at = PutText(line.data(), "Race ");
  at = PutNumber(at, race);
  at = PutText(at, ": ");
  for (int n = 0; n < count; n++) {
    at = PutNumber(at, ships[n].number);
    size_t size = LogWordSize(word, ships[n].state);
    std::memcpy(at, ships[n].state->log_word, size);
    at += size;
  }
  at -= 2;  // the last ", " (or the ": " of no ship) gives way to the full stop
  *at++ = '.';
  line.resize(static_cast<size_t>(at - line.data()));
  return line;
}

// A race's message: its lines, and the texts they lie in. One serves the
// races one after the other, its room kept.
struct RaceMessage {
  char to[32];
  std::string texts[kReportCategories + 1];
  std::vector<std::string_view> lines;
};

// A category's text, its heading and ship numbers, broken into lines of 40.
static void AddCategory(std::string& text, std::vector<std::string_view>& lines) {
  text.resize(text.size() - 2);
  text += ".";
  std::string_view rest = text;
  for (; rest.size() > kMessageLineChars; rest.remove_prefix(kMessageLineChars))
    lines.push_back(rest.substr(0, kMessageLineChars));
  lines.push_back(rest);
}

static void ComposeRaceMessage(int16_t race, const ReportShip* ships, int count,
                               RaceMessage& message) {
  std::vector<std::string_view>& lines = message.lines;
  lines.clear();
  lines.push_back("(-d0000)<<< Worm Travel Event Report >>>");
  lines.push_back("FROM: Vored&Uzud Transport Systems Ltd.");
  char* at = PutText(PutNumber(PutText(message.to, "TO: "), race), " (monthly review)");
  lines.push_back(std::string_view(message.to, static_cast<size_t>(at - message.to)));
  lines.push_back("");
  // The race's ships go into their categories' texts in one pass; an empty
  // category has no text.
  std::string* texts = message.texts;
  char* ends[kReportCategories + 1] = {};
  for (int n = 0; n < count; n++) {
    int category = ships[n].state->category;
    if (category < 1 || category > kReportCategories) continue;
    std::string& text = texts[category];
    if (ends[category] == nullptr) {
      const char* heading = ReportHeading(category);
      text.assign(std::strlen(heading) + static_cast<size_t>(count) * (kNumberChars + 2), ' ');
      ends[category] = PutText(text.data(), heading);
    }
    ends[category] = PutText(PutThreeDigits(ends[category], ships[n].number), ", ");
  }
  for (int category = 1; category <= kReportCategories; category++) {
    if (ends[category] == nullptr) continue;
    texts[category].resize(static_cast<size_t>(ends[category] - texts[category].data()));
    AddCategory(texts[category], lines);
  }
  if (lines.size() <= kClosingWordsUpTo) {
    lines.push_back("");
    lines.push_back("This document was produced panautomatic-");
    lines.push_back("ally. It is valid without electrature.");
  }
  while (lines.size() < kMessageSize) lines.push_back("");
}

static void WriteRaceMessage(RunState& run, int16_t race, const ReportShip* ships, int count,
                             RaceMessage& message) {
  ComposeRaceMessage(race, ships, count, message);
  BeginMessage(run, race, EncodedMessageSize(message.lines));
  WriteMessageLines(run, message.lines);  // the whole message in one write
  EndMessage(run);
}

// In a call of its own after the files are open: the stack their opening
// used (and touched) holds the ships gathered.
static void WriteRaceReports(RunState& run) {
  ReportShips report;
  GatherReportShips(run, report);
  RaceMessage message;
  for (int16_t race = 1; race <= kPlayers; race++) {
    const ReportShip* ships = report.ship + report.start[race];
    int count = report.start[race + 1] - report.start[race];
    bool events = false;
    for (int n = 0; n < count && !events; n++) events = ships[n].state->is_event;
    if (!events) continue;
    WriteLog(run, RaceLogLine(race, ships, count));
    WriteRaceMessage(run, race, ships, count, message);
  }
}

void WriteTravelReport(RunState& run) {
  if (!run.messages_open) OpenMessageFiles(run);
  Needs(run, NEED_STATUS);
  WriteRaceReports(run);
}
