#include "travel/random_draw.h"

int16_t RandomDraw500(RunState& run) {
  run.random_state = run.random_state * 134775813u + 1u;
  return static_cast<int16_t>((static_cast<uint64_t>(run.random_state) * 500u) >> 32);
}
