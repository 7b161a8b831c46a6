// One game type's way of playing: given what the player sees this frame, what the hand does.
#pragma once

#include "game/autopilot/Hand.h"
#include "game/autopilot/Sight.h"
#include "game/autopilot/Skill.h"

namespace game::autopilot {

class Pilot {
  public:
    virtual ~Pilot() = default;
    // Called every frame the race is on and the bird is ours and in it; `dt` is the frame time.
    virtual void Fly(const Sight& sight, Hand& hand, Skill& skill, float dt) = 0;
};

}  // namespace game::autopilot
