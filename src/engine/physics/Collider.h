// A shape the physics collides with. A collider belongs to the nearest Rigidbody on its own object
// or up the hierarchy and moves with that body; without one it is static, and moving it by code
// teleports it. A trigger reports overlaps and never pushes. The fields are read before every
// fixed step, so changing the centre, a radius or a size takes effect at the next step.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody;
struct ColliderProxy;

class Collider : public Behaviour {
  public:
    bool isTrigger = false;
    Vector3 center{0.f};  // in the object's own space, scaled with it

    // The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;

    void Awake() override;

  protected:
    Collider() = default;

  private:
    friend class PhysicsWorld;
    ColliderProxy* proxy_ = nullptr;
};

}  // namespace engine
