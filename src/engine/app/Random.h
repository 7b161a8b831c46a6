// The one random generator of the game. A float range [a, b] can give both ends; an integer
// range [a, b) never gives b. Seeded only by tests and the headless runner (--seed).
#pragma once

#include <cstdint>

namespace engine::Random {

void Seed(uint64_t seed);
float Range(float min, float max);
int Range(int min, int max);  // min when max <= min
float value();                // [0, 1]

}  // namespace engine::Random
