// The sequences of the common terminals: xterm and VT forms, and the Linux
// console's "[[A" to "[[E" for F1 to F5.
#include "platform/escape_keys.h"

#include <cstring>

namespace {

struct EscapeKey {
  const char* sequence;  // after ESC
  int code;
};

const EscapeKey kEscapeKeys[] = {
    {"OP", 59},   {"OQ", 60},   {"OR", 61},   {"OS", 62},   {"[11~", 59}, {"[12~", 60},
    {"[13~", 61}, {"[14~", 62}, {"[15~", 63}, {"[17~", 64}, {"[18~", 65}, {"[19~", 66},
    {"[20~", 67}, {"[21~", 68}, {"[[A", 59},  {"[[B", 60},  {"[[C", 61},  {"[[D", 62},
    {"[[E", 63},  {"[A", 72},   {"[B", 80},   {"[D", 75},   {"[C", 77},   {"OA", 72},
    {"OB", 80},   {"OD", 75},   {"OC", 77},   {"[H", 71},   {"[F", 79},   {"OH", 71},
    {"OF", 79},   {"[1~", 71},  {"[7~", 71},  {"[4~", 79},  {"[8~", 79},  {"[5~", 73},
    {"[6~", 81},  {"[2~", 82},  {"[3~", 83},
};

}  // namespace

int EscapeKeyCode(const char* sequence) {
  for (const EscapeKey& key : kEscapeKeys)
    if (std::strcmp(key.sequence, sequence) == 0) return key.code;
  return -1;
}
