#include "travel/random_draw.h"

uint32_t random_state = 0;

void ResetRandom() { random_state = 0; }

int16_t RandomDraw500() {
  random_state = random_state * 134775813u + 1u;
  return static_cast<int16_t>((static_cast<uint64_t>(random_state) * 500u) >> 32);
}
