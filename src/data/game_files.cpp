// The table of the game files a run changes (see game_files.h).
#include "data/game_files.h"

#include "data/layouts.h"
#include "data/run_error.h"

static const GameFileInfo kGameFiles[] = {
    {kSelectedListName, E_SELECTED_OPEN, E_SELECTED_CREATE, E_SELECTED_READ, E_SELECTED_WRITE,
     E_SELECTED_WRITE, E_SELECTED_CLOSE, 0},
    {kMessageTextName, E_TEXT_OPEN, E_TEXT_CREATE, E_TEXT_READ, E_TEXT_WRITE, E_TEXT_WRITE,
     E_TEXT_CLOSE, 0},
    {kMessageIndexName, E_INDEX_OPEN, E_INDEX_CREATE, E_INDEX_READ, E_INDEX_WRITE, E_INDEX_WRITE,
     E_INDEX_CLOSE, 0},
    // The spent states' removal is not tested, as in every version.
    {kStatusFileName, E_STATUS_OPEN, E_STATUS_CREATE, E_STATUS_READ, E_STATUS_SEEK, E_STATUS_WRITE,
     E_STATUS_CLOSE, 0},
    {kShipFileName, E_SHIP_OPEN, E_SHIP_OPEN, E_SHIP_READ, E_SHIP_WRITE, E_SHIP_WRITE, E_SHIP_CLOSE,
     0},
    {kCheckRecordName, E_CHECK_RECORD_WRITE, E_CHECK_RECORD_WRITE, E_CHECK_RECORD_WRITE,
     E_CHECK_RECORD_WRITE, E_CHECK_RECORD_WRITE, E_CHECK_RECORD_WRITE, E_CHECK_RECORD_ERASE},
};

bool IsGameFile(uint8_t file) { return file >= kFirstGameFile && file <= kLastGameFile; }

const GameFileInfo& GameFileOf(uint8_t file) { return kGameFiles[file - kFirstGameFile]; }
