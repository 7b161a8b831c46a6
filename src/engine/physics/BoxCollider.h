// A box around the collider's centre, aligned with the object's axes and scaled with it.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  public:
    ColliderField<Vector3> size{*this, Vector3(1.f)};
};

}  // namespace engine
