// Files of the match directory: the one door through which Riftlane reads and
// writes anything on disk. Binary files are byte sequences with an explicit
// position; text files are read and written line by line. Every operation
// reaches the system through the table of the folder it was opened in
// (file_ops.h), so that a test's layer can count its calls or make one fail,
// and records why it failed (FileFailure).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_ops.h"
#include "platform/line_batch.h"

// The match directory. On a file system that tells case, each name Riftlane
// opens, creates or erases is looked up without regard to ASCII case: the
// folder is listed once, at the first lookup, and the picture is kept current
// with the files Riftlane creates and erases. A folder that cannot be listed
// fails every lookup; a name is never guessed.
struct MatchFolder {
  std::string dir;  // ends with the separator, or empty for the current folder
  // The folder as the run's lock holds it open (run_lock.h), or kNoFolder:
  // with it every file is reached relative to the folder the run locked,
  // wherever that folder is moved during the run. Not owned here.
  int handle = kNoFolder;
  bool listed = false;
  int list_error = 0;              // the system's error when the listing failed
  std::vector<std::string> names;  // the entries, in byte order
  // Called before every operation on a file of this folder, so that what
  // the run has gathered for the screen and the log is written first.
  void (*before_op)(void* context) = nullptr;
  void* context = nullptr;
  // The table the folder's files go through; a test may put a layer here,
  // which must outlive every file opened through it.
  const FileOps* ops = &PlatformFileOps();
};

// A fresh picture of dir, without a handle; the table in use stays.
void SetMatchFolder(MatchFolder& folder, const std::string& dir);
// The path of the entry that stands for name; false (and error set) when the
// folder cannot be listed.
bool ResolveName(MatchFolder& folder, const std::string& name, std::string& path, int& error);

// Why the last operation on a file failed.
struct FileFailure {
  std::string path;    // as opened or looked up
  int error = 0;       // the system's error number; 0 when a transfer stopped short
  uint64_t found = 0;  // a read that stopped short: the bytes the file holds
};
// The reason as the operator reads it: the system's text, or for a short
// read "53000 bytes, 53502 needed" (needed 0: "53000 bytes, more needed").
std::string FailureReason(const FileFailure& failure, uint64_t needed);

// An open binary file. The handle is closed by BinClose; a handle still open
// when the object goes away is released, its close unchecked.
//
// Small reads (records of 107 or 156 bytes) are served from one buffer of
// bytes read ahead from the file, made at the file's first such read and
// kept for the object's life: a file only written, or read in large
// pieces, has none. Writes are never held: each reaches the file before
// BinWrite returns, so its failure is reported by that write, and the bytes
// read ahead are dropped. Operations larger than the buffer go straight
// through.
constexpr uint32_t kBinaryBufferSize = 4096;

struct BinaryFile {
  int handle = -1;
  std::string name;  // the name as the program spells it, for the fault log
  MatchFolder* folder = nullptr;
  const FileOps* ops = nullptr;  // the folder's table when the file was opened
  FileFailure failure;
  uint64_t position = 0;              // the program's position in the file
  uint64_t buffer_start = 0;          // file offset of buffer[0]
  uint32_t buffer_count = 0;          // bytes read ahead, held in buffer
  int64_t os_position = -1;           // where the handle stands; -1 unknown
  bool seek_failed = false;           // the last positioning failed: reads and writes fail
  std::unique_ptr<uint8_t[]> buffer;  // kBinaryBufferSize bytes once made

  BinaryFile() = default;
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;
  ~BinaryFile();
};

// Result of opening an existing file: missing files are told apart from files
// that exist but refuse to open, so that callers never empty the latter.
enum OpenResult { OPEN_OK, OPEN_MISSING, OPEN_FAILED };

// Files of the match directory, by name.
OpenResult BinOpenExisting(BinaryFile& file, MatchFolder& folder, const std::string& name);
OpenResult BinOpenReadOnly(BinaryFile& file, MatchFolder& folder, const std::string& name);
bool BinCreate(BinaryFile& file, MatchFolder& folder, const std::string& name);
// A file made anew for the run's own use: an entry of that name (an old
// file, a link planted there) is removed first, and the new one is made
// only where no entry is, never through a link.
bool BinCreateNew(BinaryFile& file, MatchFolder& folder, const std::string& name);
bool FileErase(MatchFolder& folder, const std::string& name, FileFailure* failure = nullptr);
// Puts the file from in the place of to (both names in the folder), in one
// step.
bool FileRename(MatchFolder& folder, const std::string& from, const std::string& to,
                FileFailure* failure = nullptr);
// Forces the folder's entries (of files just created, renamed or erased)
// onto the disk.
bool SyncFolderEntries(MatchFolder& folder, FileFailure* failure = nullptr);
// The same by path, for tools and viewers: the folder is the path's own,
// with the platform's table.
OpenResult BinOpenExisting(BinaryFile& file, const std::string& path);  // read and write, no create
OpenResult BinOpenReadOnly(BinaryFile& file, const std::string& path);  // for viewers
bool BinCreate(BinaryFile& file, const std::string& path);              // read and write, emptied
bool FileErase(const std::string& path);

bool BinSeek(BinaryFile& file, uint32_t position);                       // also beyond the end
bool BinRead(BinaryFile& file, uint8_t* buffer, uint32_t count);         // short read fails
bool BinWrite(BinaryFile& file, const uint8_t* buffer, uint32_t count);  // short write fails
bool BinSize(BinaryFile& file, uint32_t& size);
// Forces what was written to the file onto the disk.
bool BinSync(BinaryFile& file);
bool BinClose(BinaryFile& file);
// Lets go of a handle left open by an ended run, its close unchecked.
void BinRelease(BinaryFile& file);

// An open text file. Reading: a line ends at CR (an LF right after it belongs
// to the line end) or at a lone LF; only its first 255 characters count; code
// 26 or the end of the data (as the file was at the open) ends the text. Writing: each line ends
// with CR LF.
constexpr int kTextBufferSize = 4096;
constexpr int kMaxTextLine = 255;

struct TextFile {
  int handle = -1;
  std::string name;
  MatchFolder* folder = nullptr;
  const FileOps* ops = nullptr;  // as BinaryFile::ops
  FileFailure failure;
  uint32_t filled = 0;      // bytes in buffer
  uint32_t next = 0;        // next unread byte in buffer
  bool data_ended = false;  // no more bytes in the file
  bool text_ended = false;  // code 26 seen
  bool read_failed = false;
  // Read from the start: the bytes the file held at the open not yet read.
  bool size_known = false;
  uint32_t unread = 0;
  // kTextBufferSize bytes, made at the first read: a file only written has none.
  std::unique_ptr<uint8_t[]> buffer;

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();
};

bool TextOpenRead(TextFile& file, MatchFolder& folder, const std::string& name);
// Existing only. device_ok: a character device (the null device) is taken
// too, as the log may be one; a game file must be a regular file.
bool TextOpenAppend(TextFile& file, MatchFolder& folder, const std::string& name,
                    bool device_ok = false);
bool TextCreate(TextFile& file, MatchFolder& folder, const std::string& name,
                bool device_ok = false);  // emptied
bool TextOpenRead(TextFile& file, const std::string& path);
bool TextOpenAppend(TextFile& file, const std::string& path);
bool TextCreate(TextFile& file, const std::string& path);
bool TextReadLine(TextFile& file, std::string& line);
// Reading goes on from the byte at position (0 is the file's start), the
// bytes read ahead dropped; a code 26 before it is not seen. A failed
// positioning fails the reads after it.
bool TextSeek(TextFile& file, uint32_t position);
// The file's size in bytes.
bool TextSize(TextFile& file, uint32_t& size);
bool TextEnded(TextFile& file);  // true when no further line can be read
bool TextWriteLine(TextFile& file, const std::string& line);
// Several lines in one write; written tells how many of them
// reached the file whole, also when the write failed part-way.
bool TextWriteLines(TextFile& file, const LineBatch& lines, size_t& written);
bool TextClose(TextFile& file);

// The file name part of a path (after the last directory separator).
std::string BaseName(const std::string& path);
// The folder part of a path, with its separator; empty when there is none.
std::string FolderOf(const std::string& path);
