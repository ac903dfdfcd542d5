// The operating system's side of the file layer, one implementation file per
// platform. Handles are small integers; -1 is no handle. Nothing here counts
// operations or knows about faults: the file layer above does that
// (binary_files.cpp, text_files.cpp, match_folder.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// OS_CREATE_NEW makes a file that is not there yet: an entry of the name
// (a file, a link) fails the open and is never followed.
enum OsOpenMode { OS_READ_WRITE, OS_READ_ONLY, OS_CREATE_READ_WRITE, OS_CREATE_NEW, OS_APPEND };

// What an open accepts besides a regular file. A game file must be one: a
// FIFO or a device would block the run (and every run waiting on its lock)
// or feed it what no game file holds. The log may also be a character
// device such as the null device, never a FIFO or a socket.
enum OsFileKind { OS_REGULAR_ONLY, OS_REGULAR_OR_DEVICE };

// The error of an open that met something other than a regular file; the
// system has no number of its own for it.
constexpr int kErrorNotRegularFile = -2;

// The calls that name a file take the folder it lies in as well: the handle
// the run holds of its match folder (the one it locked), or kNoFolder. With
// a handle the file is reached by its name relative to that folder (POSIX
// openat and its kin), so that a folder renamed or replaced during a run
// keeps the whole run in the one it locked; the path, its folder's part
// then only as the program spells it, names the file for the operator.
// Without one (Windows, a viewer, a tool) the path is used as it is.
constexpr int kNoFolder = -1;

// True where the file system itself matches names without regard to case.
bool OsMatchesCaseBlind();
// The entries of a folder ("" is the current one), without "." and "..";
// false with error set when it cannot be listed.
bool OsListNames(int folder, const std::string& dir, std::vector<std::string>& names, int& error);
// Whether an entry of that name is there (a link is not followed).
bool OsExists(int folder, const std::string& path);
// The system's error number of the last failed call, and its text.
int OsLastError();
std::string OsErrorText(int error);
// Opens without waiting, whatever the path names, and keeps the handle only
// for a file of the kind allowed; errors kErrorNotRegularFile otherwise.
int OsOpen(int folder, const std::string& path, OsOpenMode mode, OsFileKind kind = OS_REGULAR_ONLY);
bool OsSeek(int handle, uint32_t position);
// Reads or writes up to count bytes; returns the number moved, -1 on failure.
int64_t OsRead(int handle, uint8_t* buffer, uint32_t count);
int64_t OsWrite(int handle, const uint8_t* buffer, uint32_t count);
bool OsSize(int handle, uint32_t& size);
// Forces what was written to the handle onto the disk.
bool OsSync(int handle);
// Forces a folder's entries (files created, renamed or erased in it) onto the
// disk; "" is the current folder. Where the system keeps entries safe by
// itself this does nothing.
bool OsSyncFolder(int folder, const std::string& dir);
bool OsClose(int handle);
// Removes the entry (a link itself, never what it leads to).
bool OsErase(int folder, const std::string& path);
// Puts the file at from in the place of the one at to (both in the folder),
// in one step: to names the old file or the new one, never neither.
bool OsRename(int folder, const std::string& from, const std::string& to);
