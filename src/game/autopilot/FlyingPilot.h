// Both flying types: the thumb always rests on one half of the screen or is lifted. Holding
// climbs and pushes towards that half's side (the left half towards the right of the course as
// the camera looks at it), so the thumb slides to the half that brings the sideways speed towards
// what reaches the target, and lifts to sink.
//   - "FLYING 1": the target is the food that is quickest to reach; the bird keeps clear of the
//     water below and the lid above and hovers its way there.
//   - "FLYING 2": it climbs all the time, steering for the middle of the widest way up past what
//     lies just above; pinned under a ledge, it drops a little and tries round it.
#pragma once

#include <optional>

#include "game/autopilot/Pilot.h"

namespace game::autopilot {

class FlyingPilot : public Pilot {
  public:
    explicit FlyingPilot(bool climbing) : climbing_(climbing) {}

    void Fly(const Sight& sight, Hand& hand, Skill& skill, float dt) override;

    // "FLYING 2": where to steer across the shaft, from the free spans just above the bird.
    static float OpenWay(const Sight& sight);

  private:
    // "FLYING 1": the food to go for, and where to fly first to get round what is in the way.
    std::optional<Vector3> ChooseFood(const Sight& sight) const;
    static Vector3 Around(const Sight& sight, Vector3 target);

    bool climbing_;
    int held_ = 0;  // -1 the left half, 1 the right half, 0 lifted
    float stuck_ = 0.f;
    float drop_ = 0.f;
    float wait_ = 0.f;
    float aimError_ = 0.f;
    float floorError_ = 0.f;  // how low over the water a clumsy player lets it sink
    std::optional<Vector3> food_;
};

}  // namespace game::autopilot
