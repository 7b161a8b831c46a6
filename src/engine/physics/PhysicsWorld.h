// The rigid-body simulation of one world: a Bullet dynamics world stepped once per fixed step with
// exactly one internal step of that length.
//
// Each fixed step runs in four stages:
//   1. sync: colliders and bodies are brought in line with the scene. Anything whose transform
//      changed since the last step was moved by code and is teleported; changed fields (centre,
//      radius, size, trigger flag, mass, constraints, velocities, ...) and pending forces apply;
//      inactive, disabled or destroyed pieces leave the simulation. Only the colliders whose
//      objects said they changed (moved, shown, hidden, enabled, destroyed, a setting written:
//      see ObjectWatcher and ColliderField) are looked at; the few bodies are looked at every
//      step. A long course's thousands of still pieces cost a step nothing.
//   2. one simulation step.
//   3. write-back: dynamic bodies' poses go to their transforms (without counting as a move by
//      code), their velocities to their Rigidbody fields. A body that touches something and has
//      stayed slow for a few steps is stopped dead, so "at rest" reads as a velocity of exactly
//      zero; a write to its velocity, a force or a push moves it again.
//   4. contact reports: every pair of colliders that started touching in this step is reported
//      once, to the behaviours on each collider's object and, when its body sits on another
//      object, to the behaviours there too. Solid pairs get OnCollisionEnter, pairs with a
//      trigger OnTriggerEnter. A pair stays quiet while it keeps touching; after separating it
//      can report again. Reports are gathered first and delivered afterwards, each delivery
//      checking that both sides are still alive, so a behaviour may destroy things while being
//      told about a contact.
//
// What the reports carry (engine::Collision): the other collider, its body and the object that
// holds that body (or the collider's object for a static one); a contact point; the normal
// pointing from the other side towards the receiver; relativeVelocity, the other side's velocity
// minus the receiver's as they were before the step.
#pragma once

#include <memory>

#include "engine/core/EngineModule.h"
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld : public EngineModule {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    const Vector3& gravity() const;
    void SetGravity(const Vector3& gravity);

    // Colliders on objects of these layers pass through each other (solid or trigger).
    void IgnoreLayerCollision(int a, int b, bool ignore = true);

    void OnFixedStep(float step) override;
    void OnComponentDestroyed(Component& component) override;

  private:
    friend class Collider;
    friend class Rigidbody;
    // Colliders and bodies join when they wake, so an inactive object takes no part until it is
    // first activated.
    void Register(Collider& collider);
    void Register(Rigidbody& body);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
