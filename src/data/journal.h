// The journal's bytes (layout in layouts.h), encoded and decoded in this one
// place for Riftlane, the viewer and the tests, and the shapes of change it
// may hold. Pure: no file is touched.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/crc32.h"
#include "data/game_files.h"
#include "data/layouts.h"

// The phases of a run, as the journal records them.
constexpr uint16_t kPhaseSelect = 1;
constexpr uint16_t kPhaseCheck = 2;
constexpr uint16_t kPhaseDrag = 4;

// A file as the journal knows it: absent, or its size and the CRC-32 of its
// bytes from the file step's checked_from to its end.
struct FileState {
  bool present = false;
  uint32_t size = 0;
  uint32_t check = 0;
};

// Bytes the step writes at offset, and those it writes over (the part of
// the range below the old end; none in a file created anew).
struct JournalRange {
  uint32_t offset = 0;
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> old_bytes;
};

// What the step does to one game file.
struct FileStep {
  uint8_t file = 0;  // a GF_ number
  uint8_t kind = kChangeWrite;
  FileState before, after;
  // Where the CRC-32s begin: 0, but for the message files, which are only
  // ever written behind their counted part and may be large; for them the
  // last few KB before the new bytes stand for the file.
  uint32_t checked_from = 0;
  std::vector<uint8_t> old_file;  // a file created anew over one: its bytes before
  std::vector<JournalRange> ranges;
};

struct Journal {
  uint16_t phases = 0;
  std::vector<FileStep> files;
};

// A range as bytes held elsewhere: what the encoding and the writing of a
// step read, so that the commit encodes the records it cut from the bytes
// it read without a copy of each.
struct RangeView {
  uint32_t offset = 0;
  const uint8_t* bytes = nullptr;
  uint32_t size = 0;
  const uint8_t* old_bytes = nullptr;
  uint32_t old_size = 0;
};
// Views of the step's own ranges, valid while they are.
std::vector<RangeView> ViewRanges(const FileStep& step);

std::vector<uint8_t> EncodeJournal(const Journal& journal);

// A step's ranges as the encoding reads them: views of bytes held
// elsewhere, or ranges laid out already as the journal holds them (each its
// head, its bytes and its old bytes, one after the other) as they were
// found, for the many small ranges of the ship records that differ, with no
// view of each. A step has one or the other.
struct StepRanges {
  std::vector<RangeView> views;
  std::unique_ptr<uint8_t[]> laid;  // laid_size bytes of laid_room, made by MakeLaidRoom
  uint32_t laid_room = 0;
  uint32_t laid_size = 0;
  uint32_t laid_count = 0;
};
// Room for count ranges of size bytes in all, each over as many old bytes.
void MakeLaidRoom(StepRanges& ranges, size_t count, size_t size);
// Lays a range of size bytes over as many old bytes behind those laid, the
// room made larger when they do not fit.
void LayRange(StepRanges& ranges, uint32_t offset, const uint8_t* bytes, const uint8_t* old_bytes,
              uint32_t size);

// The journal's bytes as pieces to be written one after the other: the
// header and the small parts (the heads, a few bytes of each ship record)
// laid into bytes of their own, the bytes of at least kJournalPieceApart (a
// record, a file's old bytes, the ship records' ranges laid) where they are,
// not copied. Those of steps[i] are ranges[i] (its own are not read). The
// body's sum is taken once, as the pieces are laid, over all but the bytes
// a file made anew is summed by (layouts.h); the pieces point into the
// steps, the ranges and own.
constexpr uint32_t kJournalPieceApart = 8192;
struct JournalPiece {
  const uint8_t* bytes = nullptr;
  uint32_t size = 0;
};
struct JournalPieces {
  std::unique_ptr<uint8_t[]> own;
  std::vector<JournalPiece> pieces;  // the first begins with the header
};
JournalPieces EncodeJournalPieces(uint16_t phases, const std::vector<FileStep>& steps,
                                  const std::vector<StepRanges>& ranges);
// False when the bytes are no whole journal of this layout (cut short, torn,
// another layout, or not one at all); why tells which. A torn byte fails the
// body's sum or the sums of a file made anew, whichever covers it.
bool DecodeJournal(const std::vector<uint8_t>& bytes, Journal& journal, std::string& why);
// Whether every file step has a shape that Riftlane's phases write (see
// below); why names the first that has not.
bool IsRiftlaneJournal(const Journal& journal, std::string& why);

// The step's ranges laid over bytes, which hold the file at [from, from +
// size) as it was before the step (zero past its old end, and all zero for a
// file created anew): then they hold the file as the step leaves it there.
void ApplyRanges(const FileStep& step, uint32_t from, uint32_t size, uint8_t* bytes);

// What a journal found in the match directory means for the next run, as a
// run and a viewer both read it.
enum JournalStanding {
  JOURNAL_TO_COMPLETE,  // a run was cut off: its changes are made if the files allow
  JOURNAL_MEMO,         // an earlier version's journal holding only a check's memo: erased
  JOURNAL_FOREIGN,      // not whole, or a change no phase writes: the run stops (60)
};
struct JournalFinding {
  JournalStanding standing = JOURNAL_FOREIGN;
  Journal journal;
  std::string why;  // for a foreign journal
};
JournalFinding ReadJournalBytes(const std::vector<uint8_t>& bytes);
// One line for a viewer: what the journal is and what the next run does.
std::string DescribeJournal(const JournalFinding& finding);
// "/sba" and the like, for the phase bits.
std::string PhasesText(uint16_t phases);
