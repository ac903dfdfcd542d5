// Whether the files of a match hold what a cut-off run left, judged from its
// journal alone: a run completes a journal only then, and a viewer shows the
// same judgement. Pure: the files are read through the reader given.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/journal.h"

enum FileStanding {
  FILE_AS_BEFORE,      // as before the step: none of its changes made
  FILE_AS_AFTER,       // every change made
  FILE_PART_WRITTEN,   // some pieces as before, some as after: cut off while written
  FILE_CHANGED_SINCE,  // anything else: something changed it since the run was cut off
};
const char* FileStandingText(FileStanding standing);  // "as before", ...

// How the judgement reads a file: its presence and size, and bytes at an
// offset (within its size). False when the file cannot be read; the reader
// keeps why.
struct JournalFileReader {
  std::function<bool(uint8_t file, bool& present, uint32_t& size)> look;
  std::function<bool(uint8_t file, uint32_t offset, uint8_t* bytes, uint32_t count)> read;
};

struct FileJudgement {
  uint8_t file = 0;
  FileStanding standing = FILE_CHANGED_SINCE;
};
struct JournalJudgement {
  std::vector<FileJudgement> files;  // one per file step, in order
  bool completable = false;          // no file changed since
  uint8_t unreadable = 0;            // a file that could not be read (judged no further)
};
JournalJudgement JudgeJournal(const Journal& journal, const JournalFileReader& reader);
// "Ship.Hst changed since, Riftlane.Sta as after": each file with its state.
std::string DescribeJudgement(const JournalJudgement& judgement);
