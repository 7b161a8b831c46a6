// A shape the physics collides with. A collider belongs to the nearest Rigidbody on its own object
// or up the hierarchy and moves with that body; without one it is static, and moving it by code
// teleports it. A trigger reports overlaps and never pushes. Changing the centre, a radius, a
// size or the trigger flag takes effect at the next step (the fields tell the physics of every
// write, see ColliderField).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/ColliderField.h"

namespace engine {

class Rigidbody;
struct ColliderProxy;

class Collider : public Behaviour {
  public:
    ColliderField<bool> isTrigger{*this, false};
    ColliderField<Vector3> center{*this,
                                  Vector3(0.f)};  // in the object's own space, scaled with it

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
