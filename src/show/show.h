// riftlane-show: a read-only view of a match directory as Riftlane sees it.
// Loaders read one file each and state what is wrong with it on standard
// error; the sections then print what was loaded as text, JSON or SVG.
// Nothing here writes a file of the match.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "data/tables.h"
#include "platform/files.h"

struct ShowContext {
  std::string dir;  // ends in the directory separator
  FILE* out;
  FILE* err;
  bool ok = true;  // false once a file was found missing or malformed
};

// "riftlane-show: <file>: <problem>" on err; the run then ends with 1.
void ReportProblem(ShowContext& ctx, const std::string& file, const std::string& problem);

// A small file read whole through the platform layer. missing is set when
// there is no file of that name in any letter case; other failures set problem.
bool ReadSmallFile(const std::string& path, uint32_t limit, std::vector<uint8_t>& bytes,
                   bool& missing, std::string& problem);

// A text file of the match opened for reading. False when there is none
// (nothing is stated: the turn state explains it) or when it will not open
// (stated).
bool OpenMatchText(ShowContext& ctx, const std::string& name, TextFile& file);

// Text is held as UTF-8 (show_text.cpp). The game's 8-bit text, each byte
// the code of its character, as UTF-8; one such character appended.
std::string GameText(const std::string& bytes);
void AppendGameChar(std::string& text, uint8_t code);
// Text for a terminal: valid UTF-8 passes, control characters and bytes that
// start no UTF-8 sequence are shown as \xHH.
std::string TerminalText(const std::string& text);
// A JSON string literal of text, quotes included: control characters as
// \u00XX, a stray byte as the text \xHH, always valid UTF-8.
std::string JsonString(const std::string& text);
// The same made safe inside XML character data and attribute values, with
// control characters and stray bytes as the text \xHH.
std::string XmlText(const std::string& text);

// --- the files -------------------------------------------------------------

struct WormholeList {
  bool present = false;
  std::vector<WormholeEntry> holes;
};
void LoadWormholes(ShowContext& ctx, WormholeList& list);

struct StatusPairs {
  bool present = false;
  int16_t status[kShips + 1] = {};
  int16_t link[kShips + 1] = {};
};
void LoadStatus(ShowContext& ctx, StatusPairs& pairs);

struct ShipRecords {
  bool present = false;
  std::vector<uint8_t> bytes;  // kShipFileSize bytes once loaded
};
int16_t RecordOwner(const ShipRecords& ships, int k);
int16_t RecordX(const ShipRecords& ships, int k);
int16_t RecordY(const ShipRecords& ships, int k);
int16_t RecordHull(const ShipRecords& ships, int k);
const uint8_t* RecordCode(const ShipRecords& ships, int k);  // three bytes
// Checks that dir holds a match at all (a Ship.Hst in any letter case).
bool HoldsMatch(const std::string& dir);
void LoadShips(ShowContext& ctx, ShipRecords& ships);

// This turn's friendly-code and waypoint orders from Player1.TRN to
// Player11.TRN, as Riftlane's selection applies them: only to the ordering
// player's ships, the last order of a kind winning.
struct TurnOrders {
  bool has_code[kShips + 1] = {};
  uint8_t code[kShips + 1][3] = {};
  bool has_waypoint[kShips + 1] = {};
  int16_t waypoint_dx[kShips + 1] = {}, waypoint_dy[kShips + 1] = {};
};
void LoadTurnOrders(ShowContext& ctx, const ShipRecords& ships, TurnOrders& orders);

struct Starbase {
  int planet;
  int16_t x, y, owner;
};
void LoadStarbases(ShowContext& ctx, std::vector<Starbase>& bases);

// MessPnt.Ext and Mess.Ext. The index records are held (each is printed);
// the text is read message by message, never whole.
struct MessageRecord {
  uint32_t number;  // 1-based, in index order
  int16_t player;
  uint32_t position;  // 1-based byte of Mess.Ext
  uint16_t length;
  // The earlier record whose text this one's overlaps or repeats, 0 for
  // none: such a text is read and shown once, under the first record.
  uint32_t overlaps = 0;
};
struct MessageFiles {
  bool present = false;
  uint32_t count = 0;                  // as the index claims
  std::vector<MessageRecord> records;  // by player, then in index order
  uint64_t text_size = 0;
  BinaryFile text;
};
void LoadMessages(ShowContext& ctx, MessageFiles& messages);
// The decoded lines of one message, as UTF-8. A record that lies outside
// Mess.Ext or overlaps an earlier one is not read (a fault of the index); a
// text cut short is a fault of Mess.Ext.
enum MessageRead { MESSAGE_WHOLE, MESSAGE_OUTSIDE, MESSAGE_OVERLAP, MESSAGE_BROKEN };
MessageRead ReadMessageLines(MessageFiles& messages, const MessageRecord& record,
                             std::vector<std::string>& lines, std::string& problem);

// --- the state of the turn -------------------------------------------------

enum TurnPhase { TURN_BEFORE_SELECTION, TURN_AFTER_SELECTION, TURN_AFTER_CHECK, TURN_FINISHED };

struct TurnState {
  TurnPhase phase = TURN_BEFORE_SELECTION;
  bool log_present = false;
  std::string last_call;  // "Riftlane /b /srv/game/", empty without a recorded run
  bool last_aborted = false;
};
const char* TurnPhaseLabel(TurnPhase phase);  // "after /b"
const char* TurnPhaseWords(TurnPhase phase);
// The category of a travel event report whose heading starts the line, 1 to
// 5; 0 for any other line.
int ReportCategoryAtStart(const std::string& line);
void WorkOutTurnState(ShowContext& ctx, const WormholeList& wormholes, const StatusPairs& status,
                      MessageFiles& messages, TurnState& state);

// --- the ships of this turn ------------------------------------------------

enum OutcomeSource { FROM_STATUS, FROM_REPORT, FROM_REQUEST, NO_OUTCOME };

struct TravellingShip {
  int ship;
  int16_t owner;
  int16_t x, y;
  std::string friendly_code;  // as Ship.Hst holds it now
  std::string request;        // the code asked for this turn, empty for none
  std::string outcome;        // words for people
  int16_t state;              // the travel state behind the outcome, when there is one
  OutcomeSource source;
  int16_t wormhole_link;
};
void CollectShips(const ShipRecords& ships, const TurnOrders& orders, const StatusPairs& status,
                  MessageFiles& messages, const TurnState& state,
                  std::vector<TravellingShip>& list);

// --- printing --------------------------------------------------------------

void PrintState(FILE* out, const TurnState& state, bool json);
void PrintWormholes(FILE* out, const WormholeList& list, bool json);
void PrintStatus(FILE* out, const StatusPairs& pairs, bool json);
void PrintMessages(ShowContext& ctx, MessageFiles& messages, bool json);
void PrintShips(FILE* out, const std::vector<TravellingShip>& list, bool json);
// The map: show_map.h.
