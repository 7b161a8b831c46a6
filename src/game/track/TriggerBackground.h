// A marker inside a background element: a bird passing it asks the background for a recycle.
#pragma once

#include "engine/core/Component.h"

namespace game {

class ElementParallax;

class TriggerBackground : public engine::Behaviour {
  public:
    ElementParallax* elementParallax = nullptr;  // scene

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
