// How well the autopilot plays, from 0 (a clumsy beginner) to 1 (a good player). A good player
// judges heights, distances and timings right; a clumsy one misjudges them by up to the amounts
// each pilot names, reacts late and now and then does not react at all. The misjudgements come
// from the autopilot's own generator, never the game's, so a seeded race lays the same course
// whoever plays it.
#pragma once

#include <cstdint>
#include <random>

namespace game::autopilot {

class Skill {
  public:
    Skill(float level, uint32_t seed);

    float level() const { return level_; }
    // A misjudgement of something a clumsy player gets wrong by up to `atWorst` either way.
    float Misjudge(float atWorst);
    // Seconds a clumsy player takes to react, up to `atWorst`; none for a good one.
    float Late(float atWorst);
    // True when a clumsy player would let this moment pass, `atWorst` being the chance at 0.
    bool Misses(float atWorst);

  private:
    float Unit();
    float level_;
    std::mt19937 random_;
};

}  // namespace game::autopilot
