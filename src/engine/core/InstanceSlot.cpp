/*
 * Supplies world addresses as opaque keys for InstanceSlot, with null when no world is current.
 */
#include "engine/core/InstanceSlot.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine::instance_slot {

const void* CurrentWorld() {
    return World::HasCurrent() ? &World::Current() : nullptr;
}

const void* WorldOf(const Component& component) {
    return &component.world();
}

}  // namespace engine::instance_slot
