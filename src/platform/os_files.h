// The operating system's side of the file layer, one implementation file per
// platform. Handles are small integers; -1 is no handle. Nothing here counts
// operations or knows about faults: the file layer above does that
// (binary_files.cpp, text_files.cpp, match_folder.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum OsOpenMode { OS_READ_WRITE, OS_READ_ONLY, OS_CREATE_READ_WRITE, OS_APPEND };

// True where the file system itself matches names without regard to case.
bool OsMatchesCaseBlind();
// The entries of a folder ("" is the current one), without "." and "..";
// false with error set when it cannot be listed.
bool OsListNames(const std::string& dir, std::vector<std::string>& names, int& error);
bool OsExists(const std::string& path);
// The system's error number of the last failed call, and its text.
int OsLastError();
std::string OsErrorText(int error);
int OsOpen(const std::string& path, OsOpenMode mode);
bool OsSeek(int handle, uint32_t position);
// Reads or writes up to count bytes; returns the number moved, -1 on failure.
int64_t OsRead(int handle, uint8_t* buffer, uint32_t count);
int64_t OsWrite(int handle, const uint8_t* buffer, uint32_t count);
bool OsSize(int handle, uint32_t& size);
bool OsClose(int handle);
bool OsErase(const std::string& path);
