// riftlane-show: a read-only view of a match directory as Riftlane sees it.
// Loaders read one file each and state what is wrong with it on standard
// error; the sections then print what was loaded as text, JSON or SVG.
// Nothing here writes a file of the match.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <memory>

#include "data/journal.h"
#include "data/journal_judgement.h"
#include "data/run_state.h"
#include "data/tables.h"
#include "platform/files.h"

struct ShowProblem {
  std::string file, problem;
};

struct ShowContext {
  std::string dir;  // ends in the directory separator
  FILE* out;
  FILE* err;
  bool ok = true;                     // false once a file was found missing or malformed
  std::vector<ShowProblem> problems;  // as stated, for the JSON document
  // The changes of a cut-off run that the next run will make again: the
  // binary files are read as that completion will leave them.
  const Journal* pending = nullptr;
  // Only the log's last runs are read, from its end (the summary): what the
  // log tells of the turn's ships is then not all there.
  bool log_tail = false;
};

// "riftlane-show: <file>: <problem>" on err, and kept for the JSON; the run
// then ends with 1.
void ReportProblem(ShowContext& ctx, const std::string& file, const std::string& problem);
// The problems as a JSON array.
void PrintProblems(FILE* out, const std::vector<ShowProblem>& problems);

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
  // The file ends within a line (written only in part): its last line, as
  // it stands, and whether Riftlane still takes it as a wormhole.
  bool last_line_cut = false;
  bool cut_line_taken = false;
  std::string cut_line;
};
// "its last line is cut short ('1,2'): Riftlane drops it" for a list that
// ends within a line.
std::string CutLineWords(const WormholeList& list);
void LoadWormholes(ShowContext& ctx, WormholeList& list);
// Any wormhole list of the match (Wormhole.Ori or Wormhole.Txt), read and
// checked as Riftlane reads it; nothing is stated when there is none.
void LoadWormholeFile(ShowContext& ctx, const std::string& name, WormholeList& list);

struct StatusPairs {
  bool file_present = false;  // a file of that name is there, readable or not
  std::string problem;        // why it cannot be used, when it is there
  bool present = false;       // read whole: the pairs below hold
  int16_t status[kShips + 1] = {};
  int16_t link[kShips + 1] = {};
  uint32_t check = 0;  // CRC-32 of the pairs, as a check's memo keeps it
};
void LoadStatus(ShowContext& ctx, StatusPairs& pairs);

// Ship.Hst as the data layer parses it, the ship table as the file holds it.
struct ShipRecords {
  bool present = false;
  uint32_t check = 0;  // CRC-32 of the file, as the check's record keeps it
  std::unique_ptr<RunState> run;
};
int16_t RecordOwner(const ShipRecords& ships, int k);
int16_t RecordX(const ShipRecords& ships, int k);
int16_t RecordY(const ShipRecords& ships, int k);
int16_t RecordHull(const ShipRecords& ships, int k);
const uint8_t* RecordCode(const ShipRecords& ships, int k);  // three bytes
const ShipSlot& Record(const ShipRecords& ships, int k);
// Checks that dir holds a match at all (a Ship.Hst in any letter case).
bool HoldsMatch(const std::string& dir);
void LoadShips(ShowContext& ctx, ShipRecords& ships);
// A file of the match read whole, at most limit bytes; a missing one or one
// that cannot be read is stated as a problem unless quiet.
bool ReadMatchFile(ShowContext& ctx, const char* name, uint32_t limit, std::vector<uint8_t>& bytes,
                   std::string& problem, bool quiet = false);
// The bytes of a file as the pending changes will leave them; missing is
// set when they erase it, cleared when they make it.
void AfterPendingChanges(const ShowContext& ctx, const std::string& name,
                         std::vector<uint8_t>& bytes, bool& missing);

// This turn's friendly-code and waypoint orders from Player1.TRN to
// Player11.TRN, as Riftlane applies them (data/turn_files.h): only to the
// ordering player's ships, the last order of a kind winning. An order is
// what it changes in the ship table of Ship.Hst.
struct TurnOrders {
  bool has_code[kShips + 1] = {};
  uint8_t code[kShips + 1][3] = {};
  std::vector<uint8_t> bytes[kPlayers + 1];  // each player's turn file, as read
  bool has_waypoint[kShips + 1] = {};
  int16_t waypoint_dx[kShips + 1] = {}, waypoint_dy[kShips + 1] = {};
};
void LoadTurnOrders(ShowContext& ctx, const ShipRecords& ships, TurnOrders& orders);
// The orders applied over a ship table, as the host applies them.
void ApplyOrders(const TurnOrders& orders, RunState& run);

struct Starbase {
  int planet;
  int16_t x, y, owner;
};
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

// Riftlane.Jnl as the next run will find it, read as the run reads it
// (data/journal.h). A memo is what a /b keeps for a /b run again in the same
// turn, there between /b and /a: nothing to do.
struct JournalFound {
  bool present = false;
  bool readable = true;
  std::string path;  // as found, in whatever letter case
  std::string why;   // an unreadable journal: what is wrong
  JournalFinding finding;
  // A journal of changes judged file by file as the next run judges it:
  // completable when no file changed since the run was cut off.
  bool judged = false;
  JournalJudgement judgement;
  std::string unreadable;  // the file the judgement could not read
  bool aside = false;      // a Riftlane.Jnw left by a run cut off while writing its journal
  std::string aside_path;
};
void FindJournal(ShowContext& ctx, JournalFound& journal);
// The next run will complete the journal: it is whole and no file it
// names changed since.
bool JournalCompletable(const JournalFound& journal);
// A run was cut off and its changes wait for the next run, or the next run
// will stop on the journal.
bool JournalNeedsARun(const JournalFound& journal);
// What the next run does with it, in words; empty for none or a memo.
std::string JournalWords(const JournalFound& journal);
// The last run was cut off: its journal of changes waits for the next run,
// or it left the journal's aside file behind.
bool LastRunCutOff(const JournalFound& journal);
// What the next run does with a Riftlane.Jnw left behind; empty for none.
std::string AsideWords(const JournalFound& journal);
// The letters of the phases a journal of changes records ("ba").
std::string JournalLetters(const JournalFound& journal);

// --- the state of the turn -------------------------------------------------

struct LoggedTurn;
enum TurnPhase { TURN_BEFORE_SELECTION, TURN_AFTER_SELECTION, TURN_AFTER_CHECK, TURN_FINISHED };

struct TurnState {
  TurnPhase phase = TURN_BEFORE_SELECTION;
  bool log_present = false;
  std::string last_call;     // "Riftlane /b /srv/game/", empty without a recorded run
  std::string last_letters;  // its option letters, as Riftlane reads them
  bool last_aborted = false;
  std::string failure;        // the aborted run's error message, as the log holds it
  std::string failure_words;  // "/a failed with 26: ..." for the state line
  std::string done_letters;   // of the last run that ended normally and ran a phase
  JournalFound journal;       // left by a run that was cut off, or a memo
  // The last run was cut off (killed, a power cut): its journal waits, or
  // it left the journal's aside file. Never "ended normally".
  bool last_cut_off = false;
  std::string cut_off_words;  // "/a was cut off; the next run on this match completes it"
  // The log's account before its last run, for a last run that was cut off
  // before it changed any file: the turn stands as that account leaves it.
  std::string done_before_last;
  std::shared_ptr<LoggedTurn> turn_before_last;
  // Riftlane.Sta is there but left from an earlier turn (a /s or an /a ran
  // since the /b that wrote it, or it is not as this turn's /b wrote it):
  // never read as this turn's check.
  bool stale_status = false;
  // The check's record Riftlane.Chk (as a pending journal's completion will
  // leave it), and how it stands to the files: while it matches the turn,
  // the ships' facts and outcomes after the movement and after /a are its.
  bool memo = false;  // a record of this turn's /b that Ship.Hst and Riftlane.Sta still match
  bool record_found = false;
  CheckRecord check_record;
  CheckRecordMatch record_match = CHECK_NOT_THIS_TURN;
  // After /b: the ships no longer stand where /b found them (the host has
  // moved them), so the rules on the files no longer tell what /b saw.
  bool ships_moved = false;
};

// What this turn's /s, /b and /a wrote to the log of each ship and
// wormhole, read back through the table of report lines that wrote them.
struct LoggedShip {
  bool checked = false;       // a /b line names the ship
  int16_t outcome = TS_NONE;  // what /b decided: TS_MISSED, TS_NO_BASE or the request
  bool found_base = false;    // the line of the wormhole end and the base is there
  int16_t link = 0, base = 0, base_distance = 0;  // as that line shows them
  bool dragged = false;                           // an /a line names the ship
  int16_t drag_outcome = TS_NONE;                 // TS_MOVED or TS_STUCK
  int16_t dragged_to = 0;                         // the base it was moved onto
};
struct LoggedTurn {
  bool selected = false;  // a /s of this turn is in the log
  int16_t request[kShips + 1] = {};
  struct Wanted {
    int16_t wormhole;  // numbered as in Wormhole.Ori
    int16_t status;    // its wh_status before the choice
  };
  std::vector<Wanted> wanted;
  LoggedShip ships[kShips + 1];
};
// The match directory's full path: Riftlane's rule for the call line keeps
// its last parts whole where a parameter ends with them.
std::string MatchFolderPath(const std::string& dir);
void ReadLog(ShowContext& ctx, TurnState& state, LoggedTurn& turn);
const char* TurnPhaseLabel(TurnPhase phase);  // "after /b"
const char* TurnPhaseWords(TurnPhase phase);
// How the last recorded run ended: "normally", "aborted" or "cut off".
const char* LastRunEnd(const TurnState& state);
// The category of a travel event report whose heading starts the line, 1 to
// 5; 0 for any other line.
int ReportCategoryAtStart(const std::string& line);
void WorkOutTurnState(ShowContext& ctx, const WormholeList& wormholes, const StatusPairs& status,
                      MessageFiles& messages, TurnState& state, LoggedTurn& turn);
// How the check's record stands to Ship.Hst and Riftlane.Sta, and so
// whether the ships stand where this turn's /b left them; without a record,
// unknown (false).
void WorkOutMovement(const ShipRecords& ships, const StatusPairs& status, TurnState& state);
// The record's entry of a ship while the record matches the turn; null for
// none.
const CheckEntry* RecordEntry(const TurnState& state, int ship);
// What the drag did with the ship, as the record after /a keeps it; nullptr
// before /a or when the drag did not find it granted.
const DragEntry* RecordDrag(const TurnState& state, int ship);

// --- the travel rules on the match's files ---------------------------------

struct CheckLookups;
// A run's tables as the phases fill them from the files: the ships with
// this turn's orders applied, the planets with their starbase owners, the
// selected wormholes. run is null without Ship.Hst; bases and wormholes
// tell whether those tables could be filled.
struct TravelTables {
  std::unique_ptr<RunState> run;
  bool bases = false, wormholes = false;
  std::string lacking;                    // why the bases are not there: "XYPlan.Dat: no such file"
  std::unique_ptr<CheckLookups> lookups;  // the check's, shared by the ships
  TravelTables();
  ~TravelTables();
};
void BuildTravelTables(ShowContext& ctx, const ShipRecords& ships, const TurnOrders& orders,
                       const WormholeList& wormholes, TravelTables& tables);
// The starbases of the planet table, each with its owner.
void StarbasesOf(const TravelTables& tables, std::vector<Starbase>& bases);

// What the check decides, or decided, for one ship, with the facts that
// decided it: before /b from the travel rules (predicted), after it from
// this turn's log lines, or from the rules while they still agree with the
// status file.
struct ShipDecision {
  bool known = false;
  bool predicted = false;
  const char* from = nullptr;  // "the travel rules" or the log's name
  int16_t outcome = TS_NONE;   // the travel_status the check records
  bool has_waypoint = false;
  int16_t waypoint_x = 0, waypoint_y = 0;
  bool has_nearest = false;  // the nearest listed end of the waypoint
  int16_t nearest_end = 0;   // signed; 0 when no wormhole is listed
  double end_distance = 0;
  int16_t link = 0;  // the end the ship is at, 0 when none
  bool has_far = false;
  int16_t far_x = 0, far_y = 0;
  bool has_base = false;  // the owner's nearest base to the far end
  int16_t base = 0;       // 0: the owner has none
  double base_distance = 0;
  int16_t drag_outcome = TS_NONE;  // /a: TS_MOVED or TS_STUCK
  int16_t dragged_to = 0;
  std::string words;  // "will be refused: no starbase of race 7 within 81 ..."
};
void DecideShip(TravelTables& tables, const TurnState& state, const LoggedTurn& turn, int ship,
                int16_t owner, int16_t status, ShipDecision& decision);
// A distance with at most two decimals ("364", "6.32"); an end in words
// ("the exit of wormhole 3").
std::string DistanceText(double distance);
std::string EndWords(int16_t link);

// Why /s chose each wormhole of Wormhole.Txt, and which wanted ones it left
// out, by the selection's own rules over Wormhole.Ori and the ships with
// this turn's orders; the wanted states are taken from this turn's /s lines
// of the log where they are there.
struct WormholeReason {
  int16_t original = 0;        // its number in Wormhole.Ori; 0 not found there
  int16_t status = WH_NONE;    // its wh_status before the choice
  bool ships_known = false;    // the rules on the files still give that status
  std::vector<int16_t> ships;  // whose requests made it so
};
struct SelectionWhy {
  bool known = false;      // Wormhole.Ori and the ships are there
  bool predicted = false;  // before /s: what /s will want
  const char* from = nullptr;
  // By line of Wormhole.Txt; before /s, every wanted wormhole of Wormhole.Ori.
  std::vector<WormholeReason> selected;
  std::vector<WormholeReason> left_out;  // wanted, yet not in Wormhole.Txt (or beyond 99)
  int16_t wanted[3] = {};                // travel, Bohemian scan, normal scan
  std::string left_out_words;
};
void ExplainSelection(ShowContext& ctx, const WormholeList& selected, const TravelTables& tables,
                      const LoggedTurn& turn, SelectionWhy& why);

// --- the ships of this turn ------------------------------------------------

enum OutcomeSource { FROM_STATUS, FROM_RECORD, FROM_REPORT, FROM_REQUEST, NO_OUTCOME };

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
  ShipDecision decision;
};
void CollectShips(const ShipRecords& ships, const TurnOrders& orders, const StatusPairs& status,
                  MessageFiles& messages, const TurnState& state, const LoggedTurn& turn,
                  TravelTables& tables, std::vector<TravellingShip>& list);

// --- ready for the next phase ----------------------------------------------

// The phase that comes next in a turn that stands at phase: "/s", "/b", "/a".
const char* NextPhase(TurnPhase phase);
struct MatchCheck {
  const char* phase = "";
  std::vector<std::string> checked;   // the paths found fit for the phase
  std::vector<ShowProblem> problems;  // each with its path
  std::vector<ShowProblem> notes;     // worth knowing, in no run's way
};
void CheckMatch(ShowContext& ctx, const TurnState& state, MatchCheck& check);

// --- the match as the sections see it -------------------------------------

// Everything the sections show, loaded once through the data layer's parses.
struct ShowMatch {
  WormholeList wormholes;
  StatusPairs status;
  ShipRecords ships;
  TurnOrders orders;
  MessageFiles messages;
  LoggedTurn turn;
  TurnState state;
  TravelTables tables;
  std::vector<Starbase> bases;
  std::vector<TravellingShip> travelling;
  SelectionWhy why;
};
// What a section needs beyond the state of the turn and the files every
// section has (the list, the status file, the messages).
enum ShowNeed : unsigned {
  SHOWS_SHIPS = 1,  // the ships with this turn's orders, their decisions
  SHOWS_WHY = 2,    // why /s chose each wormhole
  SHOWS_BASES = 4,  // the starbases, stated as a problem when they cannot be read
};
void LoadMatch(ShowContext& ctx, unsigned needs, ShowMatch& match);

// --- printing --------------------------------------------------------------

void PrintCheck(FILE* out, const MatchCheck& check, bool json);
void PrintState(FILE* out, const TurnState& state, bool json);
void PrintWormholes(FILE* out, const WormholeList& list, const SelectionWhy& why, bool json);
void PrintStatus(FILE* out, const StatusPairs& pairs, bool json);
void PrintMessages(ShowContext& ctx, MessageFiles& messages, bool json);
void PrintShips(FILE* out, const std::vector<TravellingShip>& list, bool json);
// The map: show_map.h.
