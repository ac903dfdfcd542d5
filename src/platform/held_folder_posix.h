// The match folder's handle that the run's lock holds open (run_lock_posix.cpp),
// told to the file calls (os_files_posix.cpp): forcing the folder's entries
// to the disk goes through it instead of opening the folder anew each time.
#pragma once

#include <string>

// dir as the program holds it (as OsSyncFolder is given it).
void OsHoldFolderHandle(const std::string& dir, int handle);
// Before the handle is closed.
void OsLetGoFolderHandle(int handle);
