/*
 * Turns a level clamped to 0..1 into random errors, delays and lapses, each scaled by 1 minus the
 * level.
 */
#include "game/autopilot/Skill.h"

#include <algorithm>

namespace game::autopilot {

Skill::Skill(float level, uint32_t seed) : level_(std::clamp(level, 0.f, 1.f)), random_(seed) {}

float Skill::Unit() {
    return std::uniform_real_distribution<float>(0.f, 1.f)(random_);
}

float Skill::Misjudge(float atWorst) {
    float clumsiness = 1.f - level_;
    // A perfect level returns before drawing, so the generator does not advance.
    if (clumsiness <= 0.f) return 0.f;
    // Maps the draw from 0..1 to -1..1: at level 0.75 with `atWorst` 2, the result stays within
    // 0.5 of zero.
    return (2.f * Unit() - 1.f) * atWorst * clumsiness;
}

float Skill::Late(float atWorst) {
    float clumsiness = 1.f - level_;
    if (clumsiness <= 0.f) return 0.f;
    return Unit() * atWorst * clumsiness;
}

bool Skill::Misses(float atWorst) {
    float clumsiness = 1.f - level_;
    if (clumsiness <= 0.f) return false;
    return Unit() < atWorst * clumsiness;
}

}  // namespace game::autopilot
