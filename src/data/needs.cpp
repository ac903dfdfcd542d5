// Needs, OpenAt and the load flags.
#include "data/needs.h"

#include "app/abort.h"
#include "app/command_line.h"
#include "app/write_log.h"
#include "data/status_file.h"
#include "data/turn_files.h"
#include "data/wormhole_files.h"
#include "messages/message_files.h"

bool wormholes_loaded = false;
bool log_open = false;
bool ships_loaded = false;
bool bases_loaded = false;
bool messages_open = false;
bool turns_loaded = false;
bool status_open = false;

void ResetLoadFlags() {
  wormholes_loaded = log_open = ships_loaded = bases_loaded = false;
  messages_open = turns_loaded = status_open = false;
}

constexpr size_t kMaxNeedsLetters = 10;
static const char kLetters[] = "lxowbstm";
static const char kLoadOrder[] = "owlsbmtx";

void Needs(const std::string& requested) {
  std::string letters = requested.substr(0, kMaxNeedsLetters);
  for (char c : letters)
    if (std::string(kLetters).find(c) == std::string::npos) Abort(99);

  for (const char* kind = kLoadOrder; *kind; kind++) {
    if (letters.find(*kind) == std::string::npos) continue;
    switch (*kind) {
      case 'o':
        if (!wormholes_loaded) ReadWormholeFile("Wormhole.Ori", 17, 18, 19);
        break;
      case 'w':
        if (!wormholes_loaded) ReadWormholeFile("Wormhole.Txt", 44, 41, 43);
        break;
      case 'l':
        if (!log_open) OpenLog();
        break;
      case 's':
        if (!ships_loaded) LoadShips();
        break;
      case 'b':
        if (!bases_loaded) LoadBases();
        break;
      case 'm':
        if (!messages_open) OpenMessageFiles();
        break;
      case 't':
        if (!turns_loaded) ApplyTurnFiles();
        break;
      case 'x':
        if (!status_open) LoadStatusFile();
        break;
    }
  }
}

bool OpenAt(BinaryFile& file, const std::string& name, uint32_t position, OpenResult* result) {
  OpenResult opened = BinOpenExisting(file, MatchDir + name);
  if (result) *result = opened;
  if (opened != OPEN_OK) return false;
  BinSeek(file, position);
  return true;
}
