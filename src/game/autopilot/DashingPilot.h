// "DASHING": taps to hop through the openings ahead. The bird cruises right at a steady speed and
// a tap hops it a fixed height a moment later, so it taps when the bird, where it will be as the
// hop goes off, would be lower than the opening it is in or heading for allows, and lets it fall
// while a hop would take it into the pipe above. A practised player's sense of the hop is in the
// constants.
#pragma once

#include "game/autopilot/Pilot.h"

namespace game::autopilot {

class DashingPilot : public Pilot {
  public:
    static constexpr float kHopDelay = 0.13f;  // from the tap to the lift
    static constexpr float kHopSpeed = 4.f;    // upward speed the hop gives
    static constexpr float kGravity = 9.81f;

    void Fly(const Sight& sight, Hand& hand, Skill& skill, float dt) override;

  private:
    // The free way at x: the open span of heights that continues `near` (a height or span).
    bool OpenAt(const Sight& sight, float x, float nearLow, float nearHigh, float& low,
                float& high) const;

    float sincePress_ = 1e9f;  // seconds since our last tap
    float sinceLift_ = 1e9f;   // seconds since that tap lifted the bird
    float aimError_ = 0.f;     // how wrong a clumsy player judges the opening
    float wait_ = 0.f;         // a clumsy player's late reaction
};

}  // namespace game::autopilot
