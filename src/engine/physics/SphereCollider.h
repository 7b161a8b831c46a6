// A sphere around the collider's centre. The largest of the object's world scale factors scales
// the radius, so a sphere stays a sphere.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
  public:
    ColliderField<float> radius{*this, 0.5f};
};

}  // namespace engine
