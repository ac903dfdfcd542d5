// Builds the files of a match directory in memory, writes them to a fresh
// temporary folder and reads them back, so that a test sets up a game turn in
// a few lines. Ship records carry distinct filler bytes in every byte that
// Riftlane does not interpret, so any byte it changes by mistake shows.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/layouts.h"

using Bytes = std::vector<uint8_t>;

constexpr size_t kShipHstSize = kShipFileSize;
constexpr size_t kBDataSize = kBaseFileSize;

struct ShipSpec {
  int16_t owner = 0;
  std::string fc = "   ";  // exactly three characters
  int16_t x = 0, y = 0;
  int16_t dx = 0, dy = 0;  // waypoint offset
  int16_t hull = 1;
};

struct TurnCommand {
  int16_t code;  // kTurnCommandFriendlyCode or kTurnCommandWaypoint
  int16_t ship;
  Bytes data;  // the command's data: a friendly code or a waypoint offset
};

struct MatchFiles {
  Bytes ship_hst;  // kShipFileSize bytes unless a test changes it
  Bytes xyplan;    // kPlanetFileSize bytes
  Bytes bdata;     // kBaseFileSize bytes
  std::optional<std::vector<std::string>> wormhole_ori;  // lines, written with CR LF
  std::optional<std::vector<std::string>> wormhole_txt;
  std::map<int, Bytes> turn_files;  // player -> PlayerN.TRN
  std::optional<Bytes> status;      // Riftlane.Sta
  std::optional<Bytes> messpnt, mess;
  std::optional<Bytes> check_record;  // Riftlane.Chk
  std::optional<std::string> log;     // Riftlane.Log, as raw text
};

// Every ship with owner 0, code "   " at (0, 0); planet k at (10 + k, 20 + k) with
// no starbase; no wormhole list, no turn files, no status or message files.
MatchFiles NewMatch();

void SetShip(MatchFiles& m, int k, const ShipSpec& ship);
ShipSpec GetShip(const Bytes& ship_hst, int k);
void SetPlanet(MatchFiles& m, int k, int16_t x, int16_t y, int16_t base_owner = 0);

// A wormhole line in the written form (six 5-wide fields).
std::string WormholeLine(int entry_x, int entry_y, int exit_x, int exit_y, int value5 = 0,
                         int value6 = 0);

// A turn file: the command count, the pointer table, the commands behind it.
Bytes BuildTurnFile(const std::vector<TurnCommand>& commands);
TurnCommand FcCommand(int16_t ship, const std::string& fc);
TurnCommand WaypointCommand(int16_t ship, int16_t dx, int16_t dy);

// Status file of one pair per ship; pairs not given are zero.
Bytes BuildStatus(const std::map<int, std::pair<int16_t, int16_t>>& pairs);
std::pair<int16_t, int16_t> StatusPair(const Bytes& status, int k);

// A fresh, empty temporary folder; its path ends in "/".
std::string MakeTempDir();
void RemoveTree(const std::string& dir);

void WriteMatch(const std::string& dir, const MatchFiles& m);
void WriteBytes(const std::string& path, const Bytes& bytes);
void WriteText(const std::string& path, const std::string& text);
Bytes ReadBytes(const std::string& path);  // empty when missing
std::string ReadText(const std::string& path);
bool FileExists(const std::string& path);
// The names in a folder other than "." and "..", in the order the system lists them.
std::vector<std::string> DirEntries(const std::string& dir);
// The same names, sorted, for comparing what a folder holds.
std::set<std::string> NameSet(const std::string& dir);
// The lines of a CR LF text file, without their line ends.
std::vector<std::string> ReadLines(const std::string& path);

// Messages of MessPnt.Ext and Mess.Ext, decoded (only the counted ones).
struct DecodedMessage {
  int16_t player;
  uint32_t position;
  uint16_t length;
  std::vector<std::string> lines;
};
std::vector<DecodedMessage> ReadMessages(const std::string& dir);
// One record of MessPnt.Ext, and an index of count (which need not match the
// records given) and those records.
struct MessageRecord {
  int16_t player;
  uint32_t position;
  uint16_t length;
};
void PutMessageRecord(Bytes& index, size_t at, const MessageRecord& record);
Bytes MessageIndex(uint16_t count, const std::vector<MessageRecord>& records);

// Encodes message lines as Mess.Ext holds them.
Bytes EncodeLines(const std::vector<std::string>& lines);

int16_t Le16(const Bytes& b, size_t at);
void PutLe16(Bytes& b, size_t at, int16_t v);
