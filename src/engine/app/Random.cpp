#include "engine/app/Random.h"

#include <random>

namespace engine::Random {

namespace {
std::mt19937_64& Generator() {
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}
// 2^24 - 1 evenly spaced steps, so 0 and 1 are both reachable and every step is a float.
constexpr uint64_t kSteps = (1u << 24) - 1;
}  // namespace

void Seed(uint64_t seed) {
    Generator().seed(seed);
}

float value() {
    uint64_t step = Generator()() % (kSteps + 1);
    return static_cast<float>(static_cast<double>(step) / static_cast<double>(kSteps));
}

float Range(float min, float max) {
    return min + (max - min) * value();
}

int Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int64_t> pick(min, static_cast<int64_t>(max) - 1);
    return static_cast<int>(pick(Generator()));
}

}  // namespace engine::Random
