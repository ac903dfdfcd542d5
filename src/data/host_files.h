// The host's ship and planet files as Riftlane reads them: the ship table
// from Ship.Hst, planet positions from XYPlan.Dat and starbase owners from
// BData.Hst, with the list of each owner's bases.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/run_state.h"

void LoadShips(RunState& run);
void LoadBases(RunState& run);

// The pure parses of the files' bytes into the run's tables, for a reader
// that has the bytes (the viewer); the loads above are their shells, which
// open the files and raise the files' codes. False, with the problem, when
// the bytes are too few. The starbase owners go over the planets, so
// XYPlan.Dat is parsed first.
bool ParseShipFile(RunState& run, const uint8_t* bytes, size_t size, std::string& problem);
bool ParsePlanetFile(RunState& run, const uint8_t* bytes, size_t size, std::string& problem);
bool ParseBaseFile(RunState& run, const uint8_t* bytes, size_t size, std::string& problem);

// Lists the planets of each starbase owner (run.bases_by_owner) from the
// planet table. The base load leaves the list unbuilt (a search without it
// looks at every planet); a phase that searches the bases builds it once
// with IndexBasesOnce, and the viewer's parse builds it.
void IndexBases(RunState& run);
void IndexBasesOnce(RunState& run);
