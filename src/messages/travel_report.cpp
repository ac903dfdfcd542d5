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
  for (int i = 1; i <= kShips; i++) {
    const ShipSlot& ship = run.ships[i];
    if (ship.travel_status == TS_NONE || !IsRace(ShipOwner(ship))) continue;
    report.ship[next[ShipOwner(ship)]++] = {static_cast<int16_t>(i),
                                            &TravelStateOf(ship.travel_status)};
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

static std::string RaceLogLine(int16_t race, const ReportShip* ships, int count) {
  size_t room = 16 + kNumberChars;
  for (int n = 0; n < count; n++) room += kNumberChars + std::strlen(ships[n].state->log_word);
  std::string line(room, ' ');
  char* at = PutText(line.data(), "Race ");
  at = PutNumber(at, race);
  at = PutText(at, ": ");
  for (int n = 0; n < count; n++) {
    at = PutNumber(at, ships[n].number);
    at = PutText(at, ships[n].state->log_word);
  }
  at -= 2;  // the last ", " (or the ": " of no ship) gives way to the full stop
  *at++ = '.';
  line.resize(static_cast<size_t>(at - line.data()));
  return line;
}

// A category's text, its heading and ship numbers, broken into lines of 40.
static void AddCategory(std::string& text, std::vector<std::string>& lines) {
  text.resize(text.size() - 2);
  text += ".";
  size_t at = 0;
  for (; text.size() - at > kMessageLineChars; at += kMessageLineChars)
    lines.emplace_back(text, at, kMessageLineChars);
  lines.emplace_back(text, at);
}

static std::vector<std::string> RaceMessageLines(int16_t race, const ReportShip* ships, int count) {
  std::vector<std::string> lines;
  lines.reserve(kMessageSize + static_cast<size_t>(count) / 4);
  lines.emplace_back("(-d0000)<<< Worm Travel Event Report >>>");
  lines.emplace_back("FROM: Vored&Uzud Transport Systems Ltd.");
  char to[32];
  char* at = PutText(PutNumber(PutText(to, "TO: "), race), " (monthly review)");
  lines.emplace_back(to, at);
  lines.emplace_back();
  // The race's ships go into their categories' texts in one pass; an empty
  // category has no text.
  std::string texts[kReportCategories + 1];
  char* ends[kReportCategories + 1] = {};
  for (int n = 0; n < count; n++) {
    int category = ships[n].state->category;
    if (category < 1 || category > kReportCategories) continue;
    std::string& text = texts[category];
    if (text.empty()) {
      const char* heading = ReportHeading(category);
      text.assign(std::strlen(heading) + static_cast<size_t>(count) * (kNumberChars + 2), ' ');
      ends[category] = PutText(text.data(), heading);
    }
    ends[category] = PutText(PutThreeDigits(ends[category], ships[n].number), ", ");
  }
  for (int category = 1; category <= kReportCategories; category++) {
    if (texts[category].empty()) continue;
    texts[category].resize(static_cast<size_t>(ends[category] - texts[category].data()));
    AddCategory(texts[category], lines);
  }
  if (lines.size() <= kClosingWordsUpTo) {
    lines.emplace_back();
    lines.emplace_back("This document was produced panautomatic-");
    lines.emplace_back("ally. It is valid without electrature.");
  }
  while (lines.size() < kMessageSize) lines.emplace_back();
  return lines;
}

static void WriteRaceMessage(RunState& run, int16_t race, const ReportShip* ships, int count) {
  std::vector<std::string> lines = RaceMessageLines(race, ships, count);
  BeginMessage(run, race, EncodedMessageSize(lines));
  WriteMessageLines(run, lines);  // the whole message in one write
  EndMessage(run);
}

// In a call of its own after the files are open: the stack their opening
// used (and touched) holds the ships gathered.
static void WriteRaceReports(RunState& run) {
  ReportShips report;
  GatherReportShips(run, report);
  for (int16_t race = 1; race <= kPlayers; race++) {
    const ReportShip* ships = report.ship + report.start[race];
    int count = report.start[race + 1] - report.start[race];
    bool events = false;
    for (int n = 0; n < count && !events; n++) events = ships[n].state->is_event;
    if (!events) continue;
    WriteLog(run, RaceLogLine(race, ships, count));
    WriteRaceMessage(run, race, ships, count);
  }
}

void WriteTravelReport(RunState& run) {
  if (!run.messages_open) OpenMessageFiles(run);
  Needs(run, NEED_STATUS);
  WriteRaceReports(run);
}
