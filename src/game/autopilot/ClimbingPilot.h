// "JUMPING 2": from the ledge it stands on, it picks the ledge to jump to and the jump that lands
// on it: among the ledges above within reach, each tried with every charge and the aim that
// carries the bird to the ledge's middle, it keeps the jump whose arc is clear of every other
// ledge and wall and which climbs the most for the time it takes. Then it swings the arrow (A /
// D, watching the arrow until it points the planned way), holds H for the charge and lets go.
// A practised player's sense of the jump is in the constants.
#pragma once

#include <optional>

#include "game/autopilot/Pilot.h"

namespace game::autopilot {

class ClimbingPilot : public Pilot {
  public:
    static constexpr float kSpeedLow = 200.f * 0.02f / 1.25f;   // launch speed with no charge
    static constexpr float kSpeedHigh = 1000.f * 0.02f / 1.25f; // and with a full one
    static constexpr float kSwingSpeed = 60.f;                  // degrees a second
    static constexpr float kGravity = 9.81f;

    struct Jump {
        float tilt = 0.f;   // degrees from straight up, towards +x
        int frames = 0;     // of charge
        float landsAt = 0.f;
        float score = -1e9f;
    };

    void Fly(const Sight& sight, Hand& hand, Skill& skill, float dt) override;

    // The best jump from where the bird stands, if any; `tilt` given, only the charge is chosen.
    static std::optional<Jump> Plan(const Sight& sight, float dt, std::optional<float> tilt);
    // Where a jump of `speed` at `tilt` lands (the bird's height then), or nothing when it hits
    // something on the way or comes down on no ledge.
    static std::optional<float> Landing(const Sight& sight, float tilt, float speed,
                                        float& flightTime);

  private:
    enum class Step { Look, Swing, Charge, Fly };

    Step step_ = Step::Look;
    Jump jump_;
    int charged_ = 0;
    float flying_ = 0.f;
    float wait_ = 0.f;
    float tiltError_ = 0.f;
};

}  // namespace game::autopilot
