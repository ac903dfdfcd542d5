// The travel event report. Long lists are never cut: a category text is
// broken into 40-character lines however long it is, and a race's log line
// is written whole. The words of each travel state come from its table.
#include "messages/travel_report.h"

#include "data/needs.h"
#include "data/report.h"
#include "data/travel_codes.h"
#include "messages/message_files.h"

constexpr int kMessageSize = 19;
constexpr int kClosingWordsUpTo = 16;

static bool IsEventShip(const ShipSlot& ship) {
  int16_t owner = ShipOwner(ship);
  return TravelStateOf(ship.travel_status).is_event && owner >= 1 && owner <= kPlayers;
}

std::string ThreeDigits(int ship) {
  std::string text = std::to_string(ship);
  while (text.size() < 3) text = "0" + text;
  return text;
}

std::string RaceLogLine(const RunState& run, int16_t race) {
  std::string line = "Race " + NumStr(race) + ": ";
  for (int i = 1; i <= kShips; i++) {
    const ShipSlot& ship = run.ships[i];
    if (ShipOwner(ship) != race || ship.travel_status == TS_NONE) continue;
    line += NumStr(static_cast<int16_t>(i));
    line += TravelStateOf(ship.travel_status).log_word;
  }
  line.resize(line.size() - 2);
  return line + ".";
}

// A category's text, its heading and ship numbers, broken into lines of 40.
static void AddCategory(std::string& text, std::vector<std::string>& lines) {
  text.resize(text.size() - 2);
  text += ".";
  size_t at = 0;
  for (; text.size() - at > kMessageLineChars; at += kMessageLineChars)
    lines.push_back(text.substr(at, kMessageLineChars));
  lines.push_back(text.substr(at));
}

std::vector<std::string> RaceMessageLines(const RunState& run, int16_t race) {
  std::vector<std::string> lines = {
      "(-d0000)<<< Worm Travel Event Report >>>",
      "FROM: Vored&Uzud Transport Systems Ltd.",
      "TO: " + NumStr(race) + " (monthly review)",
      "",
  };
  // The race's ships go into their categories' texts in one pass, each
  // ship's state looked up once; an empty category has no text.
  std::string texts[kReportCategories + 1];
  for (int i = 1; i <= kShips; i++) {
    const ShipSlot& ship = run.ships[i];
    if (ShipOwner(ship) != race) continue;
    int category = TravelStateOf(ship.travel_status).category;
    if (category < 1 || category > kReportCategories) continue;
    if (texts[category].empty()) texts[category] = ReportHeading(category);
    texts[category] += ThreeDigits(i);
    texts[category] += ", ";
  }
  for (int category = 1; category <= kReportCategories; category++)
    if (!texts[category].empty()) AddCategory(texts[category], lines);
  if (lines.size() <= kClosingWordsUpTo) {
    lines.push_back("");
    lines.push_back("This document was produced panautomatic-");
    lines.push_back("ally. It is valid without electrature.");
  }
  while (lines.size() < kMessageSize) lines.push_back("");
  return lines;
}

static void WriteRaceMessage(RunState& run, int16_t race) {
  std::vector<std::string> lines = RaceMessageLines(run, race);
  BeginMessage(run, race, EncodedMessageSize(lines));
  WriteMessageLines(run, lines);  // the whole message in one write
  EndMessage(run);
}

void WriteTravelReport(RunState& run) {
  if (!run.messages_open) OpenMessageFiles(run);
  Needs(run, NEED_STATUS);
  int16_t events[kPlayers + 1] = {0};
  for (int i = 1; i <= kShips; i++)
    if (IsEventShip(run.ships[i])) events[ShipOwner(run.ships[i])]++;
  for (int16_t race = 1; race <= kPlayers; race++) {
    if (events[race] == 0) continue;
    WriteLog(run, RaceLogLine(run, race));
    WriteRaceMessage(run, race);
  }
}
