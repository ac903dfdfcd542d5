// The operating system's side of the file layer, one implementation file per
// platform. Handles are small integers; -1 is no handle. Nothing here counts
// operations or knows about faults: files.cpp does that.
#pragma once

#include <cstdint>
#include <string>

enum OsOpenMode { OS_READ_WRITE, OS_READ_ONLY, OS_CREATE_READ_WRITE, OS_APPEND };

// Finds the entry for path, matching the file name without regard to ASCII
// case where the file system does not do so itself.
std::string OsResolvePath(const std::string& path);
bool OsExists(const std::string& path);
int OsOpen(const std::string& path, OsOpenMode mode);
bool OsSeek(int handle, uint32_t position);
// Reads or writes up to count bytes; returns the number moved, -1 on failure.
int64_t OsRead(int handle, uint8_t* buffer, uint32_t count);
int64_t OsWrite(int handle, const uint8_t* buffer, uint32_t count);
bool OsSize(int handle, uint32_t& size);
bool OsClose(int handle);
bool OsErase(const std::string& path);
