// The travel event report. Long lists are never cut: a category text is
// broken into 40-character lines however long it is, and a race's log line
// is written whole.
#include "messages/travel_report.h"

#include "app/write_log.h"
#include "data/needs.h"
#include "data/tables.h"
#include "messages/message_files.h"
#include "travel/phases.h"

constexpr int kMessageSize = 19;
constexpr int kClosingWordsUpTo = 16;

static bool IsEventShip(const ShipSlot& ship) {
  int16_t owner = ShipOwner(ship);
  return (ship.travel_status < 0 || ship.travel_status >= 256) && owner >= 1 &&
         owner <= kPlayers;
}

static const char* LogWord(int16_t status) {
  switch (status) {
    case TS_MISSED: return " misses, ";
    case TS_NO_BASE: return " cheats, ";
    case TS_STUCK: return " got stuck, ";
    case TS_MOVED: return " moved, ";
    default: return " flew, ";
  }
}

// The message category of a status, 1 to 5; 0 for none.
static int CategoryOf(int16_t status) {
  switch (status) {
    case TS_MISSED: return 1;
    case TS_NO_BASE: return 2;
    case TS_STUCK: return 3;
    case TS_MOVED: return 4;
    default: return status >= 1 && status <= 255 ? 5 : 0;
  }
}

static const char* const kHeadings[6] = {
    "",
    "Ships that missed their holes: ",
    "Ships disabled (no base @ WH exit): ",
    "Ships that did not reach exit: ",
    "Ships moved to base or planet: ",
    "Ships with conventional WH travel:  ",
};

std::string ThreeDigits(int ship) {
  std::string text = std::to_string(ship);
  while (text.size() < 3) text = "0" + text;
  return text;
}

std::string RaceLogLine(int16_t race) {
  std::string line = "Race " + NumStr(race, 0) + ": ";
  for (int i = 1; i <= kShips; i++) {
    const ShipSlot& ship = ShipTable[i];
    if (ShipOwner(ship) != race || ship.travel_status == TS_NONE) continue;
    line += NumStr(static_cast<int16_t>(i), 0) + LogWord(ship.travel_status);
  }
  line.resize(line.size() - 2);
  return line + ".";
}

static void WriteCategory(int16_t race, int category) {
  std::string text = kHeadings[category];
  bool any = false;
  for (int i = 1; i <= kShips; i++) {
    const ShipSlot& ship = ShipTable[i];
    if (ShipOwner(ship) != race || CategoryOf(ship.travel_status) != category) continue;
    text += ThreeDigits(i) + ", ";
    any = true;
  }
  if (!any) return;
  text.resize(text.size() - 2);
  text += ".";
  while (text.size() > kMessageLineChars) {
    WriteMessageLine(text.substr(0, kMessageLineChars));
    text = text.substr(kMessageLineChars);
  }
  WriteMessageLine(text);
}

static void WriteRaceMessage(int16_t race) {
  BeginMessage(race);
  WriteMessageLine("(-d0000)<<< Worm Travel Event Report >>>");
  WriteMessageLine("FROM: Vored&Uzud Transport Systems Ltd.");
  WriteMessageLine("TO: " + NumStr(race, 0) + " (monthly review)");
  WriteMessageLine("");
  for (int category = 1; category <= 5; category++) WriteCategory(race, category);
  if (message_cursor.message_lines <= kClosingWordsUpTo) {
    WriteMessageLine("");
    WriteMessageLine("This document was produced panautomatic-");
    WriteMessageLine("ally. It is valid without electrature.");
  }
  while (message_cursor.message_lines < kMessageSize) WriteMessageLine("");
  EndMessage();
}

void WriteTravelReport() {
  Needs("mlx");
  int16_t events[kPlayers + 1] = {0};
  for (int i = 1; i <= kShips; i++)
    if (IsEventShip(ShipTable[i])) events[ShipOwner(ShipTable[i])]++;
  for (int16_t race = 1; race <= kPlayers; race++) {
    if (events[race] == 0) continue;
    WriteLog(RaceLogLine(race));
    WriteRaceMessage(race);
  }
  DeleteStatusFile();
}
