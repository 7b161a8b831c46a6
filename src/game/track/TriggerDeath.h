// The water sensor under a jumping, orbit-jumping or flying bird: when it enters the water the
// bird is out, the camera lets it fall out of view, and the rising water stops.
#pragma once

#include "engine/core/Component.h"

namespace game {

class Bird2;
class Bird3;
class Bird4;

class TriggerDeath : public engine::Behaviour {
  public:
    Bird2* bird2 = nullptr;
    Bird3* bird3 = nullptr;
    Bird4* bird4 = nullptr;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
