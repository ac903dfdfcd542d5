// Everything one run of Riftlane holds, in one object: the parameters and
// the match directory, the log and the report lines gathered for it, the
// working tables, the files that stay open across a run, the message cursor
// and the random state, with one flag per kind of data loaded or open. The
// entry makes one at the start of a run and hands it to every phase; nothing
// of a run lives anywhere else, so a test simply makes a fresh one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/check_record.h"
#include "data/game_files.h"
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

// The run's messages, gathered for the step at the end of the run.
struct MessageStage {
  bool open = false;
  bool text_missing = false;     // Mess.Ext is created
  uint16_t first_count = 0;      // the index's count at the opening
  uint32_t text_offset = 0;      // where this run's messages begin in Mess.Ext
  std::vector<uint8_t> text;     // the encoded lines of this run's messages
  std::vector<uint8_t> records;  // their index records
};

// One change a phase makes to a game file (a GF_ number, game_files.h).
// Nothing reaches a game file while the phases run: the phases append their
// changes here, and at the normal end of the run the commit makes them in
// one step through the journal (commit.h), a later change of a file over an
// earlier one of the same run: a run cut off at any instant leaves the files
// as before it or, once the next run has completed its journal, as after it.
struct GameChange {
  uint8_t file = 0;
  uint8_t kind = kChangeWrite;  // kChangeWrite, kChangeCreate or kChangeErase
  uint32_t offset = 0;
  std::vector<uint8_t> bytes;
  // Of Ship.Hst: the records as run.ships holds them when the changes are
  // made (no bytes of its own), over the file's records from the header on.
  bool ship_table = false;
};

// What the run found of the status file as it loaded it, to match the
// check's record by.
struct FilesRead {
  bool status_present = false;  // Riftlane.Sta was there
  uint32_t status_check = 0;    // StatusPairsCheck of its pairs
  // Riftlane.Sta and Riftlane.Chk as the run read them whole, or found them
  // missing: under the run's lock only the commit changes them, so the
  // commit takes their state before the step from these bytes instead of
  // reading them again. The status file is whole when it holds its pairs
  // alone (its CRC-32 is then status_check).
  bool status_file_read = false;
  std::vector<uint8_t> status_file;
  bool check_file_read = false;
  bool check_file_present = false;
  std::vector<uint8_t> check_file;
  uint32_t check_file_check = 0;  // its CRC-32
};

// What the start of the run found of an earlier run (commit.h).
struct EarlierRun {
  bool completed = false;         // a cut-off run's changes were completed
  uint16_t completed_phases = 0;  // its phases
};

// A planet with a starbase, with where it is.
struct IndexedBase {
  int16_t x = 0, y = 0;
  int16_t planet = 0;
};

// The planets with a starbase of each owner 1 to 11, so a search for an
// owner's nearest base looks at that owner's bases only: each owner's in the
// order of x as an unsigned 16-bit number, then of planet number, so that
// the search can stop where the distance along x alone is too far.
struct BaseIndex {
  bool built = false;
  int16_t start[kPlayers + 2] = {};  // owner k's bases: bases[start[k] .. start[k + 1] - 1]
  IndexedBase bases[kPlanets] = {};
};

// A game file the step changes that the run opened at its load for reading
// and writing: held open to the commit, which reads its state before the
// step and writes it through this handle, then closes it (commit.h). Under
// the run's lock only the commit changes the file, so its size as opened
// stands until then.
struct HeldFile {
  BinaryFile file;
  uint32_t size = 0;
  // Its first head_size bytes as the load read them (MessPnt.Ext's count).
  uint8_t head[kMessageIndexHeader] = {};
  uint32_t head_size = 0;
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
  // The gathered lines are being written: the log's own write is no file
  // operation at which an ending signal ends the run (that one comes next).
  bool writing_report = false;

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

  HeldFile status_file;
  HeldFile message_index;  // MessPnt.Ext
  HeldFile message_text;   // Mess.Ext
  HeldFile ship_file;      // Ship.Hst, when a phase of the run changes it
  MessageCursor message_cursor;
  MessageStage message_stage;

  // kMaxTurnFileBytes, made when the turn files are read (by /s alone):
  // held here, the run state would be too large for the heap and take a
  // mapping of its own in every phase.
  std::unique_ptr<uint8_t[]> turn_buffer;
  std::string turn_file_name;  // the turn file being read, without directory

  uint32_t random_state = 0;

  FilesRead read;
  std::vector<GameChange> changes;  // in the order the phases made them
  BinaryFile commit_file;           // the journal or the game file being changed
  bool journal_aside = false;       // Riftlane.Jnw made, not yet in place
  bool step_begun = false;          // a game file may have changed: the journal stays
  EarlierRun earlier;
  RunLock lock;
  SignalHold signals;  // held for the whole run once the lock is taken
  // The process exits when the run has ended: at a normal end the lock and
  // the signals are left to the exit (EndHoldForExit, LeaveRunLockToExit).
  bool process_exits_after = false;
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
