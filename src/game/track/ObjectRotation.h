// Spins an object about its vertical axis (the food of the flying races among others).
#pragma once

#include "engine/core/Component.h"

namespace game {

class ObjectRotation : public engine::Behaviour {
  public:
    float speed = 1.f;  // scene: degrees per second

    void Update() override;
};

}  // namespace game
