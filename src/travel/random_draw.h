// The selection's pseudo-random draws: a fixed start in every run, so the
// same input always gives the same selection.
#pragma once

#include <cstdint>

extern uint32_t random_state;

int16_t RandomDraw500();  // 0 to 499
void ResetRandom();
