// A body the physics moves. Its settings and velocities are plain fields: the physics world reads
// them before every fixed step, so whatever code writes during a frame takes effect at the next
// step, and it writes the velocities back after the step. A body that has come to rest reads a
// velocity of exactly zero, which is how the birds tell that they have landed.
//
// Drag slows the velocity a body carries into a step by 1 / (1 + drag × step); forces added for
// that step are not damped, so a continuous force always changes the velocity by F × step / mass.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct BodyProxy;

enum class ForceMode {
    Force,           // for the next fixed step only: Δv = F × step / mass
    Acceleration,    // for the next fixed step only: Δv = a × step
    Impulse,         // at the start of the next step: Δv = J / mass
    VelocityChange,  // at the start of the next step: Δv as given
};

// World axes the solver may not move or turn the body along.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}

class Rigidbody : public Behaviour {
  public:
    float mass = 1.f;
    float drag = 0.f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    // Moved only by code (each move is a teleport); pushes dynamic bodies, is never pushed.
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    Vector3 velocity{0.f};         // world units per second
    Vector3 angularVelocity{0.f};  // radians per second, world axes

    // The rest rule above zeroes the velocity, so a resting body reads exactly (or all but) zero.
    bool IsAtRest() const { return Math::SqrMagnitude(velocity) < 1e-10f; }

    // Several calls before a step add up; a non-finite vector is refused with a logged error.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

    void Awake() override;

  private:
    friend class PhysicsWorld;
    BodyProxy* proxy_ = nullptr;
    Vector3 pendingForce_{0.f};
    Vector3 pendingAcceleration_{0.f};
    Vector3 pendingImpulse_{0.f};
    Vector3 pendingVelocityChange_{0.f};
};

}  // namespace engine
