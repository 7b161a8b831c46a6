// A platform of the "JUMPING 1" course: each copy draws its own height, depth and heading from
// the ranges set on it on its first frame, so no two stretches of course aim alike.
#pragma once

#include "engine/core/Component.h"

namespace game {

class ObjectGameplay2 : public engine::Behaviour {
  public:
    float minY = 0.f;  // scene
    float maxY = 0.f;  // scene
    float minZ = 0.f;  // scene
    float maxZ = 0.f;  // scene

    void Start() override;
};

}  // namespace game
