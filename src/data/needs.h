// The demand loader: each phase names the data it needs as letters, and Needs
// loads or opens each kind at most once, in a fixed order, remembering in one
// flag per kind what is loaded or open.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"

extern bool wormholes_loaded;  // o and w
extern bool log_open;          // l
extern bool ships_loaded;      // s
extern bool bases_loaded;      // b
extern bool messages_open;     // m
extern bool turns_loaded;      // t
extern bool status_open;       // x

void Needs(const std::string& letters);

// Opens an existing file of the match directory for reading and writing and
// positions it. A failed positioning is left for the next read or write to
// report. When result is given it tells a missing file from one that exists
// but would not open.
bool OpenAt(BinaryFile& file, const std::string& name, uint32_t position,
            OpenResult* result = nullptr);

void LoadShips();
void LoadBases();

void ResetLoadFlags();
