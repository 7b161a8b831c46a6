// "JUMPING 1": from the platform it stands on, it turns towards the next one (A / D, watching
// the bird's heading until it points there), then holds H for the charge whose arc ends on that
// platform's middle, and lets go. It starts only when the ready sign is up and the bird stands
// still. A practised player's sense of how far a charge carries is in the constants.
#pragma once

#include <optional>

#include "game/autopilot/Pilot.h"

namespace game::autopilot {

class HoppingPilot : public Pilot {
  public:
    // Launch speeds with no charge and with a full one, forward and up.
    static constexpr float kForwardLow = 150.f * 0.02f / 1.75f;
    static constexpr float kForwardHigh = 600.f * 0.02f / 1.75f;
    static constexpr float kUpLow = 300.f * 0.02f / 1.75f;
    static constexpr float kUpHigh = 800.f * 0.02f / 1.75f;
    static constexpr float kGravity = 9.81f;

    void Fly(const Sight& sight, Hand& hand, Skill& skill, float dt) override;

    // The charge (0..1) whose jump carries `reach` ahead while rising `rise`.
    static float ChargeFor(float reach, float rise);

  private:
    enum class Step { Look, Turn, Charge, Fly };
    std::optional<Vector3> NextPlatform(const Sight& sight) const;

    Step step_ = Step::Look;
    Vector3 target_{0.f};
    float yawError_ = 0.f;
    float charge_ = 0.f;
    float charged_ = 0.f;
    float wait_ = 0.f;
    float flying_ = 0.f;
};

}  // namespace game::autopilot
