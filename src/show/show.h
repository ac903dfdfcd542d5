// riftlane-show: a read-only view of a match directory as Riftlane sees it.
// Each section prints to out and reports problems to err as
// "riftlane-show: <file>: <problem>"; its result is false when a file it
// needs is missing or malformed. Nothing here writes a file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// dir ends in the directory separator.
bool ShowWormholes(const std::string& dir, FILE* out, FILE* err);
bool ShowStatus(const std::string& dir, FILE* out, FILE* err);
bool ShowMessages(const std::string& dir, FILE* out, FILE* err);

// The name of a travel_status code ("TS_MOVED"); "unknown" for other values.
const char* TravelStatusName(int16_t status);

// Reads a whole binary file through the platform layer, read-only. On
// failure sets problem ("no such file", "cannot be opened", "cannot be read").
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& problem);

void ReportProblem(FILE* err, const std::string& file, const std::string& problem);
