// What a behaviour learns about a new solid contact.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Collider;
class Rigidbody;

struct Collision {
    GameObject* gameObject = nullptr;  // the other object (the one holding its collider's body)
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other body, if it has one
    Vector3 point{0.f};                // a contact point, world space
    Vector3 normal{0.f};               // pointing from the other object towards this one
    Vector3 relativeVelocity{0.f};  // the other side's velocity minus this one's, before the step
};

}  // namespace engine
