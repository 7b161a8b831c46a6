/*
 * Connects a collider to the physics: Awake registers it, and later field writes reach the
 * simulation through its object's watcher.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void collider_field::Changed(Component& owner) {
    // The watcher, set at registration, marks the object's colliders for the next step.
    owner.gameObject().NotifyWatcher();
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Rigidbody* body = t->gameObject().GetComponent<Rigidbody>()) return body;
    return nullptr;
}

void Collider::Awake() {
    world().Module<PhysicsWorld>().Register(*this);
}

}  // namespace engine
