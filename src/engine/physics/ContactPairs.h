// Which collider pairs touched after the previous step, so that a pair is reported once when it
// starts touching and stays quiet while it keeps touching. Keys name a pair of colliders by their
// physics ids, smaller id first.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class ContactPairs {
  public:
    static uint64_t Key(uint32_t a, uint32_t b);

    // Starts gathering the pairs touching after the coming step.
    void BeginStep();
    bool WasTouching(uint64_t key) const;
    // Notes a pair as touching now; true only the first time in a step for a pair that was not
    // touching after the previous one.
    bool Touch(uint64_t key);
    // Done gathering; the pairs noted are what the next step compares against.
    void EndStep();

  private:
    std::vector<uint64_t> previous_;  // sorted
    std::vector<uint64_t> current_;
    std::vector<uint64_t> started_;
};

}  // namespace engine
