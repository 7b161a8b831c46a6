/*
 * Forces only add up in the body's own fields here; nothing moves until the physics world, which
 * the body joins on waking, takes them up.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    // Checked before any sum is touched: one NaN or infinity would stay in the sum through every
    // later addition.
    if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z)) {
        EngineLog().error(
            "Rigidbody.AddForce on '{}': ({}, {}, {}) is not a finite vector; ignored", name(),
            force.x, force.y, force.z);
        return;
    }
    // Kept per mode: the mass that converts them is the one in force when the step runs.
    switch (mode) {
        // With mass 2 and step 0.02, a force of 10 adds 0.1 to the velocity, an impulse of 10 adds
        // 5.
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            pendingAcceleration_ += force;
            break;
        case ForceMode::Impulse:
            pendingImpulse_ += force;
            break;
        case ForceMode::VelocityChange:
            pendingVelocityChange_ += force;
            break;
    }
}

void Rigidbody::Awake() {
    world().Module<PhysicsWorld>().Register(*this);
}

}  // namespace engine
