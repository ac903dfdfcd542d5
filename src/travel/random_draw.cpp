// The selection's draws from 0 to 499: a linear congruential generator on
// the run's 32-bit random_state (times 134775813, plus 1), its value scaled
// to 500 in 64 bits.
#include "travel/random_draw.h"

int16_t RandomDraw500(RunState& run) {
  run.random_state = run.random_state * 134775813u + 1u;
  return static_cast<int16_t>((static_cast<uint64_t>(run.random_state) * 500u) >> 32);
}
