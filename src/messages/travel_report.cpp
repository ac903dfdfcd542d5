// The travel event report. Long lists are never cut: a category text is
// broken into 40-character lines however long it is, and a race's log line
// is written whole. The words of each travel state come from its table.
#include "messages/travel_report.h"

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "data/decimal_digits.h"
#include "data/needs.h"
#include "data/report.h"
#include "data/travel_codes.h"
#include "messages/message_files.h"

constexpr int kMessageSize = 19;
constexpr int kClosingWordsUpTo = 16;

// Each race's ships that have a travel state, in ship order, with the entry
// of that state: for the race's log line, its message and whether it has a
// report at all. Race r's are ships[start[r] .. start[r + 1] - 1].
struct ReportShip {
  int16_t number;
  const TravelStateInfo* state;
};

struct RaceShips {
  int16_t start[kPlayers + 2];
  ReportShip ships[kShips];
  std::span<const ReportShip> Of(int16_t race) const {
    return {ships + start[race], ships + start[race + 1]};
  }
};

static bool Reported(const ShipSlot& ship) {
  int16_t race = ShipOwner(ship);
  return ship.travel_status != TS_NONE && race >= 1 && race <= kPlayers;
}

// Counted by race, then placed; a status is looked up in the table once for
// the ships that follow with the same one (a drag leaves most ships with
// one or two).
static void GatherShips(const RunState& run, RaceShips& of_race) {
  int16_t count[kPlayers + 1] = {};
  for (int i = 1; i <= kShips; i++)
    if (Reported(run.ships[i])) count[ShipOwner(run.ships[i])]++;
  int16_t next[kPlayers + 1];
  of_race.start[1] = 0;
  for (int race = 1; race <= kPlayers; race++) {
    next[race] = of_race.start[race];
    of_race.start[race + 1] = static_cast<int16_t>(of_race.start[race] + count[race]);
  }
  int16_t last_status = TS_NONE;
  const TravelStateInfo* last_state = nullptr;
  for (int i = 1; i <= kShips; i++) {
    const ShipSlot& ship = run.ships[i];
    if (!Reported(ship)) continue;
    if (last_state == nullptr || ship.travel_status != last_status) {
      last_status = ship.travel_status;
      last_state = &TravelStateOf(last_status);
    }
    of_race.ships[next[ShipOwner(ship)]++] = {static_cast<int16_t>(i), last_state};
  }
}

// "Race 4: 103 got stuck, 150 misses." (the last ", " gives way to the
// full stop, or the ": " of a race without ships). Each ship takes at most
// its number and the longest log word.
constexpr size_t kShipNumberChars = 3;  // kShips is at most 999, as below
constexpr size_t kMostLogChars = kShipNumberChars + kLongestLogWord;
static std::string RaceLogLine(int16_t race, std::span<const ReportShip> ships) {
  std::string line = "Race " + std::to_string(race) + ": ";
  size_t head = line.size();
  line.resize(head + ships.size() * kMostLogChars);
  char* at = line.data() + head;
  for (const ReportShip& ship : ships) {
    uint32_t number = static_cast<uint32_t>(ship.number);
    at += DecimalDigits(number);
    PutDigitsBefore(at, number);
    std::string_view word = ship.state->log_word;
    std::memcpy(at, word.data(), word.size());
    at += word.size();
  }
  line.resize(static_cast<size_t>(at - line.data()) - 2);
  return line + ".";
}

// A ship number (1 to kShips) of the message's lists: three digits with
// leading zeros, and the ", " after it, written at at.
static_assert(kShips <= 999);
constexpr size_t kListedShipChars = 5;
static void PutListedShip(char* at, int ship) {
  const char* tens_and_units = kDigitPairs.of[ship % 100];
  at[0] = static_cast<char>('0' + ship / 100);
  at[1] = tens_and_units[0];
  at[2] = tens_and_units[1];
  at[3] = ',';
  at[4] = ' ';
}

// A race's message: its lines, and the texts they lie in.
struct RaceMessage {
  std::string to;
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

static void ComposeRaceMessage(int16_t race, std::span<const ReportShip> ships,
                               RaceMessage& message) {
  std::vector<std::string_view>& lines = message.lines;
  lines.reserve(kMessageSize);
  lines.push_back("(-d0000)<<< Worm Travel Event Report >>>");
  lines.push_back("FROM: Vored&Uzud Transport Systems Ltd.");
  message.to = "TO: " + std::to_string(race) + " (monthly review)";
  lines.push_back(message.to);
  lines.push_back("");
  // The race's ships go into their categories' texts, each made at its
  // length once its ships are counted; an empty category has no text.
  int listed[kReportCategories + 1] = {};
  for (const ReportShip& ship : ships) {
    int category = ship.state->category;
    if (category >= 1 && category <= kReportCategories) listed[category]++;
  }
  char* next[kReportCategories + 1] = {};
  for (int category = 1; category <= kReportCategories; category++) {
    if (listed[category] == 0) continue;
    std::string& text = message.texts[category];
    text = ReportHeading(category);
    size_t heading = text.size();
    text.resize(heading + kListedShipChars * static_cast<size_t>(listed[category]));
    next[category] = text.data() + heading;
  }
  for (const ReportShip& ship : ships) {
    int category = ship.state->category;
    if (category < 1 || category > kReportCategories) continue;
    PutListedShip(next[category], ship.number);
    next[category] += kListedShipChars;
  }
  for (int category = 1; category <= kReportCategories; category++)
    if (!message.texts[category].empty()) AddCategory(message.texts[category], lines);
  if (lines.size() <= kClosingWordsUpTo) {
    lines.push_back("");
    lines.push_back("This document was produced panautomatic-");
    lines.push_back("ally. It is valid without electrature.");
  }
  while (lines.size() < kMessageSize) lines.push_back("");
}

void WriteTravelReport(RunState& run) {
  if (!run.messages_open) OpenMessageFiles(run);
  Needs(run, NEED_STATUS);
  RaceShips of_race;
  GatherShips(run, of_race);
  for (int16_t race = 1; race <= kPlayers; race++) {
    std::span<const ReportShip> ships = of_race.Of(race);
    bool events = false;
    for (const ReportShip& ship : ships) events = events || ship.state->is_event;
    if (!events) continue;
    WriteLog(run, RaceLogLine(race, ships));
    RaceMessage message;
    ComposeRaceMessage(race, ships, message);
    BeginMessage(run, race, EncodedMessageSize(message.lines));
    WriteMessageLines(run, message.lines);  // the whole message in one write
    EndMessage(run);
  }
}
