// The layouts of the files Riftlane reads and writes, in one place: the
// host's ship, planet and starbase records, Riftlane's status pairs, the
// players' turn-file commands and the host's external message index. Every
// field is little-endian (see little_endian.h); nothing is read by casting a
// struct over the bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/little_endian.h"

// The files of a match directory, as Riftlane names them (found without
// regard to letter case).
constexpr char kShipFileName[] = "Ship.Hst";
constexpr char kPlanetFileName[] = "XYPlan.Dat";
constexpr char kBaseFileName[] = "BData.Hst";
constexpr char kOriginalListName[] = "Wormhole.Ori";  // every wormhole of the match
constexpr char kSelectedListName[] = "Wormhole.Txt";  // this turn's wormholes
constexpr int kMaxSelectedLines = 99;                 // of Wormhole.Txt, one a wormhole
constexpr char kStatusFileName[] = "Riftlane.Sta";
constexpr char kLogFileName[] = "Riftlane.Log";
constexpr char kMessageIndexName[] = "MessPnt.Ext";
constexpr char kMessageTextName[] = "Mess.Ext";

constexpr int kShips = 500;  // ships and planets are numbered 1 to 500
constexpr int kPlanets = 500;
constexpr int kPlayers = 11;  // players (races) 1 to 11

// Ship.Hst: a 2-byte header, then 500 records of 107 bytes, record k for
// ship k. Only the named fields are interpreted; every other byte is carried.
constexpr int kShipFileHeader = 2;
constexpr int kShipRecordSize = 107;
constexpr int kShipOffOwner = 2;         // int16
constexpr int kShipOffFriendlyCode = 4;  // three bytes
constexpr int kShipOffWaypointDx = 9;    // int16
constexpr int kShipOffWaypointDy = 11;   // int16
constexpr int kShipOffX = 13;            // int16
constexpr int kShipOffY = 15;            // int16
constexpr int kShipOffHullType = 19;     // int16
// 53502 bytes
constexpr uint32_t kShipFileSize = kShipFileHeader + kShips * kShipRecordSize;
// Byte offset of the record of ship k (1-based).
constexpr uint32_t ShipRecordOffset(int k) {
  return kShipFileHeader + kShipRecordSize * static_cast<uint32_t>(k - 1);
}

// The hull whose scan requests are Bohemian scans.
constexpr int16_t kBohemianHull = 3;

// XYPlan.Dat: no header, 500 records of x, y and a third word.
constexpr int kPlanetRecordSize = 6;
constexpr int kPlanetOffX = 0;
constexpr int kPlanetOffY = 2;
constexpr int kPlanetOffThird = 4;  // read, then replaced by the starbase owner
// 3000 bytes
constexpr uint32_t kPlanetFileSize = kPlanets * kPlanetRecordSize;
constexpr uint32_t PlanetRecordOffset(int k) {
  return kPlanetRecordSize * static_cast<uint32_t>(k - 1);
}

// BData.Hst: a 2-byte header, then 500 starbase records of 156 bytes; the
// owner word is 0 where planet k has no starbase.
constexpr int kBaseFileHeader = 2;
constexpr int kBaseRecordSize = 156;
constexpr int kBaseOffOwner = 2;
// 78002 bytes
constexpr uint32_t kBaseFileSize = kBaseFileHeader + kPlanets * kBaseRecordSize;
constexpr uint32_t BaseRecordOffset(int k) {
  return kBaseFileHeader + kBaseRecordSize * static_cast<uint32_t>(k - 1);
}

// Riftlane.Sta: 500 pairs of int16 travel_status and int16 wormhole_link,
// pair k at byte 4 * (k - 1).
constexpr int kStatusPairSize = 4;
constexpr int kStatusOffTravelStatus = 0;
constexpr int kStatusOffWormholeLink = 2;
// 2000 bytes
constexpr uint32_t kStatusFileSize = kShips * kStatusPairSize;
constexpr uint32_t StatusPairOffset(int k) {
  return kStatusPairSize * static_cast<uint32_t>(k - 1);
}
inline void EncodeStatusPair(uint8_t* pair, int16_t travel_status, int16_t wormhole_link) {
  PutI16(pair + kStatusOffTravelStatus, travel_status);
  PutI16(pair + kStatusOffWormholeLink, wormhole_link);
}
inline void DecodeStatusPair(const uint8_t* pair, int16_t& travel_status, int16_t& wormhole_link) {
  travel_status = GetI16(pair + kStatusOffTravelStatus);
  wormhole_link = GetI16(pair + kStatusOffWormholeLink);
}

// PlayerN.TRN: a command count (int16) at byte 2, a table of 4-byte pointer
// entries from byte 29 whose first word is the 1-based position of a
// command; a command is its code (int16), the ship number (int16) and data.
constexpr uint32_t kTurnCountOffset = 2;
constexpr uint32_t kTurnPointerTable = 29;
constexpr uint32_t kTurnPointerSize = 4;
constexpr uint32_t kMaxTurnFileBytes = 65000;
constexpr int16_t kTurnCommandFriendlyCode = 1;  // data: three bytes
constexpr int16_t kTurnCommandWaypoint = 3;      // data: int16 dx, int16 dy
constexpr uint32_t kTurnCommandHead = 4;         // code and ship number
constexpr uint32_t kTurnFriendlyCodeSize = kTurnCommandHead + 3;
constexpr uint32_t kTurnWaypointSize = kTurnCommandHead + 4;
// The turn file of player p, 1 to 11, as Riftlane spells it: "Player3.TRN".
std::string TurnFileName(int player);

// MessPnt.Ext: a uint16 message count, then one 8-byte record per message:
// int16 player, uint32 1-based position in Mess.Ext, uint16 length in bytes.
constexpr uint32_t kMessageIndexHeader = 2;
constexpr uint32_t kMessagePointerSize = 8;
constexpr int kMessageOffPlayer = 0;
constexpr int kMessageOffPosition = 2;
constexpr int kMessageOffLength = 6;
constexpr uint32_t kMaxMessageCount = 0xFFFF;
// Byte offset of the index record of message n (1-based).
constexpr uint32_t MessageRecordOffset(uint32_t n) {
  return kMessageIndexHeader + kMessagePointerSize * (n - 1);
}
inline void EncodeMessagePointer(uint8_t* record, int16_t player, uint32_t position,
                                 uint16_t length) {
  PutI16(record + kMessageOffPlayer, player);
  PutU32(record + kMessageOffPosition, position);
  PutU16(record + kMessageOffLength, length);
}
inline void DecodeMessagePointer(const uint8_t* record, int16_t& player, uint32_t& position,
                                 uint16_t& length) {
  player = GetI16(record + kMessageOffPlayer);
  position = GetU32(record + kMessageOffPosition);
  length = GetU16(record + kMessageOffLength);
}

// Mess.Ext: the encoded lines of every message; each character is stored as
// its code + 13 (codes above 242 as 20), each line ends with byte 26.
constexpr int kMessageLineChars = 40;
constexpr uint8_t kMessageLineEnd = 26;
constexpr int kMessageCharShift = 13;
constexpr int kMessageHighestShifted = 242;
constexpr uint8_t kMessageOverflowByte = 20;

// Riftlane.Log: every run opens with an empty line, the banner, the date
// line, the call line and an empty line; a run that fails ends with an empty
// line and its error's message (the abort line reaches the log only when the
// log was still open). The call line holds the parameters as given, each
// after one blank, cut to a report line's 255 characters.
constexpr char kLogBanner[] =
    "This is Riftlane, Version 1.0 (December 1999) by the Riftlane authors.";
constexpr char kLogAbortLine[] = "*** Program aborted! ***";
std::string EncodeCallLine(const std::vector<std::string>& given);
// The parameters of a call line, split as they were given. Blanks inside
// the match directory cannot be told from the ones between parameters by the
// line alone: the folder's path (empty when not known) tells them. The
// longest run of its last parts that ends a parameter is kept whole, so a
// directory given as "m /a" from its parent, or in full, stays one
// parameter. False for a line that is no call line.
bool DecodeCallLine(const std::string& line, const std::string& folder_path,
                    std::vector<std::string>& given);
// The option letters of parameters, lower-cased, as Riftlane reads them.
std::string OptionLettersOf(const std::vector<std::string>& given);

// Riftlane.Jnl, the run's journal: what a run will change in the game files,
// written and forced to the disk before the first change, so that a run cut
// off at any instant can be completed by the next one. A 32-byte header:
constexpr char kJournalFileName[] = "Riftlane.Jnl";
// A new journal is written whole under this name first and then renamed into
// place: a journal only ever appears whole.
constexpr char kJournalAsideName[] = "Riftlane.Jnw";
// A journal of an earlier layout (RLJOURN2, whose body's sum covered every
// byte) is no journal of this one: foreign.
constexpr uint8_t kJournalMagic[8] = {'R', 'L', 'J', 'O', 'U', 'R', 'N', '3'};
// The layout of earlier versions, which also kept a check's memo.
constexpr uint8_t kEarlierJournalMagic[8] = {'R', 'L', 'J', 'O', 'U', 'R', 'N', '1'};
constexpr uint16_t kEarlierJournalMemoOnly = 2;  // its state word: no changes, a memo
constexpr uint32_t kJournalHeaderSize = 32;
constexpr uint32_t kJournalMaxSize = 16u << 20;  // no journal comes near; a larger file is none
constexpr int kJournalOffMagic = 0;              // 8 bytes
constexpr int kJournalOffState = 8;              // uint16, kJournalChanges
constexpr int kJournalOffPhases = 10;            // uint16, the PHASE_ bits of the run that wrote it
constexpr int kJournalOffRecords = 12;           // uint32, file records in the body
constexpr int kJournalOffBodySize = 16;          // uint32, bytes of the body
constexpr int kJournalOffBodyCheck = 20;         // uint32, CRC-32 of the body (below)
constexpr int kJournalOffHeaderCheck = 28;       // uint32, CRC-32 of header bytes 0 to 27
constexpr uint16_t kJournalChanges = 1;
// A file record of the body, one per file the step changes, in the order of
// game_files.h: a 32-byte head, the file's bytes before the step when it is
// created anew over an existing one, then its ranges.
//   uint8 file (a GF_ number), uint8 kind (kChange...), uint8 present before,
//   uint8 present after, uint32 size before, uint32 CRC-32 before, uint32
//   size after, uint32 CRC-32 after, uint32 checked from (the CRC-32s cover
//   the bytes from there to the end), uint32 old bytes, uint32 ranges;
// a range: uint32 offset, uint32 size, uint32 bytes held before (those of
// the range below the old end; 0 for a file created anew), the new bytes,
// then the old ones. The body's CRC-32 is taken over its bytes in order but
// those of a file created anew's old bytes and its ranges' new bytes, which
// its own sums cover: its CRC-32 before sums its old bytes, its CRC-32 after
// the file of zeros its ranges are laid over.
constexpr uint32_t kJournalFileHead = 32;
constexpr uint32_t kJournalRangeHead = 12;
constexpr uint8_t kChangeWrite = 1;   // ranges written over the file (created when missing)
constexpr uint8_t kChangeCreate = 2;  // the file made anew (emptied), then its ranges written
constexpr uint8_t kChangeErase = 3;   // the file erased
// The journal's judgement of a file goes by pieces between offsets that are
// multiples of this: a disk writes a sector whole or not at all.
constexpr uint32_t kJournalPiece = 512;

// Riftlane.Chk, the check's record of the turn: what /b saw and decided for
// each ship whose travel request it decided, and what /a then did with the
// ships it dragged (check_record.h). A 30-byte header, the check's entries
// and then the drag's, each in ship order and without room between fields:
constexpr char kCheckRecordName[] = "Riftlane.Chk";
constexpr uint8_t kCheckRecordMagic[8] = {'R', 'L', 'C', 'H', 'E', 'C', 'K', '2'};
constexpr uint32_t kCheckHeaderSize = 30;
constexpr int kCheckOffMagic = 0;           // 8 bytes
constexpr int kCheckOffStage = 8;           // uint16: 1 written by /b, 2 rewritten by /a
constexpr int kCheckOffShips = 10;          // uint16, the check's entries
constexpr int kCheckOffDrags = 12;          // uint16, the drag's entries behind them
constexpr int kCheckOffShipsChecked = 14;   // uint32, CRC-32 of the whole Ship.Hst after /b
constexpr int kCheckOffStatusChecked = 18;  // uint32, CRC-32 of the 2000 bytes of pairs after /b
constexpr int kCheckOffShipsDragged = 22;   // uint32, the same of Ship.Hst after /a
constexpr int kCheckOffRecordCheck = 26;    // uint32, CRC-32 of every other byte of the record
constexpr uint16_t kCheckStageChecked = 1;
constexpr uint16_t kCheckStageDragged = 2;
// The check's entry, 29 bytes (int16 unless told). The request is the one
// its friendly code asks for (TravelRequestOf). A distance is kept as its
// square, a whole number of 24 bits: the check's distances are the roots of
// whole squares (or its search start, 3000, the root of 9000000), so the
// root gives back the very double it computed.
constexpr uint32_t kCheckEntrySize = 29;
constexpr int kCheckEntShip = 0;
constexpr int kCheckEntX = 2;  // the position at the check
constexpr int kCheckEntY = 4;
constexpr int kCheckEntWaypointX = 6;  // the waypoint, as a position
constexpr int kCheckEntWaypointY = 8;
constexpr int kCheckEntCode = 10;         // 3 bytes: the friendly code before the check
constexpr int kCheckEntRule = 13;         // uint8, a RULE_ of the check
constexpr int kCheckEntOutcome = 14;      // int8, the travel_status the check recorded
constexpr int kCheckEntNearestEnd = 15;   // signed end: +i entry of wormhole i, -i its exit
constexpr int kCheckEntEndDistance = 17;  // uint24, the square of the distance to that end
constexpr int kCheckEntFarX = 20;
constexpr int kCheckEntFarY = 22;
constexpr int kCheckEntBase = 24;          // the owner's nearest base to the far end; 0 none
constexpr int kCheckEntBaseDistance = 26;  // uint24, the square of its distance
constexpr uint32_t kCheckLargestSquare = 0xFFFFFF;
// The drag's entry, 19 bytes, one for each ship of the check that the drag
// found granted:
constexpr uint32_t kDragEntrySize = 19;
constexpr int kDragEntShip = 0;
constexpr int kDragEntRule = 2;      // uint8, a DRAG_ rule
constexpr int kDragEntDistance = 3;  // double, from the far end to the ship, as computed
constexpr int kDragEntBase = 11;
constexpr int kDragEntOutcome = 13;  // TS_MOVED or TS_STUCK
constexpr int kDragEntX = 15;        // where the drag left the ship
constexpr int kDragEntY = 17;
constexpr uint32_t kLargestCheckRecord =
    kCheckHeaderSize + (kCheckEntrySize + kDragEntrySize) * kShips;
