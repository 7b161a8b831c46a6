// Delivering the contacts that started in a fixed step. The physics gathers them first and hands
// them over here, so behaviours run only after the simulation is done with its own bookkeeping.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

struct ContactReport {
    bool trigger = false;
    Ref<Collider> a, b;
    Ref<Rigidbody> bodyA, bodyB;  // empty for a static collider
    Vector3 point{0.f};
    Vector3 normal{0.f};                     // from b towards a
    Vector3 velocityA{0.f}, velocityB{0.f};  // before the step
};

// Each side hears of the other: the behaviours on its collider's object, then, when its body
// sits on another object, those on the body's object. A side whose collider, object or receiving
// behaviour is gone (destroyed, inactive, disabled) by the time its turn comes hears nothing.
void DispatchContacts(const std::vector<ContactReport>& reports);

}  // namespace engine
