// Everything one run of Riftlane holds, in one object: the parameters and
// the match directory, the log and the report lines gathered for it, the
// working tables, the files that stay open across a run, the message cursor
// and the random state, with one flag per kind of data loaded or open. The
// entry makes one at the start of a run and hands it to every phase; nothing
// of a run lives anywhere else, so a test simply makes a fresh one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/journal.h"
#include "data/layouts.h"
#include "data/map_cells.h"
#include "data/tables.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/line_batch.h"
#include "platform/run_lock.h"
#include "platform/signal_hold.h"

// The program parameters as the command line gave them.
struct RunParams {
  std::vector<std::string> given;  // as given, for the log's call line
  std::string option_letters;      // lower case, at most 32
  std::string match_dir;           // with its final separator, or empty
  uint16_t param_errors = 0;       // PE_ bits
  bool log_erase_failed = false;   // /d found the log but could not erase it
};

struct MessagePointer {
  int16_t player = 0;
  uint32_t position = 0;  // 1-based position of the first byte in Mess.Ext
  uint16_t length = 0;    // bytes of all encoded lines with their end bytes
};

struct MessageCursor {
  uint16_t message_count = 0;
  MessagePointer current;
};

// The files of the run that Riftlane created; a failure erases the ones it
// left half made (see the entry's error handler).
struct CreatedFiles {
  bool status = false;           // Riftlane.Sta created, not yet filled
  bool message_index = false;    // MessPnt.Ext created, its count not yet final
  bool wormhole_list = false;    // Wormhole.Txt created anew, not yet closed
  bool journal = false;          // Riftlane.Jnw made aside, not yet in place
  bool journal_renamed = false;  // in place as Riftlane.Jnl, its folder not yet on the disk
};

// What the phases decided to change in the game files. Nothing reaches a
// game file while the phases run: at the normal end the changes are made in
// one step through the journal (commit.h), so a run cut off at any instant
// leaves the files as before it or, once the next run has completed its
// journal, as after it.
struct StagedChanges {
  bool wormhole_list = false;  // a new Wormhole.Txt
  std::vector<std::string> wormhole_lines;
  bool status_write = false;             // the status pairs, from the ship table
  bool status_missing = false;           // Riftlane.Sta is created
  bool status_erase = false;             // Riftlane.Sta goes (after the report)
  bool messages = false;                 // the message files were opened
  bool index_missing = false;            // MessPnt.Ext is created
  bool text_missing = false;             // Mess.Ext is created
  uint16_t first_count = 0;              // the index's count at the opening
  uint32_t text_offset = 0;              // where this run's messages begin in Mess.Ext
  std::vector<uint8_t> message_text;     // the encoded lines of this run's messages
  std::vector<uint8_t> message_records;  // their index records
  bool check_memo = false;               // a before-movement check ran: keep its memo
  uint8_t codes_before_check[3 * kShips] = {};
};

// What the start of the run found of an earlier run (commit.h).
struct EarlierRun {
  bool memo_found = false;  // the memo of a before-movement check of this turn
  CheckMemo memo;
  uint16_t completed_phases = 0;  // a cut-off run's phases, completed now
};

// The planets with a starbase of each owner 1 to 11, in planet order, so a
// search for an owner's nearest base looks at that owner's bases only.
struct BaseIndex {
  bool built = false;
  int16_t start[kPlayers + 2] = {};  // owner k's planets: planets[start[k] .. start[k + 1] - 1]
  int16_t planets[kPlanets] = {};
};

struct RunState {
  RunParams params;
  MatchFolder folder;                              // the match directory, its names looked up once
  const ConsoleOps* console = &PlatformConsole();  // the screen and keys; a test's own

  // The log and the lines gathered for the screen and the log.
  TextFile log_file;
  bool log_open = false;
  LineBatch pending_lines;
  bool reporting_log_failure = false;  // while the error report tells of a failed log write

  // What is loaded or open.
  bool wormholes_loaded = false;  // Wormhole.Ori or Wormhole.Txt
  bool ships_loaded = false;
  bool bases_loaded = false;
  bool messages_open = false;
  bool turns_loaded = false;
  bool status_open = false;

  ShipSlot ships[kShips + 1];
  PlanetEntry planets[kPlanets + 1];
  BaseIndex bases_by_owner;  // built by the base load
  WormholeEntry wormholes[kMaxWormholes + 1];
  int16_t wormhole_count = 0;
  WormholeEndCells wormhole_cells;  // built by the wormhole load

  BinaryFile status_file;
  BinaryFile message_index;  // MessPnt.Ext
  BinaryFile message_text;   // Mess.Ext
  MessageCursor message_cursor;

  uint8_t turn_buffer[kMaxTurnFileBytes];
  std::string turn_file_name;  // the turn file being read, without directory

  uint32_t random_state = 0;

  CreatedFiles created;
  StagedChanges staged;
  BinaryFile commit_file;  // the journal or the game file being changed
  EarlierRun earlier;
  RunLock lock;
  SignalHold signals;        // held for the whole run once the lock is taken
  bool game_writes = false;  // the game files are being changed: a signal waits
  // A loop of record reads is running: the look for an ending signal, a
  // system call, waits for its end (see ReadRecordRuns).
  bool record_reads = false;

  RunState() = default;
  // A run state that goes away still holding the signals or the lock (a
  // test that drove single steps) lets go of them.
  ~RunState() {
    ReleaseEndingSignals(signals);
    ReleaseRunLock(lock);
  }
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;
};
